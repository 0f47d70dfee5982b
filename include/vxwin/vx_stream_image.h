// A GDI+ image decoded from bytes in memory. GDI+ may read the stream again
// while the image lives, so the holder keeps the copied bytes and the stream
// for as long as the image.
#pragma once

#include "vx_gdiplus.h"

class VxStreamImage {
public:
    VxStreamImage();
    ~VxStreamImage();
    VxStreamImage(const VxStreamImage&) = delete;
    VxStreamImage& operator=(const VxStreamImage&) = delete;

    // TRUE when GDI+ made an image from the bytes; a failed image is kept
    // (with its failure status) until the next load or release.
    BOOL Load(const void* bytes, size_t length);
    // Takes the image, deleting the one it held.
    void SetImage(Gdiplus::Image* image);
    Gdiplus::Image* GetImage() const { return m_image; }
    BOOL IsGood() const;
    // Deletes the image, releases the stream, then unlocks and frees the block.
    void Release();

private:
    HGLOBAL m_block;
    IStream* m_stream;
    Gdiplus::Image* m_image;
};
