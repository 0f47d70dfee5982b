/*
 * Draws a button face from colours alone. SetAttribute fills the colour members from the skin's
 * definition, and Draw layers background, gradient and border in that order, choosing the gradient
 * pair from the state bits. The constructor's greys apply to whatever the definition leaves out.
 */
#include "vx_skin_button.h"

#include "vx_draw_image.h"
#include "vx_gradient.h"
#include "vx_attribute_table.h"
#include "vx_hex.h"
#include "vx_window.h"

CVxSkinButton::CVxSkinButton()
    : m_background(0xEEEEEE),
      m_border(0x707070),
      m_top(0xEEEEEE),
      m_topHover(0xEEEEEE),
      m_topPushed(0xCECECE),
      m_bottom(0xD6D6D6),
      m_bottomHover(0xE0E0E0),
      m_bottomPushed(0xC0C0C0),
      m_useBorder(1) {}

HRESULT CVxSkinButton::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    const VxColorAttribute colors[] = {
        {"bg", &m_background},         {"border", &m_border},           {"bgup", &m_top},
        {"bguphover", &m_topHover},    {"bguppush", &m_topPushed},      {"bgdown", &m_bottom},
        {"bgdownhover", &m_bottomHover}, {"bgdownpush", &m_bottomPushed},
    };
    if (SetColorAttribute(name, value, colors)) return S_OK;
    if (name != "useborder") return E_FAIL;
    m_useBorder = DecimalToInt(value);
    return S_OK;
}

void CVxSkinButton::Draw(HDC dc, RECT rect, DWORD state) {
    FillSolidRect(dc, &rect, m_background);
    RECT face = rect;
    // With a border the gradient starts two pixels in, one for the line and one left in the
    // background colour: a 100 x 30 rectangle gets a 96 x 26 gradient.
    if (m_useBorder) InflateRect(&face, -2, -2);
    // A disabled button shows only its fill and border.
    if (!(state & VX_STATE_DISABLED)) {
        // Pushed is tested before hover, so a button with both bits set shows the pushed colours.
        if (state & VX_STATE_PUSHED) {
            GradientFillVert(dc, &face, m_topPushed, m_bottomPushed);
        } else if (state & VX_STATE_HOVER) {
            GradientFillVert(dc, &face, m_topHover, m_bottomHover);
        } else {
            GradientFillVert(dc, &face, m_top, m_bottom);
        }
    }
    if (m_useBorder) {
        HPEN pen = CreatePen(PS_SOLID, 1, m_border);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills its inside with the selected brush; the null brush keeps the gradient
        // visible.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}
