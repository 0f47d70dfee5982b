#include "vx_image_pools.h"

#include <cstring>

#include "vx_resource_loader.h"

VxGdiplusImagePool::VxGdiplusImagePool(const wchar_t* type) : m_type(type) {
    // Every pool that decodes starts GDI+, whichever is made first.
    VxEnsureGdiplus();
}

Gdiplus::Image* VxGdiplusImagePool::GetImage(UINT id) {
    std::unordered_map<UINT, VxStreamImage*>::const_iterator found = m_images.find(id);
    if (found != m_images.end()) return found->second->GetImage();

    VxByteBuffer data;
    VxResourceLoader::Instance().GetResourceData(id, data, m_type);
    VxStreamImage* image = new VxStreamImage;
    if (data.empty() || !image->Load(&data[0], data.size())) {
        delete image;
        return NULL;
    }
    m_images[id] = image;
    return image->GetImage();
}

BOOL VxGdiplusImagePool::GetImageSize(UINT id, SIZE& size) {
    size.cx = size.cy = 0;
    Gdiplus::Image* image = IsDecoded(id) ? GetImage(id) : NULL;
    if (!image) {
        // Decoding goes through the imaging codecs, which is slow under Wine
        // (a few milliseconds even for a tiny picture); pages that are not
        // shown yet only need the size, which the header tells.
        VxByteBuffer data;
        VxResourceLoader::Instance().GetResourceData(id, data, m_type);
        if (data.empty()) return FALSE;
        if (VxReadPngSize(&data[0], data.size(), size)) return TRUE;
        image = GetImage(id);
    }
    if (!image) return FALSE;
    size.cx = static_cast<LONG>(image->GetWidth());
    size.cy = static_cast<LONG>(image->GetHeight());
    return TRUE;
}

BOOL VxReadPngSize(const BYTE* data, size_t length, SIZE& size) {
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, the IHDR chunk's length (13) and type, then width and height
    // as big-endian numbers.
    if (!data || length < 24 || memcmp(data, kSignature, 8) != 0 || memcmp(data + 12, "IHDR", 4) != 0) return FALSE;
    const BYTE* w = data + 16;
    const BYTE* h = data + 20;
    const DWORD width = (DWORD(w[0]) << 24) | (DWORD(w[1]) << 16) | (DWORD(w[2]) << 8) | w[3];
    const DWORD height = (DWORD(h[0]) << 24) | (DWORD(h[1]) << 16) | (DWORD(h[2]) << 8) | h[3];
    // The format allows 1 to 2^31-1 in each direction.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return FALSE;
    size.cx = static_cast<LONG>(width);
    size.cy = static_cast<LONG>(height);
    return TRUE;
}

VxPngPool& VxPngPool::Instance() {
    static VxPngPool* pool = new VxPngPool;
    return *pool;
}

VxJpgPool& VxJpgPool::Instance() {
    static VxJpgPool* pool = new VxJpgPool;
    return *pool;
}

VxBmpPool& VxBmpPool::Instance() {
    static VxBmpPool* pool = new VxBmpPool;
    return *pool;
}

HBITMAP VxBmpPool::GetBitmap(UINT id) {
    std::unordered_map<UINT, HBITMAP>::const_iterator found = m_bitmaps.find(id);
    if (found != m_bitmaps.end()) return found->second;
    HBITMAP bitmap = NULL;
    if (!VxResourceLoader::Instance().LoadBitmapById(id, &bitmap)) return NULL;
    m_bitmaps[id] = bitmap;
    return bitmap;
}
