// The GDI+ families of the interface face, loaded from its font file. Text
// drawn with GDI+ could use them where the face is not installed for GDI+;
// the pool's switch for that is off.
#pragma once

#include "cstring.h"
#include "vx_gdiplus.h"

class VxPrivateFont {
public:
    VxPrivateFont();
    ~VxPrivateFont();
    VxPrivateFont(const VxPrivateFont&) = delete;
    VxPrivateFont& operator=(const VxPrivateFont&) = delete;

    // Drops the families held and loads those of the face's file, when the
    // face has a known file under the Windows fonts folder.
    void SetFace(const wchar_t* face);
    const CString& GetFace() const { return m_face; }
    int GetFamilyCount() const { return m_familyCount; }
    // The first family when it can be used, else null.
    const Gdiplus::FontFamily* GetUsableFamily() const;

    // The file of a face ("msyh.ttf"), or null for a face not in the table.
    static const wchar_t* FontFileOfFace(const wchar_t* face);

private:
    void ReleaseFamilies();

    CString m_face;
    // The families point into the collection, so it lives as long as they do.
    Gdiplus::PrivateFontCollection* m_collection;
    Gdiplus::FontFamily* m_families;
    int m_familyCount;
};
