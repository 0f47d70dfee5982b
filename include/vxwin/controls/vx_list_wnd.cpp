/*
 * Stacks rows from top to bottom in the list's own coordinates and scrolls by moving them.
 * Relayout measures the rows, fits the scroll bar and passes its position to PlaceRows; a wheel
 * turn or thumb drag goes straight to PlaceRows with the change. Rows and bar have a hidden
 * message window as their container, so what they send arrives in OnWindowMessage, which turns
 * repaint requests into the host's coordinates and passes other notifications on. Mouse handlers
 * send events to the host, whose code may delete rows or the list, so they keep handles and
 * resolve them again after such calls.
 */
#include "vx_list_wnd.h"

#include <algorithm>
#include <cstdlib>

#include "tinyxml.h"
#include "vx_list_support.h"
#include "vx_sent_only_guard.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_kit_send.h"
#include "vxwin/vx_memory_dc.h"

using vxlist::Alive;
using vxlist::Enabled;
using vxlist::Resolve;

namespace {

// Put into a row's placement flags by PlaceRows when the caller has not asked for the rows to be
// laid out again.
const UINT kMoveOnly = 0x200;
// The wheel delta that Windows reports for one notch.
const int kWheelNotch = 120;
const int kPixelsPerNotch = 65;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// A click on the bar arrives as RowClick (23) and leaves as BarClick (1). A number that is not a
// row event passes through unchanged.
int VxBarEventOf(int rowEvent) {
    switch (rowEvent) {
    case RowHover:
        return BarHover;
    case RowLButtonDown:
        return BarLButtonDown;
    case RowClick:
        return BarClick;
    case RowRButtonDown:
        return BarRButtonDown;
    case RowRButtonUp:
        return BarRButtonUp;
    case RowLeave:
        return BarLeave;
    case RowDoubleClick:
        return BarDoubleClick;
    default:
        return rowEvent;
    }
}

CVxListWnd::CVxListWnd()
    : m_updateRegion(NULL),
      m_wheelStep(0),
      m_contentHeight(0),
      m_smoothScroll(),
      m_content(),
      m_externLine(1),
      m_barClass("listscrollbar"),
      m_lastClicked(0),
      m_scrollBar(NULL),
      m_layouts(0) {
    m_messageWindow.Create(NULL, NULL, L"vxmsgwnd");
    if (HWND window = m_messageWindow.m_hWnd) {
        ShowWindow(window, SW_HIDE);
        vxlist::GuardSentOnly(window);
        // The list becomes the sink only once the window is hidden and guarded. If the window
        // could not be created, all of this is skipped and the list has no message window.
        m_messageWindow.SetMsgSink(this);
    }
}

CVxListWnd::~CVxListWnd() {
    // The rows go first, while nothing they send can reach a half-destroyed list.
    m_messageWindow.SetMsgSink(NULL);
    DestroyRows();
    delete m_scrollBar;
    m_scrollBar = NULL;
    // The window goes last because the rows and the bar use it as their container. It may already
    // be gone by now, so it is tested before it is destroyed.
    if (HWND window = m_messageWindow.m_hWnd) {
        vxlist::UnguardSentOnly(window);
        if (IsWindow(window)) m_messageWindow.DestroyWindow();
    }
}

// ProcessMessage has no case for WM_DESTROY, so the message goes on to the base dialog. An empty
// list sends nothing.
void CVxListWnd::DestroyRows() {
    if (!m_children.empty()) SendElementMessage(WM_DESTROY, 0, 0);
}

HWND CVxListWnd::GetMessageWindow() const { return m_messageWindow.m_hWnd; }

BOOL CVxListWnd::Load(const TiXmlElement* element) {
    const BOOL loaded = CVxDialog::Load(element);
    // The bar is made after the base has loaded the element, so that a "scrollclass" given there
    // is already in m_barClass.
    CreateScrollBar();
    return loaded;
}

// The list's own attributes are stored and take effect at the next layout, bar creation or wheel
// turn. They answer S_FALSE, which still passes SUCCEEDED; E_FAIL marks a name nobody knew.
HRESULT CVxListWnd::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxDialog::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "scrollclass") {
        m_barClass = value;
    } else if (name == "externline") {
        m_externLine = DecimalToInt(value);
    } else if (name == "wheelmove") {
        m_wheelStep = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_FALSE;
}

