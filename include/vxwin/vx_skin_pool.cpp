/*
 * Decodes skin pictures once and serves copies from a cache. GetBitmap looks in m_bitmaps first;
 * on a miss it tries the file, then the resource loader, decodes through a VxStreamImage, stores
 * the result and copies it out. A failure is not stored, so the next call for that key tries
 * again.
 */
#include "vx_skin_pool.h"

#include "vx_module_folder.h"
#include "vx_resource_loader.h"
#include "vx_stream_image.h"

VxSkinPool& VxSkinPool::Instance() {
    // Not deleted, so the cached bitmaps live until the process ends.
    static VxSkinPool* pool = new VxSkinPool;
    return *pool;
}

VxSkinPool::VxSkinPool() { VxEnsureGdiplus(); }

BOOL VxSkinPool::CopyInto(const CVxBitmap& source, CVxBitmap& target) {
    if (!target.Create(source.GetWidth(), source.GetHeight())) return FALSE;
    // Blending mixes with what the target already holds, so it has to start from cleared pixels.
    target.Clear();
    target.BlendFrom(0, 0, source.GetWidth(), source.GetHeight(), source, 0, 0, source.GetWidth(),
                     source.GetHeight(), 255);
    return !target.IsEmpty();
}

Gdiplus::Image* VxSkinPool::LoadFromFile(const wchar_t* file) const {
    if (!file || !*file) return NULL;
    const CString path = VxGetProgramFolder() + file;
    const DWORD attributes = GetFileAttributesW(path);
    // A folder of that name counts as no file, and GetBitmap goes on to the resource.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return NULL;
    Gdiplus::Image* image = new Gdiplus::Image(path);
    if (image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return NULL;
    }
    return image;
}

BOOL VxSkinPool::GetBitmap(UINT id, const wchar_t* file, CVxBitmap& bitmap, const wchar_t* type) {
    const Key key(id, CString(file));
    std::map<Key, CVxBitmap*>::const_iterator found = m_bitmaps.find(key);
    if (found != m_bitmaps.end()) return CopyInto(*found->second, bitmap);

    // Owns the image from either source and deletes it on every return below.
    VxStreamImage holder;
    Gdiplus::Image* fromFile = LoadFromFile(file);
    if (fromFile) {
        holder.SetImage(fromFile);
    } else {
        VxByteBuffer data;
        if (VxResourceLoader::Instance().GetResourceData(id, data, type) && !data.empty()) {
            holder.Load(&data[0], data.size());
        }
    }
    if (!holder.IsGood()) return FALSE;

    CVxBitmap* decoded = new CVxBitmap;
    if (!decoded->CreateFromImage(holder.GetImage())) {
        delete decoded;
        return FALSE;
    }
    // From here the map owns the decoded bitmap.
    m_bitmaps[key] = decoded;
    return CopyInto(*decoded, bitmap);
}
