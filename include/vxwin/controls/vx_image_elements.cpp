/*
 * Draws the small skin image elements. An attribute goes first to the base class and, when that
 * declines it, to a table of number fields. At paint time an element fetches its skin and draws
 * nothing without one. The scrolled, framed and turned elements then work out a source in 64-bit
 * WideRect coordinates, which SourceInPicture checks and narrows to the RECT the skin's drawing
 * calls take; the tiled and grey elements skip that step. The tiled and scrolled elements replace
 * the measured size by their cx and cy.
 */
#include "vx_image_elements.h"

#include <algorithm>
#include <climits>

#include "vxwin/vx_attribute_table.h"
#include "vxwin/vx_png_skin.h"
#include "vxwin/vx_wnd_pos.h"

namespace {

// N comes from the caller's array, so a table can gain a row without a count to keep in step. The
// rows point at fields of one element, which is why the callers build the table anew on each call.
template <size_t N>
HRESULT SetNumbers(const CStringA& name, const CStringA& value, const VxNumberAttribute (&numbers)[N]) {
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

// A part of a picture computed from attribute values, in 64 bits: values
// near the ends of the int range must not overflow.
struct WideRect {
    long long left, top, right, bottom;
};

bool FitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

// The source as the drawing calls take it; false (nothing to draw) when it
// is empty, lies wholly outside the picture or is too large to draw.
bool SourceInPicture(const WideRect& source, const WideRect& picture, RECT* narrowed) {
    // Right and bottom are exclusive, so equal edges hold no pixels. A skin size of zero width or
    // height ends here too.
    if (source.right <= source.left || source.bottom <= source.top) return false;
    // Touching edges are no overlap: frame -1 of a skin 32 wide spans -32 to 0 and is rejected. A
    // source that lies partly outside passes and is not trimmed.
    if (source.right <= picture.left || source.left >= picture.right) return false;
    if (source.bottom <= picture.top || source.top >= picture.bottom) return false;
    // Edges can fit an int while their distance does not: -2000000000 to 2000000000 is 4000000000
    // wide. Both are tested, so that right minus left can be taken in int arithmetic afterwards.
    if (!FitsInt(source.left) || !FitsInt(source.top) || !FitsInt(source.right) || !FitsInt(source.bottom) ||
        !FitsInt(source.right - source.left) || !FitsInt(source.bottom - source.top)) {
        return false;
    }
    narrowed->left = static_cast<LONG>(source.left);
    narrowed->top = static_cast<LONG>(source.top);
    narrowed->right = static_cast<LONG>(source.right);
    narrowed->bottom = static_cast<LONG>(source.bottom);
    return true;
}

// Frame sub of a strip of frames as wide as the skin size.
WideRect FrameRect(SIZE skinSize, int sub) {
    // Widened before the product, which could overflow an int for a large sub. With a skin size of
    // 32 by 16, sub 2 gives left 64, top 0, right 96, bottom 16.
    const long long left = static_cast<long long>(sub) * skinSize.cx;
    const WideRect frame = {left, 0, left + skinSize.cx, skinSize.cy};
    return frame;
}

// Where a source may lie: the skin's height, and a width that the skin
// alone knows (a strip of sub-images is wider than its skin size), so a
// source right of the picture is left to the skin, which draws nothing of it.
WideRect StripOf(SIZE skinSize) {
    const WideRect strip = {0, 0, INT_MAX, skinSize.cy};
    return strip;
}

// The base measurement, then a fixed size.
LRESULT MeasureFixed(CVxWindow& element, HWND window, WPARAM wParam, LPARAM lParam, int cx, int cy) {
    // Has to run before the size is stored, since whatever it writes there must give way to cx and
    // cy. Its result is ignored.
    VxMeasureBySkin(element, window, wParam, lParam, NULL);
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    // A null lParam is accepted: nothing is stored and the answer is still TRUE.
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
    // What the base class accepts does not reach the table, so a name known to both would set the
    // base's value alone.
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"fill", &m_fill}, {"cx", &m_cx}, {"cy", &m_cy}};
    return SetNumbers(name, value, numbers);
}

void CVxImageBg::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    // fill is a switch: at its default 0 nothing is drawn even when the skin exists.
    if (!skin || !m_fill) return;
    const VxElementBox box(*this);
    skin->DrawTiled(dc, &box.rect);
}

// The skin's size plays no part in the answer; without cx and cy the element measures 0 by 0.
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