LPCWSTR CVxListWnd::GetToolTipText() {
    if (CVxWindow* hovered = Resolve(m_hovered)) return hovered->GetToolTipText();
    return CVxDialog::GetToolTipText();
}

// The hovered element chooses the cursor. With nothing hovered, or over a disabled or deleted
// element, it is the arrow.
void CVxListWnd::OnSetCursor() {
    CVxWindow* hovered = Resolve(m_hovered);
    if (Enabled(hovered)) {
        hovered->OnSetCursor();
    } else {
        SetCursor(LoadCursorW(NULL, IDC_ARROW));
    }
}

void CVxListWnd::SetContainer(HWND host) { CVxWindow::SetContainer(host); }

DWORD CVxListWnd::HitTest(int x, int y, BOOL flag) { return CVxWindow::HitTest(x, y, flag); }

// Rows are not found by command id, whatever id is asked for; GetItem reaches them by index.
CVxWindow* CVxListWnd::FindChildByCmdID(UINT) { return NULL; }

// One row's new height moves all the rows below it, so the whole stack is placed again instead of
// the one child.
void CVxListWnd::RepositionChild(CVxWindow*) { Relayout(FALSE); }

void CVxListWnd::DrawBackground(HDC dc) {
    vxlist::AtOwnOrigin(*this, [this, dc]() { CVxDialog::DrawBackground(dc); });
}

// The general factory is tried first and the row class second, so the result may be null or
// something other than a row. Callers check the type and delete what they cannot use.
CVxWindow* CVxListWnd::CreateChildByTag(const char* tag) {
    if (CVxWindow* child = CreateChild(tag)) return child;
    CVxListItem* row = CVxListItem::CreateIfTag(tag);
    if (row) row->SetControlCreator(GetControlCreator());
    return row;
}

void CVxListWnd::CreateScrollBar() {
    delete m_scrollBar;
    // Cleared at once, because the lines below may return without a new bar, and the old pointer
    // would then be deleted again later.
    m_scrollBar = NULL;
    CVxWindow* bar = CreateChildByTag(m_barClass);
    if (!bar) return;
    bar->SetParentHandle(GetHandle());
    CVxWindowScollBar* scrollBar = dynamic_cast<CVxWindowScollBar*>(bar);
    // A "scrollclass" that names some other kind of element leaves the list without a bar. It
    // still shows its rows, but the scroll methods then return without doing anything.
    if (!scrollBar) {
        delete bar;
        return;
    }
    m_scrollBar = scrollBar;
    m_scrollBar->SetContainer(GetMessageWindow());
}

BOOL CVxListWnd::LoadChildren(const TiXmlElement* first) {
    // Loading replaces the rows already there instead of adding to them.
    SendElementMessage(WM_DESTROY, 0, 0);
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        CVxWindow* child = CreateChildByTag(element->Value());
        CVxListItem* row = dynamic_cast<CVxListItem*>(child);
        if (!row) {
            delete child;
            continue;
        }
        // Parent and container are set before Load, so the row can already reach the list while it
        // reads its element. The rows are not placed here; that takes a later Relayout.
        row->SetParentHandle(GetHandle());
        row->SetContainer(GetMessageWindow());
        row->Load(element);
        m_children.push_back(row);
    }
    return TRUE;
}

// Takes ownership of the row and returns its index, or -1 if it is refused, in which case the
// caller keeps it. In a list of 3, index 1 inserts before the second row, while -1 or 3 appends
// and returns 3. Pass FALSE for relayout while adding many rows, then lay out once.
int CVxListWnd::InsertItem(CVxListItem* item, int index, BOOL relayout) {
    // A row with a parent is owned already (by this list or another one):
    // taking it too would delete it twice.
    if (!item || item->GetParentHandle() != 0) return -1;
    item->SetParentHandle(GetHandle());
    item->SetContainer(GetMessageWindow());
    item->SetControlCreator(GetControlCreator());
    const int count = static_cast<int>(m_children.size());
    int result;
    if (index >= 0 && index < count) {
        m_children.insert(m_children.begin() + index, item);
        result = index;
    } else {
        m_children.push_back(item);
        result = count;
    }
    if (relayout) Relayout(TRUE);
    return result;
}

