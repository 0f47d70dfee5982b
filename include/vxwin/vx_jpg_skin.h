// "jpg": a picture of the JPEG pool drawn by GDI+ in a left, middle and
// right part, or by sub-image.
#pragma once

#include "vx_skin_base.h"

class CVxJpgSkin : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxJpgSkin, "jpg")

    CVxJpgSkin();

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;
    void DrawPart(HDC dc, const RECT* destination, const RECT* source) override;
    void DrawPartGray(HDC dc, const RECT* destination, const RECT* source) override;
    SIZE GetSkinSize() override;
    BOOL IsStateIndependent() override { return m_subImageWidth == 0; }
    BOOL PrepareImage() override;

private:
    void DrawImagePart(Gdiplus::Graphics& graphics, int x, int y, int width, int height, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, Gdiplus::ImageAttributes* attributes = NULL);

    Gdiplus::Image* m_image;
    int m_sourceId;
    int m_subImageWidth;
    int m_left;
    int m_top;
    int m_marginLeft;
    int m_marginRight;
};
