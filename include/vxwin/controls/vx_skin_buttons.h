// Buttons drawn from skins: "imgbtnsized" (a face and a middle layer inset
// from both sides) and "skinbtn" (a face with the element's text over it,
// drawn with GDI+, with a shadow or plainly as the style says).
#pragma once

#include "vx_control_support.h"

class CVxImgbtnsized : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImgbtnsized, "imgbtnsized")

    CVxImgbtnsized() : m_left(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL NeedRedrawWhenStateChange() override { return TRUE; }

protected:
    void Paint(HDC dc) override;

private:
    CStringA m_skinMid;
    int m_left;
};

class CVxSkinBtnWnd : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxSkinBtnWnd, "skinbtn")

    BOOL NeedRedrawWhenStateChange() override { return TRUE; }

protected:
    // The button's own skin when named, else its style's, else none.
    CVxSkinBase* Skin() const override;
    void Paint(HDC dc) override;

private:
    void PaintText(HDC dc, const RECT& textRect);
};
