#include "vx_list_item.h"

#include <cstdlib>

#include "seams/shell_open.h"
#include "vx_list_notify.h"
#include "vx_list_support.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_wnd_pos.h"

using vxlist::Alive;
using vxlist::Enabled;
using vxlist::Resolve;

namespace {

// A placement flag of the list: the row only moves, its children keep
// their layout unless the row still owes one.
const UINT kMoveOnly = 0x200;
// The width a row answers when measured; the list gives rows its own width.
const int kMeasuredRowWidth = 20;

}  // namespace

CVxListItem::CVxListItem()
    : m_height(0),
      m_layoutOwed(TRUE),
      m_inView(0),
      m_hoveredChild(0),
      m_pressedChild(0),
      m_rightPressedChild(0),
      m_trackTarget(0) {}

HRESULT CVxListItem::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxDialog::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "height") {
        SetHeight(atoi(value), loading);
    } else if (name == "viewvisible") {
        m_inView = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CVxListItem::SetPosAttribute(const CStringA&, BOOL) { return 0; }

void CVxListItem::SetHeight(int height, BOOL loading) {
    if (height < 0 || height == m_height) return;
    m_height = height;
    m_layoutOwed = TRUE;
    if (!loading) RequestReposition();
}

LPCWSTR CVxListItem::GetToolTipText() {
    if (CVxWindow* hovered = Resolve(m_hoveredChild)) return hovered->GetToolTipText();
    return CVxDialog::GetToolTipText();
}

void CVxListItem::OnSetCursor() {
    CVxWindow* hovered = Resolve(m_hoveredChild);
    if (Enabled(hovered)) {
        hovered->OnSetCursor();
    } else {
        SetCursor(LoadCursorW(NULL, IDC_ARROW));
    }
}

DWORD CVxListItem::HitTest(int x, int y, BOOL flag) { return CVxWindow::HitTest(x, y, flag); }

void CVxListItem::DrawBackground(HDC dc) {
    vxlist::AtOwnOrigin(*this, [this, dc]() { CVxDialog::DrawBackground(dc); });
}

void CVxListItem::AddChild(CVxWindow* child) {
    if (!child) return;
    child->SetParentHandle(GetHandle());
    child->SetContainer(GetContainer());
    m_children.push_back(child);
}

void CVxListItem::RepositionChild(CVxWindow* child) {
    if (!child) return;
    // The dialog's placement, in the row's own coordinates.
    const RECT extent = vxlist::Extent(*this);
    const VxStyle* style = GetStyle();
    const RECT anchor = {extent.left + style->GetHorizontalMargin(), extent.top + style->GetVerticalMargin(),
                         extent.right - style->GetHorizontalMargin(), extent.bottom - style->GetVerticalMargin()};
    const int width = anchor.right - anchor.left;
    const int height = anchor.bottom - anchor.top;
    VxWndPos pos = {};
    child->GetPosData(&pos);
    WINDOWPOS placement = {};
    placement.x = pos.count ? ResolvePosItem(pos.items[0], anchor.left, width) : anchor.left;
    placement.y = pos.count ? ResolvePosItem(pos.items[1], anchor.top, height) : anchor.top;
    placement.cx = width;
    placement.cy = height;
    child->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&placement));
}

DWORD CVxListItem::HitTestChild(int x, int y, BOOL flag) {
    if (GetOnlyDrawChild()) return 0;
    for (size_t i = m_children.size(); i-- > 0;) {
        CVxWindow* child = m_children[i];
        if (!child || (child->GetState() & VX_STATE_HIDDEN) || child->IsTransparent()) continue;
        if (const DWORD hit = child->HitTest(x, y, flag)) return hit;
    }
    return 0;
}

BOOL CVxListItem::RedrawRegion(HDC dc, HRGN region) {
    RECT rect;
    GetRect(&rect);
    if (region && !RectInRegion(region, &rect)) return FALSE;

    const int saved = SaveDC(dc);
    POINT origin = {0, 0};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, NULL);
    // The clip is set in device coordinates; the children test their own
    // rectangles against it in row coordinates.
    HRGN clip = CreateRectRgnIndirect(&rect);
    if (region) CombineRgn(clip, clip, region, RGN_AND);
    OffsetRgn(clip, origin.x, origin.y);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    OffsetRgn(clip, -origin.x - rect.left, -origin.y - rect.top);

    DrawBackground(dc);
    const RECT extent = vxlist::Extent(*this);
    IVxWindowPaintHook* hook = GetPaintHook();
    if (!hook || hook->NotifyPaint(this, dc, &extent, TRUE)) {
        SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        if (hook) hook->NotifyPaint(this, dc, &extent, FALSE);
        VxTextDrawState textState;
        BeginDraw(dc, &textState);
        for (size_t i = 0; i < m_children.size(); ++i) {
            CVxWindow* child = m_children[i];
            if (child && !(child->GetState() & VX_STATE_HIDDEN)) child->RedrawRegion(dc, clip);
        }
        EndDraw(dc, &textState);
    }
    SetViewportOrgEx(dc, origin.x, origin.y, NULL);
    RestoreDC(dc, saved);
    DeleteObject(clip);
    return TRUE;
}

