#include "vx_image_pools.h"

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
