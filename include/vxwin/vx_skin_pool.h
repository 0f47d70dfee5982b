// 32-bit copies of the pictures of the "skinpng" and "skinjpg" skins. A
// picture comes from a file beside the program when one is named and
// exists, else from the resource loader. Each caller gets its own copy, so
// a skin may change its bitmap freely.
#pragma once

#include <map>
#include <utility>

#include "cstring.h"
#include "vx_bitmap.h"

class VxSkinPool {
public:
    static VxSkinPool& Instance();

    // file is relative to the program's folder; type is "png" or "jpg".
    BOOL GetBitmap(UINT id, const wchar_t* file, CVxBitmap& bitmap, const wchar_t* type);

private:
    VxSkinPool();
    VxSkinPool(const VxSkinPool&) = delete;
    VxSkinPool& operator=(const VxSkinPool&) = delete;

    Gdiplus::Image* LoadFromFile(const wchar_t* file) const;
    static BOOL CopyInto(const CVxBitmap& source, CVxBitmap& target);

    // Keyed by id and file: two skins that share an id but name different
    // files must not get each other's picture.
    typedef std::pair<UINT, CString> Key;
    std::map<Key, CVxBitmap*> m_bitmaps;
};
