/*
 * Implements a list row that holds child windows and works in its own coordinates, with the origin
 * at the row's top-left. The list places the row by WM_WINDOWPOSCHANGED; children are laid out
 * then, or later if the row is out of view. Mouse input is routed to the child under the pointer,
 * tracked by handle in m_hovered and m_pressed, and reported to the host window as list events.
 * Messages can run code that destroys the row or a child, so the routing methods check Alive and
 * resolve handles again after sending.
 */
#include "vx_list_item.h"

#include <cstdlib>

#include "seams/shell_open.h"
#include "vx_list_notify.h"
#include "vx_list_support.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_kit_send.h"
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

// A new row owes its layout, so the first placement in view lays out the children even if it
// carries the move-only flag.
CVxListItem::CVxListItem()
    : m_height(0),
      m_layoutOwed(TRUE),
      m_inView(0) {}

HRESULT CVxListItem::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxDialog::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "height") {
        SetHeight(atoi(value), loading);
    } else if (name == "viewvisible") {
        // Setting this lays out nothing by itself; the next WM_WINDOWPOSCHANGED acts on it.
        m_inView = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

// Answers S_OK without storing anything: a row's place comes from its list.
HRESULT CVxListItem::SetPosAttribute(const CStringA&, BOOL) { return 0; }

// A negative or unchanged height is ignored. While loading, the layout is marked as owed but no
// reposition is requested.
void CVxListItem::SetHeight(int height, BOOL loading) {
    if (height < 0 || height == m_height) return;
    m_height = height;
    m_layoutOwed = TRUE;
    if (!loading) RequestReposition();
}

// Depends on m_hovered, so that field must be up to date before UpdateToolTip is called.
LPCWSTR CVxListItem::GetToolTipText() {
    if (CVxWindow* hovered = Resolve(m_hovered)) return hovered->GetToolTipText();
    return CVxDialog::GetToolTipText();
}

void CVxListItem::OnSetCursor() {
    CVxWindow* hovered = Resolve(m_hovered);
    if (Enabled(hovered)) {
        hovered->OnSetCursor();
    } else {
        SetCursor(LoadCursorW(NULL, IDC_ARROW));
    }
}

// Calls the plain window's test rather than the dialog's; children are searched separately in
// HitTestChild.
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

// A row extent of 0, 0, 200, 30 with margins 5 and 2 gives the anchor 5, 2, 195, 28. A child
// without pos is placed at 5, 2 and offered 190 by 26. With pos, its first two items set the
// corner, but the size offered is still the whole anchor.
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
    // Runs backwards because later children are painted over earlier ones, so the topmost gets the
    // hit. Hidden and transparent children are passed over.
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
    // region is in the same coordinates as the row's rectangle; null means no limit.
    if (region && !RectInRegion(region, &rect)) return FALSE;

    const int saved = SaveDC(dc);
    POINT origin = {0, 0};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, NULL);
    // The clip is set in device coordinates; the children test their own
    // rectangles against it in row coordinates.
    HRGN clip = CreateRectRgnIndirect(&rect);
    if (region) CombineRgn(clip, clip, region, RGN_AND);
    // With the origin at 5, 5 and the row at 10, 40, 110, 60 the clip becomes 15, 45, 115, 65 in
    // device coordinates. The second offset below turns that into 0, 0, 100, 20 for the children.
    OffsetRgn(clip, origin.x, origin.y);
    // GDI selects a copy of the region, so clip can be moved afterwards without changing the
    // selection, and is still ours to delete.
    ExtSelectClipRgn(dc, clip, RGN_AND);
    OffsetRgn(clip, -origin.x - rect.left, -origin.y - rect.top);

    DrawBackground(dc);
    const RECT extent = vxlist::Extent(*this);
    IVxWindowPaintHook* hook = GetPaintHook();
    // A hook that answers FALSE here suppresses the row's own painting and its children; the
    // background is already drawn. Otherwise it is called again after WM_PAINT and before the
    // children.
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
    // Messages taken by the routing do not reach the switch or the dialog.
    if (TakeRouted(*this, message, wParam, lParam, result)) return TRUE;
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        SetMessageHandled(TRUE);
        result = 0;
        const WINDOWPOS* placement = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!placement) return TRUE;
        const RECT rect = {placement->x, placement->y, placement->x + placement->cx, placement->y + placement->cy};
        SetRect(&rect);
        // The flag does not clear a layout still owed from before.
        if (!(placement->flags & kMoveOnly)) m_layoutOwed = TRUE;
        // Rows outside the view keep owing their layout until they scroll in.
        if (m_layoutOwed && m_inView) {
            // Cleared first, so that a height change made during the layout can mark it as owed
            // again.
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
        // The row does not scroll; the wheel goes on to the list with its parameters unchanged.
        if (CVxWindow* list = GetParent()) list->SendElementMessage(message, wParam, lParam);
        return TRUE;
    default:
        break;
    }
    return CVxDialog::ProcessMessage(window, message, wParam, lParam, result);
}