CVxWindow* CVxListWnd::GetItem(int index) {
    if (index < 0 || index >= GetItemCount()) return NULL;
    return m_children[static_cast<size_t>(index)];
}

int CVxListWnd::GetItemCount() { return static_cast<int>(m_children.size()); }

void CVxListWnd::DeleteAllItems() {
    SendElementMessage(WM_DESTROY, 0, 0);
    // Fits the bar's range to what is left and asks for a repaint.
    Relayout(FALSE);
}

// order[i] is the present index of the row that moves to place i: {2, 0, 1} turns A B C into C A
// B. The caller has to lay the list out afterwards, since the rows keep their old rectangles.
BOOL CVxListWnd::ReorderItems(const std::vector<int>& order) {
    const size_t count = m_children.size();
    if (order.size() != count) return FALSE;
    std::vector<bool> seen(count, false);
    for (size_t i = 0; i < count; ++i) {
        const int from = order[i];
        // With the right count, no index out of range and none used twice, the order must be a
        // full permutation, so no row is lost or owned twice. The rows are untouched until the
        // whole order has passed.
        if (from < 0 || static_cast<size_t>(from) >= count || seen[static_cast<size_t>(from)]) return FALSE;
        seen[static_cast<size_t>(from)] = true;
    }
    std::vector<CVxWindow*> reordered(count);
    for (size_t i = 0; i < count; ++i) reordered[i] = m_children[static_cast<size_t>(order[i])];
    m_children.swap(reordered);
    return TRUE;
}

// Gives -1 for handle 0, for the bar and for a child inside a row, since just the rows themselves
// are searched.
int CVxListWnd::IndexOfRow(DWORD handle) const {
    if (!handle) return -1;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i] && m_children[i]->GetHandle() == handle) return static_cast<int>(i);
    }
    return -1;
}

// Only the height is summed; the width stays 0, because rows take their width from the list.
SIZE CVxListWnd::GetContentSize() {
    SIZE content = {0, 0};
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]) continue;
        SIZE row = {0, 0};
        m_children[i]->SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&row));
        content.cy += row.cy;
    }
    return content;
}

// The order matters. The bar's placement fixes its track, SetRange needs the track to size the
// thumb and may lower the position, and only then is the position read. SetRange also shows or
// hides the bar, which decides the rows' width below.
void CVxListWnd::Relayout(BOOL relayoutRows) {
    ++m_layouts;
    const RECT extent = vxlist::Extent(*this);
    int barWidth = 0;
    if (m_scrollBar) {
        SIZE size = {0, 0};
        m_scrollBar->SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&size));
        barWidth = size.cx;
    }
    m_contentHeight = GetContentSize().cy;
    int pos = 0;
    if (m_scrollBar) {
        WINDOWPOS placement = {};
        // In a list 200 wide, a bar of 11 starts at x 189.
        placement.x = extent.right - barWidth;
        placement.cx = barWidth;
        placement.cy = extent.bottom;
        m_scrollBar->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&placement));
        m_scrollBar->SetRange(extent.bottom, m_contentHeight);
        pos = m_scrollBar->GetPos();
    }
    const RECT content = {0, 0, extent.right, m_contentHeight};
    m_content = content;
    // With "externline" at 0 the rows end where a visible bar begins, at 189 in that example.
    // Otherwise they keep the full width and the bar lies over them.
    if (!m_externLine && m_scrollBar && !(m_scrollBar->GetState() & VX_STATE_HIDDEN)) m_content.right -= barWidth;
    // m_content has just been reset to start at 0, so here the offset is the whole scroll position
    // and not a change.
    PlaceRows(-pos, relayoutRows);
}

