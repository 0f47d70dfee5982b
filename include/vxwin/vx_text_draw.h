// Text drawing shared by the elements. YaHei sits higher in its line box
// than SimSun, so in a YaHei interface text is moved to line up with the
// layouts, which were drawn for SimSun.
#pragma once

#include <windows.h>

// The rectangle text of a font d pixels taller than the default (of height
// H pixels) is drawn into, for the given DrawText format.
RECT YaHeiAdjustedTextRect(const RECT& rect, UINT format, int heightDelta, int defaultHeight);

// comctl32's DrawShadowText, loaded for the call; 0 when it is missing or fails.
int DrawShadowTextDynamic(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, COLORREF textColor,
                          COLORREF shadowColor, int offsetX, int offsetY);

// DrawTextW (or DrawShadowText with a 2-pixel shadow) with the YaHei line-up
// correction for the font selected in the DC.
int DrawTextYaHeiAdjusted(HDC dc, const wchar_t* text, int length, const RECT* rect, UINT format, BOOL shadow,
                          COLORREF textColor, COLORREF shadowColor);