void CVxListItem::ModifyChildState(CVxWindow* child, DWORD add, DWORD remove) {
    // The handle is taken before ModifyState, since the pointer may no longer be valid after it.
    const DWORD handle = child->GetHandle();
    child->ModifyState(add, remove);
    if ((child = Resolve(handle)) != NULL && child->NeedRedrawWhenStateChange()) child->NotifyInvalidate();
}

void CVxListItem::ModifyTargetState(CVxWindow* target, DWORD add, DWORD remove) {
    ModifyChildState(target, add, remove);
}

// A child's events are numbered as the list's row events, 80 on.
void CVxListItem::NotifyTarget(DWORD target, int event) { NotifyRowEvent(target, event + (ChildHover - RowHover)); }

// Answers 0 without sending when the child is gone or has no id, or the host is no window. Without
// a list the event carries list id 0 and index -1. The host handles it before this returns, so
// callers must check that the row still exists.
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
    return VxSendKitMessage(host, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&notify));
}

void CVxListItem::UpdateToolTip() {
    HWND host = GetContainer();
    if (host && IsWindow(host))
        VxSendKitMessage(host, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(GetToolTipText()), 0);
}

// The order is: move to the child, hover event, leave the old child, light the new one, record it,
// update the tooltip. Any step that ends the row ends the routing.
void CVxListItem::RouteMouseMove(DWORD hit, WPARAM wParam, LPARAM point) {
    const DWORD self = GetHandle();
    CVxWindow* child = Resolve(hit);
    if (!child) {
        // Off all children there is nothing to do if none was hovered before.
        if (hit == m_hovered || !LeaveHovered()) return;
        m_hovered = 0;
        UpdateToolTip();
        return;
    }
    if (Enabled(child)) {
        child->SendElementMessage(WM_MOUSEMOVE, wParam, point);
        if (!Alive(self)) return;
    }
    // A child hears of the mouse at every move, the tooltip only changes with the child.
    NotifyRowEvent(hit, ChildHover);
    if (!Alive(self) || hit == m_hovered || !LeaveHovered()) return;
    // Leaving the old child may have destroyed this one, so the earlier pointer is not reused.
    child = Resolve(hit);
    if (Enabled(child)) ModifyChildState(child, VX_STATE_HOVER, 0);
    if (!Alive(self)) return;
    // A disabled child is recorded too, without the hover state, so its tooltip can show.
    m_hovered = hit;
    UpdateToolTip();
}

void CVxListItem::RouteLButtonUp(DWORD hit, WPARAM wParam, LPARAM point) {
    const DWORD self = GetHandle();
    const DWORD pressed = m_pressed;
    // Cleared before any message goes out, so code run by them no longer finds a pressed child.
    // The local copy serves the rest of the method.
    m_pressed = 0;
    CVxWindow* pressedChild = Resolve(pressed);
    if (!pressedChild) return;
    ModifyChildState(pressedChild, 0, VX_STATE_PUSHED);
    if (!Alive(self) || !(pressedChild = Resolve(pressed))) return;
    pressedChild->SendElementMessage(WM_LBUTTONUP, wParam, point);
    if (!Alive(self) || !(pressedChild = Resolve(pressed))) return;
    // A click needs press and release on the same child. A release elsewhere takes away the hover
    // state and sends the pressed child a leave message instead.
    if (hit == pressed) {
        // A link opens instead of reporting a click; only web addresses are
        // handed to the shell.
        const CString& link = pressedChild->GetLinkUrl();
        if (!link.IsEmpty()) {
            OpenLink(link, LINK_WEB);
        } else {
            NotifyRowEvent(pressed, ChildClick);
        }
        return;
    }
    ModifyChildState(pressedChild, 0, VX_STATE_HOVER);
    if (!Alive(self)) return;
    if ((pressedChild = Resolve(pressed)) != NULL) pressedChild->SendElementMessage(WM_MOUSELEAVE, wParam, point);
    // The hover may have moved on during the messages above; then the leave event is not sent from
    // here.
    if (!Alive(self) || m_hovered != pressed) return;
    // Also a child without id stops being the hovered one, so that it lights
    // up again when the pointer comes back.
    m_hovered = 0;
    NotifyRowEvent(pressed, ChildLeave);
}
