/*
 * Draws a pooled GDI bitmap according to the settings that SetAttribute gathers. PrepareImage must
 * run after the source is known and before Draw, which returns at once until then. GetSkinSize and
 * Draw follow the same rule: the fixed stretched size when both stretch values are non-zero, else
 * the sub-image or the whole bitmap at its own size.
 */
#include "vx_image_skin.h"

#include "vx_hex.h"
#include "vx_image_pools.h"

HRESULT CVxImageSkin::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    // A name the base class accepts stops here and does not reach the branches below.
    if (SUCCEEDED(base)) return base;

    if (name == "src") {
        m_source = value;
    } else if (name == "mode") {
        if (value == "none") {
            SetDrawMode(VX_IMAGE_PLAIN);
        } else if (value == "mask") {
            SetDrawMode(VX_IMAGE_MASKED);
        } else if (value == "alpha") {
            SetDrawMode(VX_IMAGE_ALPHA);
        } else {
            return E_FAIL;
        }
    } else if (name == "maskcolor") {
        SetMaskColor(HexToColor(value));
    } else if (name == "subwidth") {
        SetSubImageWidth(DecimalToInt(value));
    } else if (name == "stretch-x") {
        m_stretchWidth = DecimalToInt(value);
    } else if (name == "stretch-y") {
        m_stretchHeight = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxImageSkin::Draw(HDC dc, RECT rect, DWORD state) {
    if (!m_loaded) return;
    const int index = static_cast<int>(state);
    if (m_stretchWidth && m_stretchHeight) {
        int bitmapWidth = 0, bitmapHeight = 0;
        if (!GetImageSize(&bitmapWidth, &bitmapHeight)) return;
        // State 0xFFFFFFFF becomes index -1 and takes the whole bitmap as source; other states
        // take the width of one sub-image.
        const int width = index == -1 ? bitmapWidth : GetSubImageWidth();
        // COLORONCOLOR drops surplus rows and columns when shrinking instead of merging their
        // colours.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchPiece(dc, rect.left, rect.top, m_stretchWidth, m_stretchHeight, 0, 0, width, bitmapHeight, SRCCOPY,
                     index);
        return;
    }
    DrawSubImage(dc, rect.left, rect.top, index);
}

SIZE CVxImageSkin::GetSkinSize() {
    SIZE size = {0, 0};
    if (m_stretchWidth && m_stretchHeight) {
        size.cx = m_stretchWidth;
        size.cy = m_stretchHeight;
        return size;
    }
    int width = 0, height = 0;
    if (!GetImageSize(&width, &height)) return size;
    size.cx = GetSubImageWidth() ? GetSubImageWidth() : width;
    size.cy = height;
    return size;
}

BOOL CVxImageSkin::IsStateIndependent() { return GetSubImageWidth() == 0; }

BOOL CVxImageSkin::PrepareImage() {
    if (!m_loaded) {
        SetBitmap(VxBmpPool::Instance().GetBitmap(static_cast<UINT>(DecimalToInt(m_source))));
        // Set even when the pool returned null: m_loaded means the bitmap was asked for, not that
        // there is one.
        m_loaded = TRUE;
    }
    return TRUE;
}
