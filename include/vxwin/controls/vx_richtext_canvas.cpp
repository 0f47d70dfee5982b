/*
 * Measures and draws markup text through one DC, either with GDI or with GDI+. Both canvases read
 * the font and text colour from the DC at the time of each call, so UseFont and SetTextColor must
 * come before the Measure or Draw they are meant for. The GDI+ canvas wraps each font it meets and
 * keeps the wrappers, with its graphics and string format, until it is destroyed.
 */
#include "vx_richtext_canvas.h"

#include "vxwin/vx_gdiplus_font.h"

// A null font leaves the selected one in place. The replaced font is not handed back, so a caller
// that has to restore it reads GetCurrentFont first.
void CVxDcMarkupCanvas::UseFont(HFONT font) {
    if (font) SelectObject(m_dc, font);
}

HFONT CVxDcMarkupCanvas::GetCurrentFont() { return static_cast<HFONT>(GetCurrentObject(m_dc, OBJ_FONT)); }

VxPointF CVxGdiMarkupCanvas::Measure(const wchar_t* text, int length) {
    SIZE size = {0, 0};
    if (!text || length <= 0 || !GetTextExtentPoint32W(m_dc, text, length, &size)) return VxPointF();
    return VxPointF(static_cast<float>(size.cx), static_cast<float>(size.cy));
}

void CVxGdiMarkupCanvas::Draw(const wchar_t* text, int length, const VxRectF& rect) {
    // Only the top-left corner counts, cut to whole pixels (10.9 becomes 10); the text is not
    // clipped to the rectangle.
    if (text && length > 0) TextOutW(m_dc, static_cast<int>(rect.left), static_cast<int>(rect.top), text, length);
}

CVxGdiPlusMarkupCanvas::CVxGdiPlusMarkupCanvas(HDC dc, int renderingHint)
    : CVxDcMarkupCanvas(dc), m_graphics(NULL), m_format(NULL) {
    VxEnsureGdiplus();
    m_graphics = new Gdiplus::Graphics(dc);
    // A failed constructor shows only in the status. With m_graphics null, Measure answers a zero
    // size and Draw does nothing.
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        delete m_graphics;
        m_graphics = NULL;
    }
    // A hint GDI+ refuses (out of range) leaves its default one. The refusal
    // stays the graphics' last status, so measuring reads the status of its
    // own call only.
    if (m_graphics) m_graphics->SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(renderingHint));
    m_format = new Gdiplus::StringFormat();
    m_format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

CVxGdiPlusMarkupCanvas::~CVxGdiPlusMarkupCanvas() {
    for (std::map<HFONT, VxGdiplusFont*>::iterator it = m_fonts.begin(); it != m_fonts.end(); ++it) delete it->second;
    delete m_format;
    delete m_graphics;
}

// The map is keyed by the handle's value, so a font must not be deleted, and its handle reused,
// while the canvas lives.
Gdiplus::Font* CVxGdiPlusMarkupCanvas::CurrentFont() {
    HFONT font = GetCurrentFont();
    std::map<HFONT, VxGdiplusFont*>::iterator found = m_fonts.find(font);
    if (found == m_fonts.end()) found = m_fonts.insert(std::make_pair(font, new VxGdiplusFont(m_dc, font))).first;
    return found->second->GetFont();
}

VxPointF CVxGdiPlusMarkupCanvas::Measure(const wchar_t* text, int length) {
    Gdiplus::Font* font = CurrentFont();
    if (!text || length <= 0 || !font || !m_graphics) return VxPointF();
    Gdiplus::RectF bounds;
    if (m_graphics->MeasureString(text, length, font, Gdiplus::PointF(0, 0), m_format, &bounds) != Gdiplus::Ok) {
        return VxPointF();
    }
    return VxPointF(bounds.Width, bounds.Height);
}

void CVxGdiPlusMarkupCanvas::Draw(const wchar_t* text, int length, const VxRectF& rect) {
    Gdiplus::Font* font = CurrentFont();
    if (!text || length <= 0 || !font || !m_graphics) return;
    const COLORREF color = GetTextColor();
    Gdiplus::SolidBrush brush(VxColorWithAlpha(0xFE, color));
    // As the format centres vertically, the extra pixel of height also lowers text as tall as rect
    // by half a pixel.
    const Gdiplus::RectF layout(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
    m_graphics->DrawString(text, length, font, layout, m_format, &brush);
}
