// "imghorzex": an imglst picture stretched sideways at one column, with one
// sub-image per element state (normal, hovered, pushed, disabled).
#pragma once

#include "vx_image_skin.h"

class CVxSkinImgHorzExtend : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxSkinImgHorzExtend, "imghorzex")

    CVxSkinImgHorzExtend() : m_left(0) {}

    // Attributes go to the inner picture first.
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    // state: the element's state bits, or -1 for the whole picture.
    void Draw(HDC dc, RECT rect, DWORD state) override;
    SIZE GetSkinSize() override;
    BOOL IsStateIndependent() override;
    BOOL PrepareImage() override;

    // The sub-image of a state: 3 disabled, else 2 pushed, else 1 hovered, else 0.
    static int SubImageOfState(DWORD state);

private:
    CVxImageSkin m_image;
    int m_left;
};
