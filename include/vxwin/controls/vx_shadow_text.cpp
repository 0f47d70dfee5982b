/*
 * Paints an element's text, putting a coloured glow behind it while the hover bit is set and the
 * hover effect is switched on. WM_PAINT chooses between the glow and the ordinary OnPaint, and
 * WM_NCCALCSIZE enlarges the measured size to leave room for the glow. Attributes go to the base
 * class first, as do all other messages.
 */
#include "vx_shadow_text.h"

#include "vx_glow_text.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_text_draw_state.h"

namespace {

// Room for the glow around the measured text.
const int kGlowRoom = 4;

}  // namespace

HRESULT CVXShadowText::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "hovershadow") {
        m_hoverShadow = DecimalToInt(value);
    } else if (name == "normalshadow") {
        m_normalShadow = DecimalToInt(value);
    } else if (name == "crshadowalpha") {
        m_glowAlpha = DecimalToInt(value);
    } else if (name == "crshaow") {
        m_glowColour = HexToColor(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

// The glow depends on the hover bit, so a state change must repaint even where the base class sees
// no difference.
BOOL CVXShadowText::NeedRedrawWhenStateChange() {
    return m_hoverShadow ? TRUE : CVxWindow::NeedRedrawWhenStateChange();
}

bool CVXShadowText::HasFourPosItems() const {
    VxWndPos pos;
    GetPosData(&pos);
    return pos.count == 4;
}

void CVXShadowText::PaintGlowing(HDC dc) {
    VxTextDrawState state;
    BeginDraw(dc, &state);
    // A format of 0 counts as unset, so DT_LEFT | DT_TOP, which is also 0, takes the style's mode
    // instead.
    UINT format = GetTextFormat() ? GetTextFormat() : GetStyle()->GetTextMode();
    if (!HasFourPosItems()) format |= DT_CENTER | DT_VCENTER;
    RECT rect;
    GetRect(&rect);
    const Gdiplus::ARGB glow = VxColorWithAlpha(static_cast<BYTE>(m_glowAlpha), m_glowColour).GetValue();
    const BOOL drawn = DrawGlowText(dc, GetInnerText(), -1, &rect, format, TRUE, GetStyle()->GetTextRenderingHint(),
                                    254, glow);
    EndDraw(dc, &state);
    // A glow that cannot be drawn (an element too small to blur, no bitmap)
    // must not take the text with it.
    if (!drawn) OnPaint(dc);
}

BOOL CVXShadowText::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_PAINT) {
        SetMessageHandled(TRUE);
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (dc && !GetInnerText().IsEmpty()) {
            if (m_hoverShadow && (GetState() & VX_STATE_HOVER)) {
                PaintGlowing(dc);
            } else {
                OnPaint(dc);
            }
        }
        result = 0;
        return TRUE;
    }
    if (message == WM_NCCALCSIZE) {
        SetMessageHandled(TRUE);
        SIZE* size = reinterpret_cast<SIZE*>(lParam);
        OnNcCalcSize(TRUE, size);
        // Text measured at 60 by 16 asks for 64 by 20; PaintGlowing centres it under the same
        // condition, which leaves two pixels on each side.
        if (size && !HasFourPosItems()) {
            size->cx += kGlowRoom;
            size->cy += kGlowRoom;
        }
        result = 0;
        return TRUE;
    }
    return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
}
