// Plain copies between a bitmap and a DC, through a memory DC made for the call.
#pragma once

#include <windows.h>

BOOL BitBltFromBitmap(HDC target, int x, int y, int width, int height, HBITMAP source, int sourceX, int sourceY,
                      DWORD rop);
BOOL BitBltToBitmap(HBITMAP target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    DWORD rop);
