#include "download/picture_check.h"

#include "vxwin/vx_gdiplus.h"

BOOL IsDrawablePicture(const wchar_t* path) {
    Gdiplus::Bitmap picture(path, FALSE);
    if (picture.GetLastStatus() != Gdiplus::Ok) return FALSE;
    const INT width = static_cast<INT>(picture.GetWidth());
    const INT height = static_cast<INT>(picture.GetHeight());
    if (width <= 0 || height <= 0) return FALSE;
    // A decoder may read only the header when the file is opened; locking
    // the pixels makes it read them all.
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData pixels;
    if (picture.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &pixels) != Gdiplus::Ok)
        return FALSE;
    picture.UnlockBits(&pixels);
    return TRUE;
}
