/*
 * Turns element state bits into a sub-image index and has DrawImgHorzExtend draw that part of an
 * inner image skin, using m_left as the column. As in the frame skin, Draw does nothing until
 * PrepareImage has succeeded.
 */
#include "vx_skin_img_horz_extend.h"

#include "vx_draw_image.h"
#include "vx_hex.h"
#include "vx_window.h"

HRESULT CVxSkinImgHorzExtend::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    HRESULT result = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(result)) return result;
    result = m_image.SetAttribute(name, value, loading);
    if (SUCCEEDED(result)) return result;
    if (name != "left") return E_FAIL;
    m_left = DecimalToInt(value);
    return S_OK;
}

int CVxSkinImgHorzExtend::SubImageOfState(DWORD state) {
    // -1 has every bit set, so it must be caught before the bit tests or it would come out as 3,
    // disabled.
    if (state == static_cast<DWORD>(-1)) return -1;
    if (state & VX_STATE_DISABLED) return 3;
    if (state & VX_STATE_PUSHED) return 2;
    if (state & VX_STATE_HOVER) return 1;
    return 0;
}

void CVxSkinImgHorzExtend::Draw(HDC dc, RECT rect, DWORD state) {
    if (!m_loaded || !m_image.GetBitmap()) return;
    DrawImgHorzExtend(dc, &m_image, rect, m_left, SubImageOfState(state));
}

SIZE CVxSkinImgHorzExtend::GetSkinSize() {
    SIZE size = {0, 0};
    int width = 0, height = 0;
    // The width stays 0 even when the picture's size is known.
    if (m_image.GetImageSize(&width, &height)) size.cy = height;
    return size;
}

BOOL CVxSkinImgHorzExtend::IsStateIndependent() { return m_image.IsStateIndependent(); }

BOOL CVxSkinImgHorzExtend::PrepareImage() {
    m_loaded = m_image.PrepareImage();
    return m_loaded;
}