// Moves the content by offset from where it stands now and places the rows from its top down. A
// negative offset moves the rows up.
void CVxListWnd::PlaceRows(int offset, BOOL relayoutRows) {
    OffsetRect(&m_content, 0, offset);
    const int lowest = m_scrollBar ? -m_scrollBar->GetMaxPos() : 0;
    // Keeps the content from rising past its last position: with a maximum of 700, a top of -690
    // moved by -33 would be at -723 and is put back to -700.
    if (m_content.top < lowest) OffsetRect(&m_content, 0, lowest - m_content.top);

    const int viewHeight = vxlist::Extent(*this).bottom;
    WINDOWPOS placement = {};
    placement.x = m_content.left;
    placement.cx = m_content.right - m_content.left;
    placement.flags = relayoutRows ? 0 : kMoveOnly;
    int y = m_content.top;
    for (size_t i = 0; i < m_children.size(); ++i) {
        CVxWindow* row = m_children[i];
        if (!row) continue;
        SIZE size = {0, 0};
        row->SendElementMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&size));
        const int height = size.cy;
        // Both edges count: a row ending exactly at the top is still in view.
        const BOOL inView = y + height >= 0 && y <= viewHeight;
        // The view flag is set before the placement is sent, because a row lays out its children
        // only when it is in view. An element of another class gets the same flag as an attribute.
        if (CVxListItem* item = dynamic_cast<CVxListItem*>(row)) {
            item->SetInView(inView);
        } else {
            row->SetAttribute("viewvisible", inView ? "1" : "0", TRUE);
        }
        placement.y = y;
        placement.cy = height;
        row->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&placement));
        y += height;
    }
    // One repaint request covers all the rows moved above.
    NotifyInvalidate();
}

void CVxListWnd::ScrollToY(int y, BOOL relayout) {
    if (!m_scrollBar) return;
    // y is in list coordinates, so taking off the content's top gives the distance from the start
    // of the content: y 50 with the top at -100 is position 150. Near the end the maximum limits
    // it.
    const int pos = Clamp(y - m_content.top, 0, m_scrollBar->GetMaxPos());
    if (pos == m_scrollBar->GetPos()) return;
    m_scrollBar->SetPos(pos);
    if (relayout) Relayout(FALSE);
}

// A positive delta moves the content down, towards its start: position 100 with delta 30 becomes
// 70.
void CVxListWnd::ScrollBy(int delta) {
    if (!m_scrollBar) return;
    m_scrollBar->SetPos(Clamp(m_scrollBar->GetPos() - delta, 0, m_scrollBar->GetMaxPos()));
    Relayout(FALSE);
}

// The bar ignores a position out of range, whereas ScrollToY and ScrollBy clamp it; the layout
// runs in either case.
void CVxListWnd::SetScrollPos(int pos, BOOL relayout) {
    if (!m_scrollBar) return;
    m_scrollBar->SetPos(pos);
    if (relayout) Relayout(FALSE);
}

// Brings the row's top edge to the top of the view, or as near as the end of the content allows.
// It reads the row's present rectangle, so the rows must have been placed first.
BOOL CVxListWnd::ScrollToItem(int index) {
    CVxWindow* row = GetItem(index);
    if (!row) return FALSE;
    RECT rect;
    row->GetRect(&rect);
    ScrollToY(rect.top, TRUE);
    return TRUE;
}

// The wheel is the one message acted on here; the others are dropped, with the same TRUE.
BOOL CVxListWnd::ForwardMessage(int, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEWHEEL) SendElementMessage(message, wParam, lParam);
    return TRUE;
}

LRESULT CVxListWnd::OnMouseWheel(WPARAM wParam) {
    if (!m_scrollBar || !m_scrollBar->IsVisible(FALSE)) return 0;
    // HIWORD is unsigned, so the cast is needed to get the negative delta of a turn towards the
    // user.
    const int delta = static_cast<short>(HIWORD(wParam));
    // "wheelmove" is a fixed distance per message, whatever the delta. Without it a delta of 240
    // or -240 is two notches, 130 pixels; the sign is used below.
    const int step = m_wheelStep ? m_wheelStep : (abs(delta) / kWheelNotch) * kPixelsPerNotch;
    const int pos = m_scrollBar->GetPos();
    // Towards the user (delta <= 0) the content goes up by the step; a step
    // of its own may be negative or huge, and the position stays in range.
    const long long wanted = delta <= 0 ? static_cast<long long>(pos) + step : static_cast<long long>(pos) - step;
    const int target =
        static_cast<int>(std::min(std::max(wanted, 0LL), static_cast<long long>(m_scrollBar->GetMaxPos())));
    if (target == pos) return 0;
    m_scrollBar->SetPos(target);
    // Going from position 100 to 165 passes -65, so the rows move up. No row has changed its
    // height, so the full Relayout is not needed.
    PlaceRows(pos - target, FALSE);
    return 1;
}

