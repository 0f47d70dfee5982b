/*
 * Supplies the steps that control painters share: turning element state into a skin index, finding
 * a skin by name, measuring by skin and routing messages. CVxPaintedElement::ProcessMessage leads
 * painting and measuring to two virtual methods, and CVxSkinnedElement puts VxMeasureBySkin behind
 * the second. The element's handled flag decides whether a message ends there or goes on to
 * CVxWindow. VxGroupMembership stands apart from this and pairs each successful registry join with
 * one leave.
 */
#include "vx_control_support.h"

#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_window_registry.h"

DWORD VxSkinStateIndex(const CVxWindow& element) {
    if (element.IsDisabled(TRUE)) return 3;
    const DWORD state = element.GetState();
    if (state & VX_STATE_PUSHED) return 2;
    if (state & VX_STATE_HOVER) return 1;
    return 0;
}

CVxSkinBase* VxFindSkin(const CStringA& name) {
    if (name.IsEmpty()) return NULL;
    return VxSkinRegistry::Instance().GetSkin(name);
}

VxElementBox::VxElementBox(const CVxWindow& element) : rect() {
    element.GetRect(&rect);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

LRESULT VxMeasureBySkin(CVxWindow& element, HWND window, WPARAM wParam, LPARAM lParam, CVxSkinBase* skin) {
    LRESULT ignored = 0;
    // The qualified call runs the base measurement directly; a virtual call would come back here
    // through Measure without end.
    element.CVxWindow::ProcessMessage(window, WM_NCCALCSIZE, wParam, lParam, ignored);
    // Set again because the base call may have changed the flag. If it were clear, ProcessMessage
    // would let the base measure once more over the skin's size.
    element.SetMessageHandled(TRUE);
    if (!skin) return FALSE;
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    const SIZE skinSize = skin->GetSkinSize();
    if (size) {
        // A skin of 0 x 24 keeps the measured width and sets the height to 24.
        if (skinSize.cx) size->cx = skinSize.cx;
        if (skinSize.cy) size->cy = skinSize.cy;
    }
    return TRUE;
}

BOOL VxGroupMembership::Join(CVxWindow* element, const CStringA& group) {
    // The old membership ends first, so it is gone even when the element is null or the registry
    // refuses the new group.
    Leave();
    if (!element) return FALSE;
    const BOOL added = VxWindowRegistry::Instance().AddToGroup(element, group);
    if (added) {
        m_element = element;
        m_group = group;
        m_joined = true;
    }
    return added;
}

void VxGroupMembership::Leave() {
    if (!m_joined) return;
    VxWindowRegistry::Instance().RemoveFromGroup(m_element, m_group);
    m_joined = false;
    m_element = NULL;
    m_group.Empty();
}

BOOL CVxPaintedElement::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_PAINT) {
        SetMessageHandled(TRUE);
        if (wParam) Paint(reinterpret_cast<HDC>(wParam));
        // A null DC still counts as handled, with nothing drawn.
        result = 0;
    } else if (message == WM_NCCALCSIZE) {
        SetMessageHandled(TRUE);
        result = Measure(window, wParam, lParam);
    } else {
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    if (IsMessageHandled()) return TRUE;
    return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
}

LRESULT CVxPaintedElement::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    CVxWindow::ProcessMessage(window, WM_NCCALCSIZE, wParam, lParam, result);
    SetMessageHandled(TRUE);
    return result;
}

HRESULT CVxSkinnedElement::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "skin") return E_FAIL;
    m_skin = value;
    return S_OK;
}

LRESULT CVxSkinnedElement::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    return VxMeasureBySkin(*this, window, wParam, lParam, Skin());
}
