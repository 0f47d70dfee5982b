#include "vx_image_elements.h"

#include <algorithm>

#include "vxwin/vx_attribute_table.h"
#include "vxwin/vx_png_skin.h"
#include "vxwin/vx_wnd_pos.h"

namespace {

template <size_t N>
HRESULT SetNumbers(const CStringA& name, const CStringA& value, const VxNumberAttribute (&numbers)[N]) {
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

// Frame sub of a strip of frames as wide as the skin size.
RECT FrameRect(SIZE skinSize, int sub) {
    const RECT frame = {sub * skinSize.cx, 0, sub * skinSize.cx + skinSize.cx, skinSize.cy};
    return frame;
}

// The base measurement, then a fixed size.
LRESULT MeasureFixed(CVxWindow& element, HWND window, WPARAM wParam, LPARAM lParam, int cx, int cy) {
    VxMeasureBySkin(element, window, wParam, lParam, NULL);
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    if (size) {
        size->cx = cx;
        size->cy = cy;
    }
    return TRUE;
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// -- imgbg -------------------------------------------------------------------

HRESULT CVxImageBg::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"fill", &m_fill}, {"cx", &m_cx}, {"cy", &m_cy}};
    return SetNumbers(name, value, numbers);
}

void CVxImageBg::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin || !m_fill) return;
    const VxElementBox box(*this);
    skin->DrawTiled(dc, &box.rect);
}

LRESULT CVxImageBg::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    return MeasureFixed(*this, window, wParam, lParam, m_cx, m_cy);
}

// -- scrollimg ---------------------------------------------------------------

HRESULT CVxImageScroll::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"hscroll", &m_hscroll}, {"vscroll", &m_vscroll}, {"cx", &m_cx},
                                         {"cy", &m_cy},           {"hpos", &m_hpos},       {"vpos", &m_vpos}};
    return SetNumbers(name, value, numbers);
}

RECT CVxImageScroll::SourceRect(SIZE skinSize) const {
    const VxElementBox box(*this);
    RECT source = {0, 0, 0, 0};
    if (m_hscroll) {
        source.left = m_hpos;
        source.right = m_hpos + box.width;
        source.bottom = box.height;
    } else if (m_vscroll) {
        // vpos counts from the bottom of the picture.
        source.top = skinSize.cy - m_vpos - box.height;
        source.right = box.width;
        source.bottom = skinSize.cy - m_vpos;
    }
    return source;
}

void CVxImageScroll::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const RECT source = SourceRect(skin->GetSkinSize());
    if (IsEmptyRect(source)) return;
    const VxElementBox box(*this);
    skin->DrawPart(dc, &box.rect, &source);
}

LRESULT CVxImageScroll::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    return MeasureFixed(*this, window, wParam, lParam, m_cx, m_cy);
}

// -- imgex -------------------------------------------------------------------

HRESULT CVxImageEx::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"alpha", &m_alpha}, {"sub", &m_sub}};
    return SetNumbers(name, value, numbers);
}

void CVxImageEx::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const RECT source = FrameRect(skin->GetSkinSize(), m_sub);
    const VxElementBox box(*this);
    if (IsEmptyRect(source) || IsEmptyRect(box.rect)) return;
    skin->DrawPartAlpha(dc, &box.rect, &source, static_cast<BYTE>(m_alpha));
}

// -- imgex2 ------------------------------------------------------------------

HRESULT CVxImageEx2::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxImageEx::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"stretch", &m_stretch}, {"topdraw", &m_topDraw}};
    return SetNumbers(name, value, numbers);
}

void CVxImageEx2::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const SIZE skinSize = skin->GetSkinSize();
    const int top = std::min(m_topDraw, static_cast<int>(skinSize.cy));
    RECT source = FrameRect(skinSize, m_sub);
    source.top = top;
    RECT destination;
    GetRect(&destination);
    if (!m_stretch) {
        const int width = std::min(destination.right - destination.left, source.right - source.left);
        const int height = std::min(destination.bottom - destination.top, source.bottom - source.top);
        destination.right = destination.left + width;
        destination.bottom = destination.top + height;
        source.right = source.left + width;
        source.bottom = top + height;
    }
    if (IsEmptyRect(source) || IsEmptyRect(destination)) return;
    skin->DrawPartAlpha(dc, &destination, &source, static_cast<BYTE>(m_alpha));
}

LRESULT CVxImageEx2::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    VxWndPos pos;
    GetPosData(&pos);
    if (pos.count != 4) return CVxSkinnedElement::Measure(window, wParam, lParam);
    VxMeasureBySkin(*this, window, wParam, lParam, NULL);
    return FALSE;
}

// -- imgrotale ---------------------------------------------------------------

HRESULT CVxImageRotale::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"angle", &m_angle}, {"sub", &m_sub}};
    return SetNumbers(name, value, numbers);
}

void CVxImageRotale::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const RECT source = FrameRect(skin->GetSkinSize(), m_sub);
    const VxElementBox box(*this);
    if (m_angle && skin->IsClass(CVxPngSkin::StaticTagName())) {
        static_cast<CVxPngSkin*>(skin)->DrawRotated(dc, &box.rect, &source, m_angle);
    } else {
        skin->DrawPart(dc, &box.rect, &source);
    }
}

// -- imggray -----------------------------------------------------------------

HRESULT CVxImgGray::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"gray", &m_gray}};
    return SetNumbers(name, value, numbers);
}

void CVxImgGray::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const SIZE size = skin->GetSkinSize();
    const RECT source = {0, 0, size.cx, size.cy};
    const VxElementBox box(*this);
    if (m_gray) {
        skin->DrawPartGray(dc, &box.rect, &source);
    } else {
        skin->DrawPart(dc, &box.rect, &source);
    }
}

