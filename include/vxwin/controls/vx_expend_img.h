// "expendimg" (spelled so): a skin drawn as a nine-grid. The corners keep
// their size, the edges stretch along one axis and the centre along both;
// an element smaller than the skin cuts the edges and the centre instead of
// squeezing them ("stretch" squeezes the centre). The whole grid is then
// blended onto the target at "skinalpha". Windows also keep one outside any
// layout to paint their drop shadow (VxPaintWindowShadow).
#pragma once

#include "vx_control_support.h"
#include "vxwin/vx_bitmap.h"

class CVxExpendImg : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxExpendImg, "expendimg")

    CVxExpendImg();
    ~CVxExpendImg() override {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

private:
    // The nine pieces of the skin's picture (of size S) into a W x H grid.
    void ComposeGrid(HDC gridDC, const CVxBitmap& picture, SIZE S, int W, int H) const;

    int m_skinAlpha;
    int m_marginLeft;
    int m_marginRight;
    int m_marginTop;
    int m_marginBottom;
    int m_stretch;
    CStringA m_skin;
};

// The drop shadow of a host window: the "shadow" skin as a nine-grid with
// margins of 30, filling rect of the shadow window's DC.
void VxPaintWindowShadow(HDC dc, const RECT& rect);
