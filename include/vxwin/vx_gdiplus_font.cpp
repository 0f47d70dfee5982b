#include "vx_gdiplus_font.h"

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

}  // namespace

VxGdiplusFont::VxGdiplusFont(HDC dc, HFONT font) : m_font(NULL) {
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return;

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
    if (m_font) return;
    // A face GDI+ cannot find (SimSun is missing under Wine) leaves a font
    // object that GDI+ itself cannot use: drawing with it would crash.
    m_font = new Gdiplus::Font(dc, &logFont);
    if (m_font->GetLastStatus() != Gdiplus::Ok) {
        delete m_font;
        m_font = NULL;
    }
}

VxGdiplusFont::~VxGdiplusFont() { delete m_font; }
