// "imglst": a GDI bitmap from the bitmap pool, drawn whole, by sub-image or
// stretched to a fixed size.
#pragma once

#include "vx_image.h"
#include "vx_skin_base.h"

class CVxImageSkin : public CVxImage, public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxImageSkin, "imglst")

    CVxImageSkin() : m_stretchWidth(0), m_stretchHeight(0) {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;
    SIZE GetSkinSize() override;
    BOOL IsStateIndependent() override;
    // The bitmap is asked for once; without one the skin draws nothing.
    BOOL PrepareImage() override;

private:
    CStringA m_source;
    int m_stretchWidth;
    int m_stretchHeight;
};
