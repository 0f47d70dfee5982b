/*
 * Finds the font file of a known face in the Windows fonts folder and loads its GDI+ families.
 * SetFace drops the earlier families and then loads the new ones, and GetUsableFamily hands out
 * the first. Failure at any step leaves no families, so callers must expect null.
 */
#include "vx_private_font.h"

#include "vx_image_pools.h"

namespace {

struct FaceFile {
    const wchar_t* face;
    const wchar_t* file;
};

const FaceFile kFaceFiles[] = {
    {L"微软雅黑", L"msyh.ttf"},
    {L"Microsoft YaHei", L"msyh.ttf"},
    {L"宋体", L"simsun.ttc"},
    {L"SimSun", L"SimSun.ttc"},
};

}  // namespace

VxPrivateFont::VxPrivateFont() : m_collection(NULL), m_families(NULL), m_familyCount(0) {
    // The pools start GDI+; the families below need it.
    VxPngPool::Instance();
}

VxPrivateFont::~VxPrivateFont() { ReleaseFamilies(); }

// The match is exact and case-sensitive; a null face matches nothing.
const wchar_t* VxPrivateFont::FontFileOfFace(const wchar_t* face) {
    for (size_t i = 0; i < sizeof(kFaceFiles) / sizeof(kFaceFiles[0]); ++i) {
        if (face && wcscmp(face, kFaceFiles[i].face) == 0) return kFaceFiles[i].file;
    }
    return NULL;
}

void VxPrivateFont::SetFace(const wchar_t* face) {
    ReleaseFamilies();
    // The name is kept even when no file is found, so GetFace says nothing about whether families
    // were loaded.
    m_face = face;
    const wchar_t* file = FontFileOfFace(face);
    if (!file) return;

    wchar_t windows[MAX_PATH] = {0};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A result of MAX_PATH or more is the length needed, and the buffer then holds no usable path.
    if (length == 0 || length >= MAX_PATH) return;
    CString path;
    path.Format(L"%s\\fonts\\%s", windows, file);
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;

    m_collection = new Gdiplus::PrivateFontCollection;
    m_collection->AddFontFile(path);
    const int count = m_collection->GetFamilyCount();
    if (count > 0) {
        m_families = new Gdiplus::FontFamily[count];
        int found = 0;
        m_collection->GetFamilies(count, m_families, &found);
        m_familyCount = found;
    }
    if (m_familyCount <= 0) ReleaseFamilies();
}

const Gdiplus::FontFamily* VxPrivateFont::GetUsableFamily() const {
    if (m_familyCount <= 0 || !m_families) return NULL;
    const Gdiplus::FontFamily* first = &m_families[0];
    return first->GetLastStatus() == Gdiplus::Ok && first->IsAvailable() ? first : NULL;
}

// The families go before the collection they point into. Calling it with nothing held does
// nothing.
void VxPrivateFont::ReleaseFamilies() {
    delete[] m_families;
    m_families = NULL;
    m_familyCount = 0;
    delete m_collection;
    m_collection = NULL;
}
