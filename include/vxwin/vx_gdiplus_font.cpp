#include "vx_gdiplus_font.h"

#include <vector>

#include "vx_font_pool.h"

namespace {

INT StyleOfLogFont(const LOGFONTW& logFont) {
    INT style = Gdiplus::FontStyleRegular;
    if (logFont.lfWeight == FW_BOLD) style |= Gdiplus::FontStyleBold;
    if (logFont.lfItalic) style |= Gdiplus::FontStyleItalic;
    if (logFont.lfUnderline) style |= Gdiplus::FontStyleUnderline;
    if (logFont.lfStrikeOut) style |= Gdiplus::FontStyleStrikeout;
    return style;
}

// A font for a face GDI+ knows, or null. GDI+ refuses a face it cannot
// find (the interface faces are missing under Wine, and on machines without
// them), and then hands out a font it has already freed: a wrapper around
// that would free it a second time, so the face is tried first and the
// wrapper made only for a face that works.
Gdiplus::Font* FontFromLogFont(HDC dc, const LOGFONTW& logFont) {
    Gdiplus::GpFont* probe = NULL;
    if (Gdiplus::DllExports::GdipCreateFontFromLogfontW(dc, &logFont, &probe) != Gdiplus::Ok) return NULL;
    Gdiplus::DllExports::GdipDeleteFont(probe);
    return new Gdiplus::Font(dc, &logFont);
}

// The family GDI really draws the font with when the font's own face is
// missing and GDI substituted another one.
bool SubstituteFace(HDC dc, HFONT font, LOGFONTW& logFont) {
    HDC measuring = dc ? dc : GetDC(NULL);
    HGDIOBJ previous = SelectObject(measuring, font);
    bool found = false;
    const UINT size = GetOutlineTextMetricsW(measuring, 0, NULL);
    if (size >= sizeof(OUTLINETEXTMETRICW)) {
        std::vector<BYTE> buffer(size);
        OUTLINETEXTMETRICW* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(&buffer[0]);
        const UINT_PTR offset = GetOutlineTextMetricsW(measuring, size, metrics)
                                    ? reinterpret_cast<UINT_PTR>(metrics->otmpFamilyName)
                                    : 0;
        if (offset > 0 && offset < size) {
            const wchar_t* family = reinterpret_cast<const wchar_t*>(&buffer[offset]);
            if (*family && lstrcmpiW(family, logFont.lfFaceName) != 0) {
                lstrcpynW(logFont.lfFaceName, family, LF_FACESIZE);
                found = true;
            }
        }
    }
    SelectObject(measuring, previous);
    if (!dc) ReleaseDC(NULL, measuring);
    return found;
}

}  // namespace

VxGdiplusFont::VxGdiplusFont(HDC dc, HFONT font) : m_font(NULL) {
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return;
    VxEnsureGdiplus();

    VxFontPool& pool = VxFontPool::Instance();
    const Gdiplus::FontFamily* family = pool.IsPrivateFontEnabled() ? pool.GetPrivateFont().GetUsableFamily() : NULL;
    if (family) {
        m_font = new Gdiplus::Font(family, static_cast<Gdiplus::REAL>(-logFont.lfHeight), StyleOfLogFont(logFont),
                                   Gdiplus::UnitPixel);
        if (m_font->GetLastStatus() != Gdiplus::Ok) {
            delete m_font;
            m_font = NULL;
        }
    }
    if (!m_font) m_font = FontFromLogFont(dc, logFont);
    if (!m_font && SubstituteFace(dc, font, logFont)) m_font = FontFromLogFont(dc, logFont);
    // Last, GDI+'s own sans-serif face at the font's size and style: the
    // text is still drawn, in a face GDI+ is sure to have.
    if (!m_font) {
        const Gdiplus::FontFamily* family = Gdiplus::FontFamily::GenericSansSerif();
        const Gdiplus::REAL size = static_cast<Gdiplus::REAL>(logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight);
        if (family && family->IsAvailable() && size > 0) {
            m_font = new Gdiplus::Font(family, size, StyleOfLogFont(logFont), Gdiplus::UnitPixel);
            if (m_font->GetLastStatus() != Gdiplus::Ok) {
                delete m_font;
                m_font = NULL;
            }
        }
    }
}

VxGdiplusFont::~VxGdiplusFont() { delete m_font; }