// The bar is asked first and the rows from last to first, the reverse of the painting order, so
// what lies on top is hit first. 0 means nothing was hit.
DWORD CVxListWnd::HitTestElement(int x, int y, BOOL flag) {
    if (m_scrollBar && m_scrollBar->IsVisible(FALSE)) {
        if (const DWORD hit = m_scrollBar->HitTest(x, y, flag)) return hit;
    }
    for (size_t i = m_children.size(); i-- > 0;) {
        CVxWindow* row = m_children[i];
        if (!row || (row->GetState() & VX_STATE_HIDDEN) || row->IsTransparent()) continue;
        if (const DWORD hit = row->HitTest(x, y, flag)) return hit;
    }
    return 0;
}

bool CVxListWnd::IsBar(CVxWindow* element) const {
    return element->IsClass(m_scrollBar ? m_scrollBar->GetTagName() : CVxWindowScollBar::StaticTagName()) != FALSE;
}

void CVxListWnd::ModifyElementState(CVxWindow* element, DWORD add, DWORD remove) {
    const DWORD self = GetHandle(), handle = element->GetHandle();
    element->ModifyState(add, remove);
    // The state change may have run code that deleted the list or the element, so both are looked
    // up again before the redraw.
    if (!Alive(self) || !(element = Resolve(handle))) return;
    if (element->NeedRedrawWhenStateChange()) RedrawElement(element, TRUE);
}

LRESULT CVxListWnd::SendToHost(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND host = GetContainer();
    if (!host || !IsWindow(host)) return 0;
    return VxSendKitMessage(host, message, wParam, lParam);
}

// The notification lies on the stack, which works because the host handles it before the send
// returns; a host that needs the texts later must copy them. A deleted element sends nothing.
LRESULT CVxListWnd::NotifyListEvent(DWORD handle, int rowEvent) {
    CVxWindow* element = Resolve(handle);
    if (!element) return 0;
    const bool bar = IsBar(element);
    VxListNotify notify = {};
    notify.hdr.hwndFrom = GetContainer();
    notify.hdr.idFrom = VX_HOST_NOTIFY_ID;
    notify.hdr.code = NM_VX_LIST_EVENT;
    notify.listId = GetCmdID();
    notify.event = bar ? VxBarEventOf(rowEvent) : rowEvent;
    // The index is looked up at the moment of sending, so it is right even after rows were
    // inserted or reordered.
    notify.itemIndex = bar ? -1 : IndexOfRow(handle);
    notify.listTag = GetTagName();
    notify.itemId = element->GetCmdID();
    notify.itemTag = element->GetTagName();
    return SendToHost(WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&notify));
}

// Turns an element's area into the host's coordinates. For a child of a row at (10, 5, 30, 25),
// with the row at (0, 40) and the list at (100, 200), the area becomes (10, 45, 30, 65) in the
// list and (110, 245, 130, 265) in the host.
void CVxListWnd::RedrawElementRect(CVxWindow* element, const RECT* rect, BOOL checkVisible) {
    if (!element || (checkVisible && !element->IsVisible(TRUE))) return;
    RECT area;
    // Rows and the bar already use list coordinates. They are redrawn whole, and a rect passed in
    // is not used.
    if (element == m_scrollBar || element->GetParentHandle() == GetHandle()) {
        element->GetRect(&area);
    } else {
        CVxWindow* row = element->GetParent();
        while (row && row->GetParentHandle() != GetHandle()) row = row->GetParent();
        if (!row) return;
        if (rect) {
            area = *rect;
        } else {
            element->GetRect(&area);
        }
        const RECT rowExtent = vxlist::Extent(*row);
        // Cutting to the row first keeps a child that sticks out of its row from repainting the
        // neighbours.
        if (!IntersectRect(&area, &area, &rowExtent)) return;
        RECT rowRect;
        row->GetRect(&rowRect);
        OffsetRect(&area, rowRect.left, rowRect.top);
    }
    const RECT listExtent = vxlist::Extent(*this);
    if (!IntersectRect(&area, &area, &listExtent)) return;
    RECT listRect;
    GetRect(&listRect);
    OffsetRect(&area, listRect.left, listRect.top);
    NotifyInvalidateRect(&area);
}

