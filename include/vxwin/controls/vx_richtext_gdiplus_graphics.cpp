/*
 * Draws and measures one style and state of rich text with GDI+. The constructor turns the chosen
 * look into a font, brushes and a string format, which later calls share, so a change to the
 * style's colours or font shows only in a new back-end. DrawText, MeasureText and FillBackground
 * first ask IsReady and do nothing when a needed object is missing.
 */
#include "vx_richtext_gdiplus_graphics.h"

#include "vxwin/vx_element_text.h"
#include "vxwin/vx_gdiplus_font.h"
#include "vxwin/vx_style.h"

namespace {

// Large enough that no measured run is ever trimmed or wrapped.
const Gdiplus::REAL kMeasureExtent = 10000.0f;

Gdiplus::RectF LayoutOf(const VxRectF& rect) {
    return Gdiplus::RectF(rect.left, rect.top, rect.Width(), rect.Height());
}

}  // namespace

void ApplyTextModeToFormat(UINT textMode, Gdiplus::StringFormat* format) {
    if (!format) return;
    ApplyDrawTextLayout(format, textMode);
    // SetFormatFlags replaces the whole set of flags instead of adding to it, so its place after
    // ApplyDrawTextLayout matters.
    if (textMode & DT_SINGLELINE) format->SetFormatFlags(Gdiplus::StringFormatFlagsLineLimit);
}

CRichTextGdiPlusGraphics::CRichTextGdiPlusGraphics(HDC dc, const VxStyle* style, DWORD state)
    : m_dc(dc), m_style(style), m_state(state), m_textAlpha(0xFE), m_graphics(NULL), m_font(NULL),
      m_textBrush(NULL), m_backgroundBrush(NULL), m_format(NULL) {
    VxEnsureGdiplus();
    const VxRichTextLook look = ChooseRichTextLook(style, state);
    // The style's alpha counts only below 255: 128 gives 128, while 255 or no style keeps 0xFE.
    if (style && style->GetTextAlpha() < 255) m_textAlpha = static_cast<BYTE>(style->GetTextAlpha());

    m_graphics = new Gdiplus::Graphics(dc);
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        delete m_graphics;
        m_graphics = NULL;
    }
    m_font = new VxGdiplusFont(dc, look.font);
    m_textBrush = new Gdiplus::SolidBrush(VxColorWithAlpha(m_textAlpha, look.text));
    // Without a background colour the brush stays null, which FillBackground takes as nothing to
    // fill.
    if (look.background != CLR_INVALID) {
        const int alpha = style ? style->GetBackgroundAlpha() : 255;
        m_backgroundBrush = new Gdiplus::SolidBrush(VxColorWithAlpha(static_cast<BYTE>(alpha), look.background));
    }
    m_format = new Gdiplus::StringFormat(0, LANG_NEUTRAL);
    ApplyTextModeToFormat(style ? style->GetTextMode() : 0, m_format);
}

CRichTextGdiPlusGraphics::~CRichTextGdiPlusGraphics() {
    delete m_graphics;
    delete m_font;
    delete m_format;
    delete m_textBrush;
    delete m_backgroundBrush;
}

// The background brush is left out because a null one is normal and must not stop text from being
// drawn.
bool CRichTextGdiPlusGraphics::IsReady() const {
    return m_graphics && m_font && m_font->GetFont() && m_textBrush && m_format;
}

void CRichTextGdiPlusGraphics::DrawText(const wchar_t* text, int length, const VxRectF* rect) {
    if (!IsReady() || !text || !rect) return;
    m_graphics->DrawString(text, length, m_font->GetFont(), LayoutOf(*rect), m_format, m_textBrush);
}

void CRichTextGdiPlusGraphics::MeasureText(const wchar_t* text, int length, VxPointF* size) {
    if (!IsReady() || !text || !size) return;
    Gdiplus::RectF bounds;
    const Gdiplus::RectF layout(0, 0, kMeasureExtent, kMeasureExtent);
    // A failed measurement leaves size untouched, so CalcTextRect places a zero size.
    if (m_graphics->MeasureString(text, length, m_font->GetFont(), layout, m_format, &bounds) != Gdiplus::Ok) return;
    size->x = bounds.Width;
    size->y = bounds.Height;
}

void CRichTextGdiPlusGraphics::CalcTextRect(const wchar_t* text, int length, VxRectF* rect) {
    if (!rect) return;
    VxPointF size;
    MeasureText(text, length, &size);
    // For centred text 20 high in a rectangle from 0 to 30, the half pixel gives a top of 4.5 and
    // a bottom of 25.
    PlaceTextRect(size, m_style ? m_style->GetTextMode() : 0, 0.5f, rect);
}

void CRichTextGdiPlusGraphics::FillBackground(const VxRectF* rect) {
    if (!IsReady() || !m_backgroundBrush || !rect) return;
    m_graphics->FillRectangle(m_backgroundBrush, LayoutOf(*rect));
}

// This class selects nothing into the DC itself, so there is no font or colour to put back.
void CRichTextGdiPlusGraphics::Release() { delete this; }
