/*
 * Accepts a picture only if the bounded GDI+ loader succeeds.
 */
#include "download/picture_check.h"

#include "vxwin/vx_picture_file.h"

BOOL IsDrawablePicture(const wchar_t* path) { return VxLoadPictureFile(path) ? TRUE : FALSE; }
