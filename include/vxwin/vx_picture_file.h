// Picture files from outside the program (the software page's downloaded
// pictures): sized from their header before anything decodes them, refused
// beyond a bound that fits the interface, and decoded whole, once, into a
// bitmap of their own that holds on to neither the file nor its bytes.
// A 6000 x 6000 picture is some 100 KB as a file and 144 MB decoded.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "vx_gdiplus.h"

// The widest and tallest picture a file may hold: far more than any
// element of the interface shows, 4 MB once decoded.
const int kVxMaxPictureSide = 1024;
// A picture file larger than this is not read: at the bound above even an
// uncompressed one is smaller.
const LONGLONG kVxMaxPictureFileBytes = 16 * 1024 * 1024;

// The width and height that the header of a PNG, GIF, BMP or JPEG file
// states, read from its first bytes; FALSE for any other content, a header
// cut short or a size of 0.
BOOL VxReadPictureSize(const BYTE* bytes, size_t count, SIZE* size);

enum VxPictureRefusal {
    VX_PICTURE_OK = 0,
    VX_PICTURE_UNREADABLE,    // the file cannot be opened or read, or is too large a file
    VX_PICTURE_UNKNOWN_SIZE,  // no header that tells the size
    VX_PICTURE_TOO_LARGE,     // wider or taller than the bound
    VX_PICTURE_UNDECODABLE,   // GDI+ cannot decode every pixel of it
};

// The file's picture, every pixel decoded (32-bit premultiplied ARGB);
// null, with the reason in refusal when given, for a file refused above.
// GDI+ must be running (VxEnsureGdiplus).
std::unique_ptr<Gdiplus::Bitmap> VxLoadPictureFile(const wchar_t* path, VxPictureRefusal* refusal = NULL);
