/*
 * Draws a box beside an element's text and turns mouse releases into changes of the checked state.
 * Attributes fill the box size, spacing and skins, which measuring and painting both use, so the
 * room reserved matches what is drawn. A left button release goes through ProcessMessage to
 * OnButtonUp, where a check box flips its own state and a radio button hands the change to the
 * window registry with its group name.
 */
#include "vx_check_boxes.h"

#include <windowsx.h>

#include <algorithm>

#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_window_registry.h"

// -- shared ------------------------------------------------------------------

CVxBoxButton::CVxBoxButton(const char* sizeName, const char* skin, const char* checkedSkin, int boxSize,
                           int spacing)
    : m_check(0), m_skin(skin), m_checkedSkin(checkedSkin), m_boxSize(boxSize), m_textSpacing(spacing),
      m_sizeName(sizeName) {}

// The base class gets each name first, and only those it rejects are tried here. E_FAIL in turn
// lets a derived class try its own, as CVxRadioBox does with "group".
HRESULT CVxBoxButton::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "check") {
        // Only the number is stored here; the checked state is set from it when loading, in
        // OnAttributesLoaded or CVxRadioBox::Load.
        m_check = DecimalToInt(value);
    } else if (name == "skin") {
        m_skin = value;
    } else if (name == "skin_check") {
        m_checkedSkin = value;
    } else if (name == m_sizeName) {
        m_boxSize = DecimalToInt(value);
    } else if (name == "text_spacing") {
        m_textSpacing = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

BOOL CVxBoxButton::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_LBUTTONUP) return CVxPaintedElement::ProcessMessage(window, message, wParam, lParam, result);
    SetMessageHandled(TRUE);
    // These macros keep the sign of the coordinates, which can be negative; LOWORD would turn -1
    // into 65535.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    OnButtonUp(point);
    result = 0;
    return TRUE;
}

bool CVxBoxButton::Contains(POINT point) const {
    const VxElementBox box(*this);
    // PtInRect leaves out the right and bottom edges.
    return PtInRect(&box.rect, point) != FALSE;
}

void CVxBoxButton::Paint(HDC dc) {
    const RECT boxRect = BoxRect();
    // When no skin is found the box is skipped, but its space is kept and the text is still
    // painted.
    if (CVxSkinBase* skin = VxFindSkin(IsChecked() ? m_checkedSkin : m_skin)) {
        skin->Draw(dc, boxRect, VxSkinStateIndex(*this));
    }
    // The text starts right of the box, vertically centred.
    RECT rect;
    GetRect(&rect);
    const RECT saved = rect;
    // OnPaint works on the element's own rectangle, so that is narrowed for the call and put back
    // afterwards; otherwise the text would move right with each paint. With box 13 and spacing 4,
    // a left edge of 10 becomes 27 for the text.
    rect.left += m_boxSize + m_textSpacing;
    SetRect(&rect);
    SetTextFormat((GetStyle()->GetTextMode() & ~DT_BOTTOM) | DT_VCENTER);
    OnPaint(dc);
    SetRect(&saved);
}

LRESULT CVxBoxButton::Measure(HWND, WPARAM wParam, LPARAM lParam) {
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    if (!size) return 0;
    OnNcCalcSize(static_cast<BOOL>(wParam), size);
    // The box adds to the width and sets a minimum height: with box 13 and spacing 4, a text of 40
    // by 12 measures 57 by 13.
    size->cx += m_boxSize + m_textSpacing;
    size->cy = std::max(static_cast<int>(size->cy), m_boxSize);
    return 0;
}

// -- check -------------------------------------------------------------------

void CVxCheckBox::OnAttributesLoaded() {
    CVxBoxButton::OnAttributesLoaded();
    if (m_check) ModifyState(VX_STATE_CHECKED, 0);
}

RECT CVxCheckBox::BoxRect() const {
    const VxElementBox box(*this);
    RECT boxRect = {box.rect.left, box.rect.top, box.rect.left + m_boxSize, box.rect.bottom};
    // A box smaller than the element is centred: height 20 and size 13 put it 3 below the top.
    // Otherwise it takes the element's full height, while its width stays m_boxSize.
    if (m_boxSize < box.height) {
        boxRect.top = box.rect.top + (box.height - m_boxSize) / 2;
        boxRect.bottom = boxRect.top + m_boxSize;
    }
    return boxRect;
}

void CVxCheckBox::OnButtonUp(POINT point) {
    if (!Contains(point)) return;
    if (IsChecked()) {
        ModifyState(0, VX_STATE_CHECKED);
    } else {
        ModifyState(VX_STATE_CHECKED, 0);
    }
}

// -- radio and customradio ---------------------------------------------------

BOOL CVxRadioBox::Load(const TiXmlElement* element) {
    CVxWindow::Load(element);
    const BOOL joined = m_membership.Join(this, m_group);
    // The preset goes through the registry like a click, after the join, and is requested even if
    // the join failed.
    if (m_check) VxWindowRegistry::Instance().CheckGroupItem(this, m_group, NULL);
    return joined;
}

HRESULT CVxRadioBox::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxBoxButton::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "group") return E_FAIL;
    m_group = value;
    return S_OK;
}

RECT CVxRadioBox::BoxRect() const {
    const VxElementBox box(*this);
    RECT boxRect;
    boxRect.left = box.rect.left;
    // A box taller than the element is centred too and sticks out on both sides: size 12 in height
    // 8 starts 2 above the top.
    boxRect.top = box.rect.top + (box.height - m_boxSize) / 2;
    // This moves the box one pixel down. It has to precede the bottom edge, which is derived from
    // top, so that the box keeps its size.
    if (m_liftForYaHei && IsDefaultFontYaHei()) ++boxRect.top;
    boxRect.right = boxRect.left + m_boxSize;
    boxRect.bottom = boxRect.top + m_boxSize;
    return boxRect;
}

void CVxRadioBox::OnButtonUp(POINT point) {
    if (Contains(point)) VxWindowRegistry::Instance().CheckGroupItem(this, m_group, NULL);
}