LRESULT CVxListWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
    // Only the kit's own sends on this thread are acted on; the window is
    // found by its title from anywhere, and these messages carry pointers.
    if (!vxlist::IsSendFromOwnThread(m_messageWindow.m_hWnd, message, wParam, lParam)) {
        *handled = FALSE;
        return 0;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header) {
            *handled = FALSE;
            return 0;
        }
        if (header->code == NM_VX_INVALIDATE) {
            const VxInvalidateNotify* invalidate = reinterpret_cast<const VxInvalidateNotify*>(lParam);
            // The sender's rectangle means nothing to the host, so the request is translated here
            // instead of being passed on.
            RedrawElementRect(Resolve(invalidate->element), &invalidate->rect, FALSE);
            return 0;
        }
        // Other notifications, such as a row's child events, go to the host unchanged, and its
        // answer goes back to the sender.
        return SendToHost(message, wParam, lParam);
    }
    if (message == WM_VX_UPDATE_TOOLTIP || message == WM_VX_GET_HOST_WND || message == WM_VX_QUERY_LAYERED)
        return SendToHost(message, wParam, lParam);
    *handled = FALSE;
    return 0;
}

BOOL CVxListWnd::RedrawRegion(HDC dc, HRGN region) {
    RECT rect;
    GetRect(&rect);
    if (region && !RectInRegion(region, &rect)) return FALSE;
    IVxWindowPaintHook* hook = GetPaintHook();
    // A hook that answers FALSE before the painting replaces it, and the list then counts as
    // drawn.
    if (hook && !hook->NotifyPaint(this, dc, &rect, TRUE)) return TRUE;
    if (region) {
        // The list works on its own copy, since the region belongs to the caller. It is there for
        // PaintList only during the WM_PAINT below and is freed straight after.
        m_updateRegion = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(m_updateRegion, region, NULL, RGN_COPY);
    }
    SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    if (m_updateRegion) {
        DeleteObject(m_updateRegion);
        m_updateRegion = NULL;
    }
    if (hook) hook->NotifyPaint(this, dc, &rect, FALSE);
    return TRUE;
}

// Draws everything into an off-screen bitmap and copies it back in one step, so half-drawn rows do
// not show. The bitmap's origin is the list's top-left corner, which lets the rows and the bar
// draw with their own rectangles.
void CVxListWnd::PaintList(HDC target) {
    RECT rect;
    GetRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!target || width < 1 || height < 1) return;

    CVxBitmap canvas;
    if (!canvas.Create(width, height)) return;
    VxMemoryDC dc(target, canvas.GetHandle());
    if (!dc.IsReady()) return;
    // What lies under the list shows through wherever the list draws nothing.
    BitBlt(dc, 0, 0, width, height, target, rect.left, rect.top, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    HRGN clip = CreateRectRgnIndirect(&rect);
    if (m_updateRegion) CombineRgn(clip, clip, m_updateRegion, RGN_AND);
    // The update region is in the host's coordinates and the bitmap starts at 0, so the clip is
    // moved: a list at (100, 200) shifts it by -100 and -200.
    OffsetRgn(clip, -rect.left, -rect.top);
    SelectClipRgn(dc, clip);

    DrawBackground(dc);
    for (size_t i = 0; i < m_children.size(); ++i) {
        CVxWindow* row = m_children[i];
        if (row && !(row->GetState() & VX_STATE_HIDDEN)) row->RedrawRegion(dc, clip);
    }
    // The bar comes last, because the rows may reach under it.
    if (m_scrollBar && !(m_scrollBar->GetState() & VX_STATE_HIDDEN)) m_scrollBar->RedrawRegion(dc, clip);

    SelectClipRgn(dc, NULL);
    // The whole bitmap can go back even when a small region was asked for: outside the clip it
    // still holds the pixels taken from the target.
    BitBlt(target, rect.left, rect.top, width, height, dc, 0, 0, SRCCOPY);
    DeleteObject(clip);
}