// hscroll wins when both directions are set. With hpos 40 an element of 100 by 30 shows columns 40
// to 140 and rows 0 to 30. With vscroll, vpos 10 and a skin 100 high it shows rows 60 to 90.
// Without a direction the rectangle stays empty, and so it does when SourceInPicture rejects it.
RECT CVxImageScroll::SourceRect(SIZE skinSize) const {
    const VxElementBox box(*this);
    WideRect wide = {0, 0, 0, 0};
    if (m_hscroll) {
        wide.left = m_hpos;
        wide.right = static_cast<long long>(m_hpos) + box.width;
        wide.bottom = box.height;
    } else if (m_vscroll) {
        // vpos counts from the bottom of the picture.
        wide.top = static_cast<long long>(skinSize.cy) - m_vpos - box.height;
        wide.right = box.width;
        wide.bottom = static_cast<long long>(skinSize.cy) - m_vpos;
    }
    RECT source = {0, 0, 0, 0};
    if (!SourceInPicture(wide, StripOf(skinSize), &source)) SetRectEmpty(&source);
    return source;
}

void CVxImageScroll::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const RECT source = SourceRect(skin->GetSkinSize());
    if (IsEmptyRect(source)) return;
    const VxElementBox box(*this);
    // The source was made as large as the element, so the picture is not scaled.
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
    const SIZE skinSize = skin->GetSkinSize();
    RECT source;
    // source has no value until the check succeeds, so a rejected frame must return before it is
    // used. A sub that is negative ends here.
    if (!SourceInPicture(FrameRect(skinSize, m_sub), StripOf(skinSize), &source)) return;
    const VxElementBox box(*this);
    if (IsEmptyRect(box.rect)) return;
    // alpha counts from 0 to 255 here, with 255 as the default, unlike the percentage that
    // CVxImageWnd uses. The cast keeps the low byte.
    skin->DrawPartAlpha(dc, &box.rect, &source, static_cast<BYTE>(m_alpha));
}

// -- imgex2 ------------------------------------------------------------------

HRESULT CVxImageEx2::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    // Goes through CVxImageEx, so that alpha and sub are set there and the table below holds just
    // the two fields added here.
    const HRESULT base = CVxImageEx::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    const VxNumberAttribute numbers[] = {{"stretch", &m_stretch}, {"topdraw", &m_topDraw}};
    return SetNumbers(name, value, numbers);
}

void CVxImageEx2::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const SIZE skinSize = skin->GetSkinSize();
    // Capped at the skin's height, so the rows left are never fewer than zero. With topdraw 4 and
    // a height of 16, rows 4 to 16 remain; with topdraw 20 none do and nothing is drawn.
    const long long top = std::min(m_topDraw, static_cast<int>(skinSize.cy));
    WideRect wide = FrameRect(skinSize, m_sub);
    wide.top = top;
    RECT destination;
    GetRect(&destination);
    // Both rectangles shrink to the smaller of element and frame, which keeps the drawing
    // unscaled. A frame of 32 by 16 at sub 2 in an element of 20 by 40 is read from columns 64 to
    // 84 and drawn 20 by 16 at the element's top-left. With stretch the whole frame from topdraw
    // down fills the element.
    if (!m_stretch) {
        // Widened before the subtraction: an element wider or taller than the
        // int range would wrap round to a negative size and draw nothing.
        const long long width = std::min(static_cast<long long>(destination.right) - destination.left,
                                         wide.right - wide.left);
        const long long height = std::min(static_cast<long long>(destination.bottom) - destination.top,
                                          wide.bottom - wide.top);
        destination.right = destination.left + static_cast<LONG>(width);
        destination.bottom = destination.top + static_cast<LONG>(height);
        wide.right = wide.left + width;
        wide.bottom = top + height;
    }
    RECT source;
    if (!SourceInPicture(wide, StripOf(skinSize), &source) || IsEmptyRect(destination)) return;
    skin->DrawPartAlpha(dc, &destination, &source, static_cast<BYTE>(m_alpha));
}

LRESULT CVxImageEx2::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    VxWndPos pos;
    GetPosData(&pos);
    // Any count of pos items but four leaves the measuring to the skinned element. With four, the
    // helper runs and its own result is replaced by FALSE.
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
    const SIZE skinSize = skin->GetSkinSize();
    RECT source;
    if (!SourceInPicture(FrameRect(skinSize, m_sub), StripOf(skinSize), &source)) return;
    const VxElementBox box(*this);
    // The class test must come before the cast, as DrawRotated is called on a CVxPngSkin. Angle 0
    // takes the plain route even for a png skin.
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
    // The source is the skin size from its origin; this element has no sub to pick another frame.
    const RECT source = {0, 0, size.cx, size.cy};
    const VxElementBox box(*this);
    if (m_gray) {
        skin->DrawPartGray(dc, &box.rect, &source);
    } else {
        skin->DrawPart(dc, &box.rect, &source);
    }
}