BOOL CVxListItem::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        SetMessageHandled(TRUE);
        result = 0;
        const WINDOWPOS* placement = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!placement) return TRUE;
        const RECT rect = {placement->x, placement->y, placement->x + placement->cx, placement->y + placement->cy};
        SetRect(&rect);
        if (!(placement->flags & kMoveOnly)) m_layoutOwed = TRUE;
        // Rows outside the view keep owing their layout until they scroll in.
        if (m_layoutOwed && m_inView) {
            m_layoutOwed = FALSE;
            RepositionChildren();
        }
        return TRUE;
    }
    case WM_NCCALCSIZE:
        SetMessageHandled(TRUE);
        result = 0;
        if (m_height < 0) m_height = 0;
        if (SIZE* size = reinterpret_cast<SIZE*>(lParam)) {
            size->cx = kMeasuredRowWidth;
            size->cy = m_height;
        }
        return TRUE;
    case WM_MOUSEWHEEL:
        SetMessageHandled(TRUE);
        result = 0;
        if (CVxWindow* list = GetParent()) list->SendElementMessage(message, wParam, lParam);
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // The handler may run the host's code, which may delete this row:
        // nothing of the row is touched after it.
        SetMessageHandled(TRUE);
        result = 0;
        OnChildMouse(message, wParam, lParam);
        return TRUE;
    default:
        break;
    }
    if (message == WM_VX_TRACK_POINT || message == WM_VX_TRACK_LEAVE || message == WM_VX_TRACK_END) {
        SetMessageHandled(TRUE);
        result = 0;
        OnChildTrack(message, wParam, lParam);
        return TRUE;
    }
    return CVxDialog::ProcessMessage(window, message, wParam, lParam, result);
}

void CVxListItem::ModifyChildState(CVxWindow* child, DWORD add, DWORD remove) {
    child->ModifyState(add, remove);
    if (child->NeedRedrawWhenStateChange()) child->NotifyInvalidate();
}

LRESULT CVxListItem::NotifyRowEvent(DWORD childHandle, int event) {
    CVxWindow* child = Resolve(childHandle);
    HWND host = GetContainer();
    if (!child || child->GetCmdID() == 0 || !host || !IsWindow(host)) return 0;
    CVxWindow* list = GetParent();
    VxListNotify notify = {};
    notify.hdr.hwndFrom = host;
    notify.hdr.idFrom = VX_HOST_NOTIFY_ID;
    notify.hdr.code = NM_VX_LIST_EVENT;
    notify.listId = list ? list->GetCmdID() : 0;
    notify.event = event;
    notify.itemIndex = list ? static_cast<int>(list->SendElementMessage(WM_VX_GET_ITEM_INDEX, GetHandle(), 0)) : -1;
    notify.listTag = list ? list->GetTagName() : NULL;
    notify.itemId = GetCmdID();
    notify.itemTag = GetTagName();
    notify.childId = child->GetCmdID();
    notify.childTag = child->GetTagName();
    return SendMessageW(host, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&notify));
}

void CVxListItem::UpdateToolTip() {
    HWND host = GetContainer();
    if (host && IsWindow(host))
        SendMessageW(host, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(GetToolTipText()), 0);
}

BOOL CVxListItem::LeaveHoveredChild() {
    const DWORD self = GetHandle();
    const DWORD hovered = m_hoveredChild;
    CVxWindow* child = Resolve(hovered);
    if (!Enabled(child)) return TRUE;
    ModifyChildState(child, 0, VX_STATE_HOVER);
    child->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    if (!Alive(self)) return FALSE;
    NotifyRowEvent(hovered, ChildLeave);
    return Alive(self);
}

