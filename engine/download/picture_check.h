// Whether a downloaded picture can be shown: a file that is cut off, holds
// something else (an error page, say) or a picture far larger than the page
// can afford must not be kept under the picture's name, where it would be
// taken for the picture on every later start.
#pragma once

#include <windows.h>

// The file's header states a size within kVxMaxPictureSide
// (vxwin/vx_picture_file.h), read before anything is decoded, and GDI+ then
// decodes every pixel of it. GDI+ must be running (VxEnsureGdiplus).
BOOL IsDrawablePicture(const wchar_t* path);
