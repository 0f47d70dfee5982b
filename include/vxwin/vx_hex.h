// The value parsers every attribute reader of the kit shares.
#pragma once

#include <windows.h>

// Hex digits, at most maxDigits of them (-1: no limit). Any other character
// makes the whole value 0, so "0x1F" reads as 0.
int HexToInt(const char* text, int maxDigits);
// RRGGBB as a COLORREF; a missing pair counts as 0 ("FF" is pure red).
COLORREF HexToColor(const char* text);
int AbsInt(int value);
// Decimal text as the kit reads it: leading digits with an optional '-';
// anything else (blanks and '+' included) reads as 0.
int DecimalToInt(const char* text);
