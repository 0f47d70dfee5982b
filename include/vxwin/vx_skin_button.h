// "button": a flat fill, a vertical gradient chosen by state and an
// optional one-pixel border, drawn without any picture.
#pragma once

#include "vx_skin_base.h"

class CVxSkinButton : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxSkinButton, "button")

    CVxSkinButton();

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    // state: the element's state bits.
    void Draw(HDC dc, RECT rect, DWORD state) override;
    BOOL IsStateIndependent() override { return FALSE; }

private:
    COLORREF m_background;
    COLORREF m_border;
    COLORREF m_top;
    COLORREF m_topHover;
    COLORREF m_topPushed;
    COLORREF m_bottom;
    COLORREF m_bottomHover;
    COLORREF m_bottomPushed;
    int m_useBorder;
};
