/*
 * Starts GDI+ on demand; a failed start is tried again next call.
 */
#include "vx_gdiplus.h"

void VxEnsureGdiplus() {
    static bool started = false;
    if (started) return;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    started = Gdiplus::GdiplusStartup(&token, &input, NULL) == Gdiplus::Ok;
}
