/*
 * Fills the whole rectangle with the end colour, then lays a gradient from m_from to m_to over its
 * start, so the band ends in the colour of the fill. SetAttribute sets the colours, direction and
 * band size that Draw reads.
 */
#include "vx_skin_gradation.h"

#include "vx_draw_image.h"
#include "vx_gradient.h"
#include "vx_hex.h"

HRESULT CVxSkinGradation::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "from") {
        m_from = HexToColor(value);
    } else if (name == "to") {
        m_to = HexToColor(value);
    } else if (name == "size") {
        m_size = DecimalToInt(value);
    } else if (name == "direction") {
        if (value == "horz") {
            m_vertical = 0;
        } else if (value == "vert") {
            m_vertical = 1;
        } else {
            return E_FAIL;
        }
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxSkinGradation::Draw(HDC dc, RECT rect, DWORD) {
    FillSolidRect(dc, &rect, m_to);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    RECT band = rect;
    if (m_vertical) {
        // A size of 0, or one beyond the rectangle, lets the gradient run the full height; size 20
        // in a height of 100 leaves 80 pixels of plain m_to.
        if (m_size > 0 && band.bottom - band.top > m_size) band.bottom = band.top + m_size;
        GradientFillVert(dc, &band, m_from, m_to);
    } else {
        if (m_size > 0 && band.right - band.left > m_size) band.right = band.left + m_size;
        GradientFillHorz(dc, &band, m_from, m_to);
    }
    RestoreDC(dc, saved);
}
