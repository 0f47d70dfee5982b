/*
 * Makes GDI fonts on demand from one base LOGFONT and caches them by key, so equal styles share a
 * handle. The first use of Instance picks the face and has SetDefaultFont fill the base record
 * before GetFont can copy it. GetFont changes the copy by the key's bits and stores the result,
 * and the style and height functions at the end reach the same pool through Instance. The pool
 * owns the handles it returns, so callers must not delete them.
 */
#include "vx_font_pool.h"

#include <cstdlib>

namespace {

const BYTE kClearTypeQuality = 5;
const BYTE kAntialiasedQuality = 4;

struct FaceByEntry {
    const wchar_t* entry;
    const wchar_t* face;
};

// One face can be listed under several entry names, so several rows lead to it; the search stops
// at the first match.
const FaceByEntry kFaceByEntry[] = {
    {L"微软雅黑 (TrueType)", L"微软雅黑"},
    {L"Microsoft YaHei (TrueType)", L"Microsoft YaHei"},
    {L"Microsoft YaHei (TrueType) & Microsoft YaHei UI (TrueType)", L"Microsoft YaHei"},
    {L"Microsoft YaHei & Microsoft YaHei UI (TrueType)", L"Microsoft YaHei"},
    {L"宋体 & 新宋体 (TrueType)", L"宋体"},
    {L"SimSun & NSimSun (TrueType)", L"SimSun"},
};

const wchar_t kFallbackFace[] = L"宋体";

}  // namespace

CString ChooseDefaultFontFace(IInstalledFonts& fonts) {
    for (size_t i = 0; i < sizeof(kFaceByEntry) / sizeof(kFaceByEntry[0]); ++i) {
        if (fonts.HasFontEntry(kFaceByEntry[i].entry)) return kFaceByEntry[i].face;
    }
    return kFallbackFace;
}

BOOL IsYaHeiFace(const wchar_t* face) {
    return face && (wcscmp(face, L"微软雅黑") == 0 || wcscmp(face, L"Microsoft YaHei") == 0);
}

VxFontPool& VxFontPool::Instance() {
    static VxFontPool* pool = NULL;
    if (!pool) {
        pool = new VxFontPool;
        pool->SetDefaultFont(ChooseDefaultFontFace(InstalledFonts()), pool->m_defaultHeight);
    }
    return *pool;
}

VxFontPool::VxFontPool()
    : m_baseLogFont(), m_defaultFace(kFallbackFace), m_defaultHeight(kVxDefaultFontHeight),
      m_privateFontEnabled(FALSE) {}

VxFontPool::~VxFontPool() {
    // A handle sits either in the map or in the retired list, so none is deleted twice.
    for (std::unordered_map<UINT, HFONT>::iterator it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        DeleteObject(it->second);
    }
    for (size_t i = 0; i < m_retired.size(); ++i) DeleteObject(m_retired[i]);
}

void VxFontPool::SetDefaultFont(const wchar_t* face, int height) {
    m_defaultFace = face;
    m_defaultHeight = height;

    // The stock GUI font supplies the remaining fields, such as the character set; height, face
    // and quality are replaced.
    LOGFONTW base = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(base), &base);
    base.lfHeight = m_defaultHeight;
    lstrcpynW(base.lfFaceName, m_defaultFace, LF_FACESIZE);
    base.lfQuality = IsYaHeiFace(m_defaultFace) ? kClearTypeQuality : kAntialiasedQuality;
    m_baseLogFont = base;

    // Elements keep the handles they were given (a text element draws with
    // its font at every paint), so none is deleted here; every variant was
    // made from the old face and is made again from the new one.
    for (std::unordered_map<UINT, HFONT>::iterator it = m_fonts.begin(); it != m_fonts.end(); ++it)
        m_retired.push_back(it->second);
    m_fonts.clear();
    HFONT font = CreateFontIndirectW(&m_baseLogFont);
    if (font) m_fonts[0] = font;

    m_privateFont.SetFace(m_defaultFace);
}

void VxFontPool::GetDefaultFont(CString& face, int& height) const {
    face = m_defaultFace;
    height = m_defaultHeight;
}

HFONT VxFontPool::GetFont(UINT key) {
    // Higher bits are dropped so that they cannot lead to a second copy of the same font.
    key &= 0xFFFF;
    std::unordered_map<UINT, HFONT>::const_iterator found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second;

    LOGFONTW variant = m_baseLogFont;
    variant.lfWeight = (key & VX_FONT_BOLD) ? FW_BOLD : FW_NORMAL;
    variant.lfUnderline = (key & VX_FONT_UNDERLINE) ? TRUE : FALSE;
    variant.lfItalic = (key & VX_FONT_ITALIC) ? TRUE : FALSE;
    // Heights are negative, so subtracting the step enlarges the font: at the default -12, key
    // 0x0600 gives -18 and key 0xFE00 (step -2) gives -10.
    variant.lfHeight = m_defaultHeight - VxFontKeySizeStep(static_cast<VxFontKey>(key));
    HFONT font = CreateFontIndirectW(&variant);
    // A failure is not cached, so the next request for the key tries again.
    if (font) m_fonts[key] = font;
    return font;
}

HFONT GetStyledFont(BOOL bold, BOOL underline, BOOL italic, int sizeStep) {
    return VxFontPool::Instance().GetFont(MakeVxFontKey(bold, underline, italic, sizeStep));
}

BOOL IsDefaultFontYaHei() { return IsYaHeiFace(VxFontPool::Instance().GetDefaultFace()); }

int GetFontHeightDelta(HFONT font) {
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return 0;
    // With the default at -12, a font of height -18 gives 6.
    return VxFontPool::Instance().GetDefaultLogFontHeight() - logFont.lfHeight;
}

int GetDefaultFontHeight() { return std::abs(VxFontPool::Instance().GetDefaultLogFontHeight()); }

void GetDefaultFont(CString& face, int& height) { VxFontPool::Instance().GetDefaultFont(face, height); }
