// Buttons drawn from skins: "imgbtnsized" (a face and a middle layer inset
// from both sides) and "skinbtn" (a face with the element's text over it,
// drawn with GDI+, with a shadow or plainly as the style says).
#pragma once

#include "vx_control_support.h"

class CVxImgbtnsized : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxImgbtnsized, "imgbtnsized")

    CVxImgbtnsized() : m_left(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL NeedRedrawWhenStateChange() override { return TRUE; }

protected:
    void Paint(HDC dc) override;
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    CStringA m_skin;
    CStringA m_skinMid;
    int m_left;
};

class CVxSkinBtnWnd : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxSkinBtnWnd, "skinbtn")

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL NeedRedrawWhenStateChange() override { return TRUE; }

    // The button's own skin when named, else its style's, else none.
    CVxSkinBase* EffectiveSkin() const;

protected:
    void Paint(HDC dc) override;
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintText(HDC dc, const RECT& textRect);

    CStringA m_skin;
};
