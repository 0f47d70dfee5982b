/*
 * Draws a picture skin as a frame by passing an inner image skin to DrawImgFrame with the frame's
 * own offsets, centre colour and part bits. SetAttribute offers a name to the base, then to the
 * inner picture, then to the frame's own list, and stops at the first that accepts it.
 * PrepareImage has to succeed before Draw paints anything.
 */
#include "vx_skin_img_frame.h"

#include "vx_draw_image.h"
#include "vx_hex.h"

namespace {

struct NamedPart {
    const char* name;
    UINT bits;
};

// 0x02 is in every named value; no drawing step looks at it.
const NamedPart kParts[] = {
    {"all", 0x2F},    {"top", 0x2B},    {"middle", 0x2A}, {"bottom", 0x2E},
    {"left", 0x0F},   {"center", 0x07}, {"right", 0x27},
};

}  // namespace

CVxSkinImgFrame::CVxSkinImgFrame() : m_left(0), m_top(0), m_centre(CLR_INVALID), m_part(0x2F) {}

HRESULT CVxSkinImgFrame::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    HRESULT result = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(result)) return result;
    result = m_image.SetAttribute(name, value, loading);
    if (SUCCEEDED(result)) return result;

    if (name == "crbg") {
        m_centre = HexToColor(value);
    } else if (name == "left") {
        m_left = DecimalToInt(value);
    } else if (name == "top") {
        m_top = DecimalToInt(value);
    } else if (name == "part") {
        for (const NamedPart& part : kParts) {
            if (value == part.name) {
                m_part = part.bits;
                return S_OK;
            }
        }
        // An unknown part name leaves m_part as it was, which is 0x2F ("all") unless an earlier
        // attribute changed it.
        return E_FAIL;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxSkinImgFrame::Draw(HDC dc, RECT rect, DWORD) {
    if (!m_loaded || !m_image.GetBitmap()) return;
    DrawImgFrame(dc, &m_image, &rect, m_left, m_top, m_centre, m_part);
}

BOOL CVxSkinImgFrame::IsStateIndependent() { return m_image.IsStateIndependent(); }

BOOL CVxSkinImgFrame::PrepareImage() {
    m_loaded = m_image.PrepareImage();
    return m_loaded;
}
