// "imgframe": an imglst picture drawn as a nine-part frame around an
// optional centre colour.
#pragma once

#include "vx_image_skin.h"

class CVxSkinImgFrame : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxSkinImgFrame, "imgframe")

    CVxSkinImgFrame();

    // Attributes go to the inner picture first ("src", "mode", ...).
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;
    BOOL IsStateIndependent() override;
    BOOL PrepareImage() override;

private:
    CVxImageSkin m_image;
    int m_left;
    int m_top;
    COLORREF m_centre;
    UINT m_part;
};