BOOL CVxListWnd::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Routed messages are taken first, so the cases below see only what the routing leaves.
    if (TakeRouted(*this, message, wParam, lParam, result)) return TRUE;
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        SetMessageHandled(TRUE);
        result = 0;
        RECT before;
        GetRect(&before);
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        RECT after;
        GetRect(&after);
        m_smoothScroll = VxTimerScrollState();
        // Rows are laid out again only if the size changed. A list that merely moved keeps its
        // rows where they are, since their coordinates start at the list's corner.
        const BOOL resized = (before.right - before.left) != (after.right - after.left) ||
                             (before.bottom - before.top) != (after.bottom - after.top);
        Relayout(resized);
        return TRUE;
    }
    case WM_PAINT:
        SetMessageHandled(TRUE);
        result = 0;
        PaintList(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_MOUSEWHEEL:
        SetMessageHandled(TRUE);
        result = OnMouseWheel(wParam);
        return TRUE;
    case WM_SETCURSOR:
        SetMessageHandled(TRUE);
        OnSetCursor();
        result = 1;
        return TRUE;
    case WM_VX_SCROLLBAR_MOVED:
        SetMessageHandled(TRUE);
        // The bar has already stored its new position, so the rows only have to follow: a change
        // of 10 moves them up by 10.
        if (const int change = static_cast<int>(wParam)) PlaceRows(-change, FALSE);
        result = 1;
        return TRUE;
    case WM_VX_SCROLLBAR_BUTTON:
        SetMessageHandled(TRUE);
        result = 1;
        return TRUE;
    case WM_VX_GET_ITEM_INDEX:
        SetMessageHandled(TRUE);
        // Lets a row ask for its index by handle; an unknown handle gives -1.
        result = IndexOfRow(static_cast<DWORD>(wParam));
        return TRUE;
    default:
        break;
    }
    return CVxDialog::ProcessMessage(window, message, wParam, lParam, result);
}

void CVxListWnd::ModifyTargetState(CVxWindow* target, DWORD add, DWORD remove) {
    ModifyElementState(target, add, remove);
}

// The element gets the move first, then the hover passes from the old element to the new one.
// After every call that can reach the host's code, the list and the element are checked before
// they are used again.
void CVxListWnd::RouteMouseMove(DWORD hit, WPARAM wParam, LPARAM point) {
    const DWORD self = GetHandle();
    CVxWindow* element = Resolve(hit);
    if (!element) {
        if (hit != m_hovered && LeaveHovered()) m_hovered = 0;
        return;
    }
    if (Enabled(element)) {
        element->SendElementMessage(WM_MOUSEMOVE, wParam, point);
        if (!Alive(self)) return;
    }
    if (hit == m_hovered || !LeaveHovered()) return;
    // A disabled row hears that it is hovered, but does not light up.
    m_hovered = hit;
    NotifyListEvent(hit, RowHover);
    if (!Alive(self) || !(element = Resolve(hit))) return;
    if (Enabled(element)) ModifyElementState(element, VX_STATE_HOVER, 0);
    if (!Alive(self) || !(element = Resolve(hit))) return;
    SendToHost(WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(element->GetToolTipText()), 0);
}

// The release goes to the element that was pressed, wherever the pointer is now, so a bar dragged
// from outside its own rectangle still ends its drag. It counts as a click only if the pointer is
// still over that element.
void CVxListWnd::RouteLButtonUp(DWORD hit, WPARAM wParam, LPARAM point) {
    const DWORD self = GetHandle();
    const DWORD pressed = m_pressed;
    // Cleared before any call goes out, so a handler that causes another release does not deal
    // with the same press twice.
    m_pressed = 0;
    CVxWindow* pressedElement = Resolve(pressed);
    if (!pressedElement) return;
    ModifyElementState(pressedElement, 0, VX_STATE_PUSHED);
    if (!Alive(self) || !(pressedElement = Resolve(pressed))) return;
    pressedElement->SendElementMessage(WM_LBUTTONUP, wParam, point);
    if (!Alive(self) || !(pressedElement = Resolve(pressed))) return;
    if (hit == pressed) {
        // Set before the event, since its handler may delete the list.
        m_lastClicked = hit;
        NotifyListEvent(pressed, RowClick);
        return;
    }
    // Released elsewhere, the pressed element is treated as left: it loses its hover look, hears
    // WM_MOUSELEAVE, and the host gets RowLeave.
    ModifyElementState(pressedElement, 0, VX_STATE_HOVER);
    if (!Alive(self)) return;
    if ((pressedElement = Resolve(pressed)) != NULL) pressedElement->SendElementMessage(WM_MOUSELEAVE, wParam, point);
    if (!Alive(self)) return;
    NotifyListEvent(pressed, RowLeave);
    // The handler may have changed the hovered element meanwhile, so it is cleared only if it is
    // still the pressed one.
    if (Alive(self) && m_hovered == pressed) m_hovered = 0;
}
