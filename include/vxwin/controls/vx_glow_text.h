// Text with a soft glow behind it, drawn with GDI+ into a bitmap of its own
// and blended onto the target: the text is filled as a path, scaled down to
// a sixth and up again (which blurs it), and the text drawn over that.
#pragma once

#include <windows.h>

#include "vxwin/vx_gdiplus.h"

// Draws text (length -1: up to its end) into rect with the DC's font and
// text colour; with glow, a glow of glowColour behind it. format uses
// DT_CENTER, DT_VCENTER and the ellipsis flags. FALSE, with nothing drawn,
// when the bitmaps cannot be made or the rectangle is too small to blur (a
// sixth of it under one pixel): the caller then draws the text plainly.
BOOL DrawGlowText(HDC dc, LPCWSTR text, int length, const RECT* rect, UINT format, BOOL glow, int renderingHint,
                  BYTE textAlpha, Gdiplus::ARGB glowColour);

// The glow works on bitmaps scaled down by this much.
const int kGlowScale = 6;