void CVxListItem::OnChildMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD self = GetHandle();
    RECT rect;
    GetRect(&rect);
    POINT point = vxlist::PointOf(lParam);
    point.x -= rect.left;
    point.y -= rect.top;
    const LPARAM rowPoint = vxlist::PackPoint(point);

    if (message == WM_MOUSELEAVE) {
        const DWORD hovered = m_hoveredChild;
        const DWORD pressed = m_pressedChild;
        m_hoveredChild = 0;
        m_pressedChild = 0;
        m_rightPressedChild = 0;
        if (CVxWindow* child = Resolve(hovered)) {
            ModifyChildState(child, 0, VX_STATE_HOVER);
            child->SendElementMessage(WM_MOUSELEAVE, 0, 0);
            if (!Alive(self)) return;
        }
        CVxWindow* pressedChild = Resolve(pressed);
        if (pressedChild) ModifyChildState(pressedChild, 0, VX_STATE_PUSHED);
        NotifyRowEvent(pressedChild ? pressed : hovered, ChildLeave);
        return;
    }

    if (message == WM_MOUSEMOVE) {
        if (CVxWindow* pressed = Resolve(m_pressedChild)) {
            pressed->SendElementMessage(WM_MOUSEMOVE, wParam, rowPoint);
            return;
        }
    }
    const DWORD hit = HitTestChild(point.x, point.y, TRUE);
    CVxWindow* child = Resolve(hit);

    switch (message) {
    case WM_MOUSEMOVE:
        if (!child) {
            if (hit == m_hoveredChild) return;
            if (!LeaveHoveredChild()) return;
            m_hoveredChild = 0;
            UpdateToolTip();
            return;
        }
        if (Enabled(child)) {
            child->SendElementMessage(WM_MOUSEMOVE, wParam, rowPoint);
            if (!Alive(self)) return;
        }
        NotifyRowEvent(hit, ChildHover);
        if (!Alive(self) || hit == m_hoveredChild) return;
        if (!LeaveHoveredChild()) return;
        child = Resolve(hit);
        if (Enabled(child)) ModifyChildState(child, VX_STATE_HOVER, 0);
        m_hoveredChild = hit;
        UpdateToolTip();
        return;
    case WM_LBUTTONDOWN:
        if (!Enabled(child)) return;
        m_pressedChild = hit;
        ModifyChildState(child, VX_STATE_PUSHED, 0);
        child->SendElementMessage(WM_LBUTTONDOWN, wParam, rowPoint);
        if (Alive(self)) NotifyRowEvent(hit, ChildLButtonDown);
        return;
    case WM_LBUTTONUP: {
        const DWORD pressed = m_pressedChild;
        m_pressedChild = 0;
        CVxWindow* pressedChild = Resolve(pressed);
        if (!pressedChild) return;
        ModifyChildState(pressedChild, 0, VX_STATE_PUSHED);
        pressedChild->SendElementMessage(WM_LBUTTONUP, wParam, rowPoint);
        if (!Alive(self) || !(pressedChild = Resolve(pressed))) return;
        if (hit == pressed) {
            // A link opens instead of reporting a click; only web addresses
            // are handed to the shell.
            const CString& link = pressedChild->GetLinkUrl();
            if (!link.IsEmpty()) {
                OpenLink(link, LINK_WEB);
            } else {
                NotifyRowEvent(pressed, ChildClick);
            }
            return;
        }
        ModifyChildState(pressedChild, 0, VX_STATE_HOVER);
        pressedChild->SendElementMessage(WM_MOUSELEAVE, wParam, rowPoint);
        if (!Alive(self) || m_hoveredChild != pressed) return;
        // Also a child without id stops being the hovered one, so that it
        // lights up again when the pointer comes back.
        m_hoveredChild = 0;
        NotifyRowEvent(pressed, ChildLeave);
        return;
    }
    case WM_LBUTTONDBLCLK:
        if (!child) return;
        child->SendElementMessage(WM_LBUTTONDBLCLK, wParam, rowPoint);
        if (Alive(self)) NotifyRowEvent(hit, ChildDoubleClick);
        return;
    case WM_RBUTTONDOWN:
        if (!child) return;
        m_rightPressedChild = hit;
        child->SendElementMessage(WM_RBUTTONDOWN, wParam, rowPoint);
        if (Alive(self)) NotifyRowEvent(hit, ChildRButtonDown);
        return;
    case WM_RBUTTONUP: {
        const DWORD rightPressed = m_rightPressedChild;
        m_rightPressedChild = 0;
        if (!child || hit != rightPressed) return;
        child->SendElementMessage(WM_RBUTTONUP, wParam, rowPoint);
        if (Alive(self)) NotifyRowEvent(hit, ChildRButtonUp);
        return;
    }
    default:
        return;
    }
}

void CVxListItem::OnChildTrack(UINT message, WPARAM wParam, LPARAM lParam) {
    RECT rect;
    GetRect(&rect);
    POINT point = vxlist::PointOf(static_cast<LPARAM>(wParam));
    point.x -= rect.left;
    point.y -= rect.top;
    const DWORD target = m_trackTarget;
    if (message == WM_VX_TRACK_POINT) {
        const DWORD self = GetHandle();
        const DWORD hit = HitTestChild(point.x, point.y, TRUE);
        if (hit != target) {
            if (CVxWindow* old = Resolve(target)) old->SendElementMessage(WM_VX_TRACK_LEAVE, 0, 0);
            if (!Alive(self)) return;
        }
        m_trackTarget = hit;
        if (CVxWindow* element = Resolve(hit))
            element->SendElementMessage(WM_VX_TRACK_POINT, static_cast<WPARAM>(vxlist::PackPoint(point)), lParam);
        return;
    }
    m_trackTarget = 0;
    CVxWindow* element = Resolve(target);
    if (!element) return;
    if (message == WM_VX_TRACK_END) {
        element->SendElementMessage(WM_VX_TRACK_END, static_cast<WPARAM>(vxlist::PackPoint(point)), lParam);
    } else {
        element->SendElementMessage(WM_VX_TRACK_LEAVE, wParam, lParam);
    }
}
