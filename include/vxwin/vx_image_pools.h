// Process-wide caches of decoded pictures, keyed by numeric id. Each picture
// is decoded once; the pools are never destroyed, so what they hand out
// stays valid until the process ends.
#pragma once

#include <unordered_map>

#include "vx_gdiplus.h"
#include "vx_stream_image.h"

// PNG and JPEG pictures decoded by GDI+ from the resource loader's data.
// Only good images are kept: a picture that is missing or undecodable now
// (for example one still being downloaded into the folder) is looked for
// again on the next request.
class VxGdiplusImagePool {
public:
    Gdiplus::Image* GetImage(UINT id);

protected:
    explicit VxGdiplusImagePool(const wchar_t* type);
    ~VxGdiplusImagePool() {}

private:
    VxGdiplusImagePool(const VxGdiplusImagePool&) = delete;
    VxGdiplusImagePool& operator=(const VxGdiplusImagePool&) = delete;

    const wchar_t* m_type;
    std::unordered_map<UINT, VxStreamImage*> m_images;
};

class VxPngPool : public VxGdiplusImagePool {
public:
    static VxPngPool& Instance();

private:
    VxPngPool() : VxGdiplusImagePool(L"png") {}
};

class VxJpgPool : public VxGdiplusImagePool {
public:
    static VxJpgPool& Instance();

private:
    VxJpgPool() : VxGdiplusImagePool(L"jpg") {}
};

// Plain GDI bitmaps ("imglst" skins).
class VxBmpPool {
public:
    static VxBmpPool& Instance();
    // Null when no source has the id; the next call looks again.
    HBITMAP GetBitmap(UINT id);

private:
    VxBmpPool() {}
    std::unordered_map<UINT, HBITMAP> m_bitmaps;
};
