/*
 * Finds pictures by id in a map and, on a miss, reads their bytes from the resource loader,
 * decodes them and keeps the good ones. DecodeBeside moves the decoding of a batch to a worker
 * thread; the next GetImage for an id in that batch waits for the worker and moves its pictures
 * into the map. GetImageSize tries the PNG header before it pays for decoding. The bitmap pool
 * caches GDI handles in the same way, but has no worker.
 */
#include "vx_image_pools.h"

#include <cstring>

#include "vx_resource_loader.h"

VxGdiplusImagePool::VxGdiplusImagePool(const wchar_t* type) : m_type(type) {
    // Every pool that decodes starts GDI+, whichever is made first.
    VxEnsureGdiplus();
}

// The batch shared with the worker, filled before the thread starts. While the worker runs it
// writes only the image pointers, so Holds can compare ids without a lock; the pointers may be
// read only after the wait in _TakeBeside.
struct VxGdiplusImagePool::Beside {
    struct Picture {
        UINT id;
        VxByteBuffer data;
        VxStreamImage* image;
    };
    std::vector<Picture> pictures;
    HANDLE worker;

    bool Holds(UINT id) const {
        for (const Picture& picture : pictures) {
            if (picture.id == id) return true;
        }
        return false;
    }
};

void VxGdiplusImagePool::DecodeBeside(const std::vector<UINT>& ids) {
    if (m_beside) return;
    Beside* beside = new Beside;
    for (UINT id : ids) {
        if (IsDecoded(id) || beside->Holds(id)) continue;
        Beside::Picture picture = {id, VxByteBuffer(), NULL};
        VxResourceLoader::Instance().GetResourceData(id, picture.data, m_type);
        if (!picture.data.empty()) beside->pictures.push_back(picture);
    }
    // The vector is complete before the thread starts, because a later push_back could move the
    // records while the worker loops over them.
    beside->worker = beside->pictures.empty() ? NULL : CreateThread(NULL, 0, &_DecodeBeside, beside, 0, NULL);
    // Without a worker each picture is decoded when it is first asked for.
    if (!beside->worker) {
        delete beside;
        return;
    }
    m_beside = beside;
}

DWORD WINAPI VxGdiplusImagePool::_DecodeBeside(void* parameter) {
    Beside* beside = static_cast<Beside*>(parameter);
    for (Beside::Picture& picture : beside->pictures) {
        VxStreamImage* image = new VxStreamImage;
        if (image->Load(&picture.data[0], picture.data.size())) {
            picture.image = image;
        } else {
            delete image;
        }
    }
    return 0;
}

void VxGdiplusImagePool::_TakeBeside() {
    Beside* beside = m_beside;
    // Clearing this lets DecodeBeside accept a new batch and keeps later requests from waiting on
    // a closed handle.
    m_beside = nullptr;
    // The worker only decodes, so it ends: a few milliseconds a picture.
    WaitForSingleObject(beside->worker, INFINITE);
    CloseHandle(beside->worker);
    for (Beside::Picture& picture : beside->pictures) {
        if (!picture.image) continue;
        if (IsDecoded(picture.id)) {
            delete picture.image;
            continue;
        }
        m_images[picture.id] = picture.image;
        ++m_decodedBeside;
    }
    delete beside;
}

Gdiplus::Image* VxGdiplusImagePool::GetImage(UINT id) {
    // Taking the batch before the lookup lets the map answer for what the worker decoded; an id it
    // failed on falls through and is decoded here.
    if (m_beside && m_beside->Holds(id)) _TakeBeside();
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
    ++m_decodedOnRequest;
    return image->GetImage();
}

BOOL VxGdiplusImagePool::GetImageSize(UINT id, SIZE& size) {
    size.cx = size.cy = 0;
    // A picture still with the worker is not in the map, so asking for its size does not wait for
    // the thread unless its data is not a PNG.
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
    // Width starts at 8 + 4 + 4 = 16 and height at 20, so 24 bytes are enough. The casts to DWORD
    // keep a high byte of 0x80 or more from overflowing a signed int when shifted by 24. Bytes 00
    // 00 01 2C give 256 + 44 = 300.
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
    // The map and the callers share this handle, so a caller must not delete it.
    m_bitmaps[id] = bitmap;
    return bitmap;
}
