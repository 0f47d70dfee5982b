/*
 * Draws and measures one style and state of rich text with plain GDI. The constructor selects the
 * chosen font and text colour into the DC, the calls between rely on them staying there, and
 * Release restores the DC and deletes the object. Nothing else may change the DC's font or colour
 * during the pass.
 */
#include "vx_richtext_gdi_graphics.h"

#include "vxwin/vx_style.h"

CRichTextGdiGraphics::CRichTextGdiGraphics(HDC dc, const VxStyle* style, DWORD state)
    : m_dc(dc), m_style(style), m_state(state), m_background(CLR_INVALID), m_previousFont(NULL),
      m_previousTextColor(CLR_INVALID) {
    const VxRichTextLook look = ChooseRichTextLook(style, state);
    m_background = look.background;
    m_previousTextColor = SetTextColor(m_dc, look.text);
    if (look.font) m_previousFont = SelectObject(m_dc, look.font);
}

void CRichTextGdiGraphics::DrawText(const wchar_t* text, int length, const VxRectF* rect) {
    if (!text || !rect) return;
    RECT target = TruncatedRect(*rect);
    ::DrawTextW(m_dc, text, length, &target, m_style ? m_style->GetTextMode() : 0);
}

void CRichTextGdiGraphics::MeasureText(const wchar_t* text, int length, VxPointF* size) {
    if (!text || !size) return;
    SIZE extent = {0, 0};
    // On failure the caller's size stays as it was; CalcTextRect passes in a zero size and so gets
    // an empty width.
    if (!GetTextExtentPoint32W(m_dc, text, length, &extent)) return;
    size->x = static_cast<float>(extent.cx);
    size->y = static_cast<float>(extent.cy);
}

void CRichTextGdiGraphics::CalcTextRect(const wchar_t* text, int length, VxRectF* rect) {
    if (!rect) return;
    VxPointF size;
    MeasureText(text, length, &size);
    PlaceTextRect(size, m_style ? m_style->GetTextMode() : 0, 0.0f, rect);
}

void CRichTextGdiGraphics::FillBackground(const VxRectF* rect) {
    if (!rect || m_background == CLR_INVALID) return;
    const RECT target = TruncatedRect(*rect);
    HBRUSH brush = CreateSolidBrush(m_background);
    if (!brush) return;
    FillRect(m_dc, &target, brush);
    DeleteObject(brush);
}

void CRichTextGdiGraphics::Release() {
    if (m_previousTextColor != CLR_INVALID) SetTextColor(m_dc, m_previousTextColor);
    // The look's font must leave the DC here, because GDI cannot properly delete a font that is
    // still selected.
    if (m_previousFont) SelectObject(m_dc, m_previousFont);
    delete this;
}
