/*
 * Keeps a real child window in step with the element that stands for it. Messages enter through
 * ProcessMessage: a placement runs OnRealWndPosChanged, which moves the child and reports the new
 * rectangle to the host, while show and destroy messages show or hide the child. Reports and
 * queries run host code that may delete the element, so its handle is copied beforehand and tested
 * with Alive before members are used again. CVxRealWnd2 and CVxRealWndEx act first on the messages
 * they care about and leave the others to CVxRealWnd.
 */
#include "vx_real_wnd.h"

#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_kit_send.h"
#include "vxwin/vx_notify.h"
#include "vxwin/vx_window_registry.h"

namespace {

// Shows a window again after a move: frame recomputed, place and z-order kept.
const UINT kReshowFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

// The record lives on this stack frame, so the receiver may use the pointer only while the call
// runs.
void SendMoved(HWND host, UINT_PTR idFrom, UINT id, const RECT& rect) {
    if (!host || !IsWindow(host)) return;
    VxRealWndNotify notify = {};
    notify.header.hwndFrom = host;
    notify.header.idFrom = idFrom;
    notify.header.code = NM_VX_REALWND_MOVED;
    notify.id = id;
    notify.rect = rect;
    VxSendKitMessage(host, WM_NOTIFY, idFrom, reinterpret_cast<LPARAM>(&notify));
}

// The window class's code, run by a report or a query, may delete the element.
bool Alive(DWORD element) { return VxWindowRegistry::Instance().GetWindow(element) != NULL; }

}  // namespace

HWND CVxRealWnd::GetRealWindow() const {
    // GetDlgItem with 0 would answer any child that has no id either.
    HWND host = GetContainer();
    return host && GetCmdID() != 0 ? GetDlgItem(host, GetCmdID()) : NULL;
}

// Does nothing while no window with the element's id exists, so it may be called before the
// application has made one.
void CVxRealWnd::ShowRealWindow(BOOL show) {
    HWND real = GetRealWindow();
    if (!real) return;
    // A window made after its element was placed has a place of its own
    // until the element moves: it takes the element's now.
    RECT rect, now;
    GetRect(&rect);
    GetWindowRect(real, &now);
    // GetWindowRect answers screen coordinates; both corners are turned into those of the parent
    // before comparing. With the parent's client origin at (300,200), a window at
    // (310,220)-(410,270) becomes (10,20)-(110,70), and an element with that rectangle causes no
    // move.
    MapWindowPoints(NULL, ::GetParent(real), reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&rect, &now))
        SetWindowPos(real, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ShowWindow(real, show ? SW_SHOW : SW_HIDE);
}

// Compares the element's rectangle before and after the base class has placed it. An unchanged
// rectangle ends here, with neither a move nor a report.
CVxRealWnd::Placement CVxRealWnd::OnRealWndPosChanged(WINDOWPOS* position) {
    RECT before;
    GetRect(&before);
    OnWindowPosChanged(position);
    RECT rect;
    GetRect(&rect);
    if (EqualRect(&before, &rect)) return kRectKept;

    HWND real = GetRealWindow();
    if (real) {
        // Without SWP_NOZORDER the window is also raised above its siblings. SWP_NOREDRAW holds
        // painting back until the reshow below.
        SetWindowPos(real, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOREDRAW);
    }
    HWND host = GetContainer();
    // Taken before the report, because afterwards GetHandle might be called on a deleted element.
    const DWORD self = GetHandle();
    SendMoved(host, static_cast<UINT_PTR>(GetDlgCtrlID(host)), static_cast<UINT>(GetCmdID()), rect);
    // The real window is shown again whatever became of the element.
    if (real && IsWindow(real) && IsWindowVisible(real)) {
        // Only a window that is still visible gets here: kReshowFlags contains SWP_SHOWWINDOW and
        // would bring up a hidden one.
        InvalidateRect(real, NULL, TRUE);
        SetWindowPos(real, NULL, 0, 0, 0, 0, kReshowFlags);
    }
    return Alive(self) ? kRectMoved : kElementGone;
}

void CVxRealWnd::OnRealWndShow(BOOL show) {
    OnShowWindow(show);
    // A page inside a hidden container stays hidden until the container shows.
    if (show && !IsVisible(TRUE)) return;
    ShowRealWindow(show);
}

void CVxRealWnd::OnRealWndDestroy() {
    // The window is the application's: it is hidden, never destroyed here.
    HWND real = GetRealWindow();
    if (real && IsWindow(real)) ShowWindow(real, SW_HIDE);
}

// The handled flag is set before each handler runs, so that clearing it later passes the message
// on to CVxWindow. WM_PAINT draws nothing for the element, as the real window paints itself.
BOOL CVxRealWnd::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const DWORD self = GetHandle();
    switch (message) {
    case WM_PAINT:
        SetMessageHandled(TRUE);
        break;
    case WM_DESTROY:
        SetMessageHandled(TRUE);
        OnRealWndDestroy();
        break;
    case WM_WINDOWPOSCHANGED:
        SetMessageHandled(TRUE);
        OnRealWndPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_SHOWWINDOW:
        SetMessageHandled(TRUE);
        OnRealWndShow(static_cast<BOOL>(wParam));
        break;
    default:
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    result = 0;
    // Alive comes first: it needs only the copied handle, while IsMessageHandled needs the element
    // itself.
    if (!Alive(self) || IsMessageHandled()) return TRUE;
    return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
}

