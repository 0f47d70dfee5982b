// The one way kit files reach GDI+. With NOMINMAX and WIN32_LEAN_AND_MEAN set
// for the whole build, <gdiplus.h> finds neither min/max nor IStream unless
// they are supplied first.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <algorithm>
using std::max;
using std::min;

#include <gdiplus.h>

// Starts GDI+ once for the process. It is never shut down: the image pools
// keep GDI+ objects until the process ends.
void VxEnsureGdiplus();

// A GDI colour with the alpha GDI+ draws it at.
inline Gdiplus::Color VxColorWithAlpha(BYTE alpha, COLORREF color) {
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}
