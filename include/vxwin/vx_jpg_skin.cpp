/*
 * Draws a picture borrowed from the JPEG pool, which keeps owning it. SetAttribute stores the
 * numbers, PrepareImage then fetches the picture by its id, and until that succeeds the drawing
 * methods do nothing and the size is 0 by 0. The drawing methods all end in DrawImagePart, which
 * scales when source and destination sizes differ.
 */
#include "vx_jpg_skin.h"

#include "vx_attribute_table.h"
#include "vx_image_pools.h"

CVxJpgSkin::CVxJpgSkin()
    : m_image(NULL), m_sourceId(0), m_subImageWidth(0), m_left(0), m_top(0), m_marginLeft(0), m_marginRight(0) {}

HRESULT CVxJpgSkin::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    const VxNumberAttribute numbers[] = {
        {"src", &m_sourceId},       {"subwidth", &m_subImageWidth},       {"left", &m_left},
        {"top", &m_top},            {"margin_left", &m_marginLeft},       {"margin_right", &m_marginRight},
    };
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

BOOL CVxJpgSkin::PrepareImage() {
    if (!m_loaded) {
        m_image = VxJpgPool::Instance().GetImage(static_cast<UINT>(m_sourceId));
        // m_loaded follows the result, so a picture that is missing now is asked for again at the
        // next call.
        m_loaded = m_image != NULL;
    }
    return m_loaded;
}

void CVxJpgSkin::DrawImagePart(Gdiplus::Graphics& graphics, int x, int y, int width, int height, int sourceX,
                               int sourceY, int sourceWidth, int sourceHeight, Gdiplus::ImageAttributes* attributes) {
    graphics.DrawImage(m_image, Gdiplus::Rect(x, y, width, height), sourceX, sourceY, sourceWidth, sourceHeight,
                       Gdiplus::UnitPixel, attributes);
}

void CVxJpgSkin::Draw(HDC dc, RECT rect, DWORD state) {
    if (!m_loaded || !m_image) return;
    Gdiplus::Graphics graphics(dc);
    const int W = m_subImageWidth ? m_subImageWidth : static_cast<int>(m_image->GetWidth());
    const int H = static_cast<int>(m_image->GetHeight());
    const int Rw = rect.right - rect.left, Rh = rect.bottom - rect.top;
    if (m_subImageWidth) {
        // The state picks the column: with a sub-image width of 20, state 2 reads from x = 40.
        // Only the rectangle's top left corner counts here; the size is the sub-image's own.
        DrawImagePart(graphics, rect.left, rect.top, W, H, m_subImageWidth * static_cast<int>(state), 0, W, H);
        return;
    }
    const int ml = m_marginLeft, mr = m_marginRight;
    if (ml > 0) DrawImagePart(graphics, rect.left, rect.top, ml, Rh, m_left, m_top, ml, Rh);
    // The middle is stretched when the rectangle is wider than the picture and keeps its scale
    // when it is narrower. With W = 60 and margins of 10, Rw = 100 spreads 60 - 20 = 40 source
    // pixels over 80, while Rw = 40 draws 20 onto 20.
    DrawImagePart(graphics, rect.left + ml, rect.top, Rw - ml - mr, Rh, m_left + ml, m_top, std::min(W, Rw) - ml - mr,
                  Rh);
    // Measured from the picture's right edge, so m_left does not shift it.
    if (mr > 0) DrawImagePart(graphics, rect.right - mr, rect.top, mr, Rh, W - mr, m_top, mr, Rh);
}

void CVxJpgSkin::DrawPart(HDC dc, const RECT* destination, const RECT* source) {
    if (!m_image || !destination || !source) return;
    Gdiplus::Graphics graphics(dc);
    DrawImagePart(graphics, destination->left, destination->top, destination->right - destination->left,
                  destination->bottom - destination->top, source->left, source->top, source->right - source->left,
                  source->bottom - source->top);
}

void CVxJpgSkin::DrawPartGray(HDC dc, const RECT* destination, const RECT* source) {
    if (!m_image || !destination || !source) return;
    // Rows are input channels and columns are outputs, so red, green and blue each become 0.3 R +
    // 0.59 G + 0.11 B. The weights add up to 1, which keeps white white; a pure red of 200 becomes
    // 60. Alpha passes through unchanged.
    const Gdiplus::ColorMatrix grey = {{{0.3f, 0.3f, 0.3f, 0, 0},
                                        {0.59f, 0.59f, 0.59f, 0, 0},
                                        {0.11f, 0.11f, 0.11f, 0, 0},
                                        {0, 0, 0, 1, 0},
                                        {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&grey);
    Gdiplus::Graphics graphics(dc);
    DrawImagePart(graphics, destination->left, destination->top, destination->right - destination->left,
                  destination->bottom - destination->top, source->left, source->top, source->right - source->left,
                  source->bottom - source->top, &attributes);
}

SIZE CVxJpgSkin::GetSkinSize() {
    SIZE size = {0, 0};
    if (!m_image) return size;
    size.cx = m_subImageWidth ? m_subImageWidth : static_cast<int>(m_image->GetWidth());
    size.cy = static_cast<int>(m_image->GetHeight());
    return size;
}