// The real window paints inside SendMessageW, before this returns. Its procedure may delete the
// element on the way, hence the test before the handled flag is read.
BOOL CVxRealWnd2::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_PAINT) {
        const DWORD self = GetHandle();
        SetMessageHandled(TRUE);
        if (HWND real = GetRealWindow()) SendMessageW(real, WM_PAINT, 0, 0);
        result = 0;
        if (!Alive(self) || IsMessageHandled()) return TRUE;
    }
    return CVxRealWnd::ProcessMessage(window, message, wParam, lParam, result);
}

// The popup may already have been destroyed by others, so the handle is tested before use.
CVxRealWndEx::~CVxRealWndEx() {
    if (HasLivePopup()) DestroyWindow(m_popup);
}

// Asks the host anew at every call, so a host that changes its mode is followed from the next
// message on.
BOOL CVxRealWndEx::IsHostLayered() const {
    HWND host = GetContainer();
    return host && IsWindow(host) && VxSendKitMessage(host, WM_VX_QUERY_LAYERED, 0, 0) != 0;
}

void CVxRealWndEx::MovePopup(int x, int y, int width, int height) {
    SetWindowPos(m_popup, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// In a host that is not layered, the three cases clear the handled flag and fall through to
// CVxRealWnd, which then treats the element as a plain "realwnd". Only a layered host gets the
// popup handling.
BOOL CVxRealWndEx::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const DWORD self = GetHandle();
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        SetMessageHandled(TRUE);
        HWND host = GetContainer();
        if (!host) break;  // not yet in a host: nothing to place
        if (!IsHostLayered()) {
            SetMessageHandled(FALSE);
            break;
        }
        // The layered query ran host code, so the host is tested again. A kept rectangle needs no
        // popup move, and a gone element must not be touched.
        if (!IsWindow(host) || OnRealWndPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)) != kRectMoved) break;
        RECT rect;
        GetRect(&rect);
        if (HasLivePopup()) {
            HWND topLevel = NULL;
            VxSendKitMessage(host, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&topLevel));
            if (!Alive(self)) break;
            POINT corner = {rect.left, rect.top};
            // The popup is placed in screen coordinates. An element at (40,60) in a window whose
            // client area starts at (500,300) puts it at (540,360).
            if (topLevel) ClientToScreen(topLevel, &corner);
            MovePopup(corner.x, corner.y, rect.right - rect.left, rect.bottom - rect.top);
        }
        // A second report of the same move, after the one from OnRealWndPosChanged; -1 tells the
        // two apart. It is sent even when there is no popup.
        SendMoved(host, static_cast<UINT_PTR>(-1), static_cast<UINT>(GetCmdID()), rect);
        if (Alive(self) && HasLivePopup() && IsWindowVisible(m_popup)) SetWindowPos(m_popup, NULL, 0, 0, 0, 0, kReshowFlags);
        break;
    }
    case WM_SHOWWINDOW:
        SetMessageHandled(TRUE);
        if (!IsHostLayered()) {
            SetMessageHandled(FALSE);
            break;
        }
        // Calls the element's own show handler, not OnRealWndShow: in a layered host only the
        // popup is shown or hidden here.
        OnShowWindow(static_cast<BOOL>(wParam));
        if (!HasLivePopup()) break;
        if (!wParam) {
            ShowWindow(m_popup, SW_HIDE);
        } else if (IsVisible(TRUE)) {
            SetWindowPos(m_popup, NULL, 0, 0, 0, 0, kReshowFlags);
        }
        break;
    case WM_DESTROY:
        SetMessageHandled(TRUE);
        if (!IsHostLayered()) {
            SetMessageHandled(FALSE);
            break;
        }
        if (HasLivePopup()) {
            ShowWindow(m_popup, SW_HIDE);
            DestroyWindow(m_popup);
        }
        // Forgotten at once, so that the destructor finds no popup to destroy a second time.
        m_popup = NULL;
        break;
    default:
        return CVxRealWnd::ProcessMessage(window, message, wParam, lParam, result);
    }
    if (!Alive(self) || IsMessageHandled()) {
        result = 0;
        return TRUE;
    }
    return CVxRealWnd::ProcessMessage(window, message, wParam, lParam, result);
}

void CVxRealWndEx::OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!HasLivePopup()) return;
    RECT rect;
    GetRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (message == WM_MOVE) {
        // The casts to short keep the sign on screens left of or above the primary one: 0xFFF6
        // becomes -10, not 65526.
        MovePopup(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), width, height);
    } else if (message == WM_SHOWWINDOW) {
        // Goes through the element's own WM_SHOWWINDOW case, and asks for a show only when the
        // element itself is visible.
        SendElementMessage(WM_SHOWWINDOW, wParam && IsVisible(FALSE), 0);
    } else if (message == WM_WINDOWPOSCHANGED) {
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position) MovePopup(rect.left + position->x, rect.top + position->y, width, height);
    }
}
