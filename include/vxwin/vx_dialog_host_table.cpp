// The host's message table and its window geometry: the whole window is
// client area, with a 4-pixel sizing border of the host's own.
#include <windows.h>
#include <windowsx.h>

#include "vx_dialog_host.h"
#include "vx_dwm_loader.h"
#include "vx_host_post_guard.h"
#include "vx_kit_messages.h"
#include "vx_layer_layout.h"
#include "vx_notify.h"
#include "vx_window_registry.h"
#include "vx_windows_version.h"
#include "window_impl.h"

namespace {

const UINT kCompositionChanged = 0x031E;  // WM_DWMCOMPOSITIONCHANGED (Vista headers)
// Claims arrows, all other keys and characters, so a dialog manager above leaves them to this
// window instead of using them for navigation.
const LRESULT kDialogCodes = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;

// A numeric range: it takes in the wheel and the X buttons, but not WM_MOUSELEAVE or the
// non-client mouse messages, whose numbers lie outside it.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK; }

bool IsShadowMessage(UINT message) {
    switch (message) {
    case WM_DESTROY:
    case WM_MOVE:
    case WM_SIZE:
    case WM_PAINT:
    case WM_SHOWWINDOW:
    case WM_MOVING:
    case WM_EXITSIZEMOVE:
        return true;
    default:
        return message == WM_VX_SHADOW_REFRESH;
    }
}

int AbsInt(int value) { return value < 0 ? -value : value; }

}  // namespace

// One table entry: the flag is set before the handler, which may clear it to
// let the message go on; a kept flag ends the search with the result. A
// handler after which the window object is gone ends it too, as handled.
#define HOST_ENTRY(condition, handlerCall)                    \
    if (condition) {                                          \
        SetMsgHandled(TRUE);                                  \
        result = (handlerCall);                               \
        if (watch.Gone() || IsMsgHandled()) return TRUE;      \
    }

// A handler may send this window another message, which comes through here again and sets the same
// handled flag. Each call therefore puts back the value it found. Once the object is gone the flag
// is gone too, so TRUE is returned without touching it.
BOOL CVxDialogHost::ProcessHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    const BOOL outer = m_bMsgHandled;
    const BOOL taken = _ProcessHostTable(window, message, wParam, lParam, result);
    if (watch.Gone()) return TRUE;
    m_bMsgHandled = outer;
    return taken;
}

// Runs ahead of the table, so the shadow also hears the messages that an entry below ends.
void CVxDialogHost::_ShadowPreStep(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_shadowOn && IsShadowMessage(message)) m_shadow.OnOwnerMessage(HostWindow(), message, wParam, lParam);
}

// Runs the entries from top to bottom. TRUE means that result is the answer; FALSE leaves the
// message to the caller. Plain if blocks either end the search themselves or only observe the
// message and let it go on.
BOOL CVxDialogHost::_ProcessHostTable(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    _ShadowPreStep(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Element code run in here may delete the host, so the return follows at once and no
        // member is read after it.
        _OnNcDestroy(window);
        return FALSE;
    }
    if (IsMouseMessage(message)) _RelayToToolTip(message, wParam, lParam);

    // The shadow took it above.
    HOST_ENTRY(message == WM_VX_SHADOW_REFRESH, 0)
    HOST_ENTRY(message == WM_SIZE, (OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), 0))
    HOST_ENTRY(message == WM_PRINT, (_PaintToMemory(reinterpret_cast<HDC>(wParam), TRUE), 0))
    if (message == WM_PAINT) {
        SetMsgHandled(TRUE);
        PAINTSTRUCT paint;
        // BeginPaint validates the update region; without it the system would keep sending
        // WM_PAINT. EndPaint needs only the locals, not the host.
        HDC dc = BeginPaint(window, &paint);
        _PaintToMemory(dc, FALSE);
        EndPaint(window, &paint);
        result = 0;
        // The paint may have run element code, so both the object and its window are checked. The
        // flag is cleared before the call, so a paint caused by OnFirstPaintEnded does not call it
        // again.
        if (m_firstPaintPending && !watch.Gone() && HostWindow() == window) {
            m_firstPaintPending = FALSE;
            OnFirstPaintEnded();
        }
        return TRUE;
    }
    // Only the bitmap goes here. The elements stay, and OnSize makes a new bitmap when it finds
    // none.
    HOST_ENTRY(message == WM_DESTROY, (m_memory.Destroy(), 0))
    HOST_ENTRY(message == WM_ERASEBKGND, 1)
    HOST_ENTRY(message == WM_MOUSEMOVE, (OnMouseMove(wParam, lParam), 0))
    HOST_ENTRY(message == WM_MOUSELEAVE, (OnMouseLeave(), 0))
    HOST_ENTRY(message == WM_LBUTTONDOWN, (OnLButtonDown(wParam, lParam), 0))
    HOST_ENTRY(message == WM_RBUTTONDOWN, (OnRButtonDown(wParam, lParam), 0))
    HOST_ENTRY(message == WM_RBUTTONUP, (OnRButtonUp(wParam, lParam), 0))
    HOST_ENTRY(message == WM_LBUTTONUP, (OnLButtonUp(wParam, lParam), 0))
    HOST_ENTRY(message == WM_LBUTTONDBLCLK, (OnLButtonDblClk(wParam, lParam), 0))
    // Another window took the capture, or the system cancels the press (the
    // default procedure then lets the capture go).
    if ((message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != window && m_captured) ||
        message == WM_CANCELMODE) {
        // The message is not marked as handled and goes on down the table. With nothing pressed,
        // both handles are zero and no element is told anything.
        OnCaptureLost();
        if (watch.Gone()) return TRUE;
    }
    // FALSE from OnSetCursor ends the search too: as the answer to WM_SETCURSOR it lets the real
    // child window under the mouse go on and set its own.
    HOST_ENTRY(message == WM_SETCURSOR, OnSetCursor())
    HOST_ENTRY(message == WM_GETDLGCODE, kDialogCodes)
    if (message == WM_SETFOCUS) {
        // With no starting control this finds the first tab stop among the real child windows, and
        // the focus is passed on to it. The focus change can run foreign code, hence the check
        // after it.
        HWND first = GetNextDlgTabItem(window, NULL, FALSE);
        if (first) SetFocus(first);
        if (watch.Gone()) return TRUE;
    }
    HOST_ENTRY(message == WM_NCCALCSIZE, OnNcCalcSize(static_cast<BOOL>(wParam),
                                                      reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
    if (message == WM_WINDOWPOSCHANGING) OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    HOST_ENTRY(message == kCompositionChanged, (OnCompositionChanged(), 0))
    HOST_ENTRY(message == WM_GETMINMAXINFO, (OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)), 0))
    HOST_ENTRY(message == WM_ENTERSIZEMOVE, (OnEnterSizeMove(), 0))
    HOST_ENTRY(message == WM_EXITSIZEMOVE, (OnExitSizeMove(), 0))
    HOST_ENTRY(message == WM_COMMAND && LOWORD(wParam) == IDOK, (_SendItemNotify(NM_VX_CLICK, IDOK, ""), 0))
    HOST_ENTRY(message == WM_COMMAND && LOWORD(wParam) == IDCANCEL, (_SendItemNotify(NM_VX_CLICK, IDCANCEL, ""), 0))
    if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == NM_VX_INVALIDATE) {
        SetMsgHandled(TRUE);
        // The message ends here with 0 whether or not the request was accepted.
        OnInvalidateNotify(reinterpret_cast<const NMHDR*>(lParam));
        result = 0;
        return TRUE;
    }
    if (message == WM_SHOWWINDOW) {
        OnShowWindow(static_cast<BOOL>(wParam));
        if (watch.Gone()) return TRUE;
    }
    HOST_ENTRY(message == WM_MOUSEWHEEL, OnMouseWheel(wParam, lParam))
    HOST_ENTRY(message == WM_VX_UPDATE_TOOLTIP, (_UpdateToolTipText(reinterpret_cast<LPCWSTR>(wParam)), 0))
    if (message == WM_VX_GET_HOST_WND) {
        SetMsgHandled(TRUE);
        if (lParam) *reinterpret_cast<HWND*>(lParam) = window;
        result = 1;
        return TRUE;
    }
    HOST_ENTRY(message == WM_VX_QUERY_LAYERED, IsLayeredHost())
    HOST_ENTRY(message == WM_VX_TRACK_POINT, OnTrackPoint(wParam))
    HOST_ENTRY(message == WM_VX_TRACK_LEAVE || message == WM_VX_TRACK_END, OnTrackEnd(message, wParam, lParam))
    HOST_ENTRY(message == WM_MOVE, 1)
    // The default procedure turns the change into WM_SIZE and WM_MOVE.
    HOST_ENTRY(message == WM_WINDOWPOSCHANGED, (DefWindowProcW(window, message, 0, lParam), 0))
    if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        BOOL handled = TRUE;
        result = ATL::detail::ReflectNotification(window, message, wParam, lParam, handled);
        if (handled || watch.Gone()) return TRUE;
    }
    // Only records the border code; the message goes on for its real answer. A hit test precedes
    // the mouse message it belongs to, so OnMouseMove, OnLButtonDown and OnSetCursor find the code
    // for the current position.
    if (message == WM_NCHITTEST) OnNcHitTest(lParam);
    // TRUE lets the activation change proceed while keeping the default procedure from drawing a
    // caption. The WM_NCPAINT entry below likewise keeps it from drawing a frame.
    HOST_ENTRY(message == WM_NCACTIVATE, TRUE)
    HOST_ENTRY(message == WM_NCPAINT, 0)

    // Real child windows' notifications go back to them; the rest is the
    // default window procedure's.
    BOOL handled = TRUE;
    const LRESULT reflected = ATL::detail::ReflectNotification(window, message, wParam, lParam, handled);
    if (handled || watch.Gone()) {
        result = reflected;
        return TRUE;
    }
    return FALSE;
}

#undef HOST_ENTRY

// Brings the object back to a state in which it can serve another window. Members are reset first
// and element code runs last, working only from the local copies of the handles.
void CVxDialogHost::_OnNcDestroy(HWND window) {
    VxUnguardHostWindow(window);
    // The elements stay with the object: they are read after a modal loop
    // and placed again in the next window Create makes.
    const DWORD hovered = m_hoverElement, pushed = m_pushedElement, right = m_rightElement;
    m_hoverElement = m_pushedElement = m_rightElement = m_trackTarget = 0;
    _DropUpdateRegion();
    // The tooltip is owned by this window and is destroyed with it, so the handle is only
    // forgotten. With the flag below cleared, a late mouse message cannot create another one.
    m_tooltip = NULL;
    m_tooltipWanted = FALSE;
    m_trackingArmed = FALSE;
    m_captured = FALSE;
    m_borderHitCode = HTCLIENT;
    // The mouse of this window is over and pressed on nothing of the next
    // one: the elements it left hovered or pressed start out plain there.
    // Their code may run the window class's, which may delete the host:
    // nothing of it is touched from here on.
    if (CVxWindow* element = _ElementOf(pushed)) element->ModifyState(0, VX_STATE_PUSHED);
    // Each handle is looked up just before its use, so an element deleted by the code of an
    // earlier one is skipped.
    _CancelPresses(pushed, right);
    if (CVxWindow* element = _ElementOf(hovered)) element->ModifyState(0, VX_STATE_HOVER);
}

// Keeps the memory bitmap at the client size and lays the elements out again when that size
// changes. A minimised window keeps its bitmap and layout for the restore.
void CVxDialogHost::OnSize(UINT type, int, int) {
    if (type == SIZE_MINIMIZED) return;
    HWND window = HostWindow();
    if (type == SIZE_MAXIMIZED && !m_resizable) {
        // A host that cannot be resized does not stay maximised: the style bit is removed and the
        // window centred. Clearing the handled flag lets WM_SIZE travel on to the later entries
        // and the caller.
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~static_cast<LONG>(WS_MAXIMIZE));
        _CentreOnOwner();
        SetMsgHandled(FALSE);
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width == 0) return;
    if (m_memory.IsEmpty() || m_memory.GetWidth() != width || m_memory.GetHeight() != height) {
        m_memory.Destroy();
        m_memory.Create(width, height);
        // The layout can run foreign code; on FALSE no further member is touched.
        if (!_RepositionItems()) return;
    }
    // A new bitmap holds none of the old picture, so painting only the pending region would leave
    // gaps. _PaintToMemory treats this flag as dirty even when m_dirty is not set.
    m_fullRepaint = TRUE;
}

// Makes the client area cover the whole window by writing the coming window rectangle into
// rgrc[0]. For example, a window going to x 150 with cx 300 and a minimum width of 400 gets left
// 150 and right 550. A held size overrides both the request and the minimum.
LRESULT CVxDialogHost::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params) {
    // Without calcValid, lParam points to a single RECT, not to this structure. Leaving it alone
    // and returning 0 also gives a client area as large as the window.
    if (!calcValid || !params) return 0;
    HWND window = HostWindow();
    RECT r;
    // A child's position is given in its parent's client coordinates, as is rgrc[1], its old
    // window rectangle. GetWindowRect would give screen coordinates, which suit only a top-level
    // window.
    if (m_style & WS_CHILD)
        r = params->rgrc[1];
    else
        GetWindowRect(window, &r);
    const WINDOWPOS* position = params->lppos;
    if (!position || (position->flags & SWP_NOSIZE)) return 0;
    // x and y mean something only without SWP_NOMOVE; otherwise the window keeps its present
    // corner.
    if (!(position->flags & SWP_NOMOVE)) OffsetRect(&r, position->x - r.left, position->y - r.top);
    int width = position->cx > m_minWidth ? position->cx : m_minWidth;
    int height = position->cy > m_minHeight ? position->cy : m_minHeight;
    if (m_holdSize && m_width && m_height) {
        width = m_width;
        height = m_height;
    }
    r.right = r.left + width;
    r.bottom = r.top + height;
    params->rgrc[0] = r;
    return 0;
}

void CVxDialogHost::OnWindowPosChanging(WINDOWPOS* position) {
    // A zero width or height means there is no size to hold yet, so the request passes unchanged.
    if (!position || !m_holdSize || !m_width || !m_height) return;
    position->cx = m_width;
    position->cy = m_height;
}

void CVxDialogHost::OnGetMinMaxInfo(MINMAXINFO* info) {
    // A window that touches no monitor gets NULL here, and the system's defaults in info stay as
    // they are.
    HMONITOR monitor = MonitorFromWindow(HostWindow(), MONITOR_DEFAULTTONULL);
    MONITORINFO monitorInfo = {};
    monitorInfo.cbSize = sizeof(monitorInfo);
    if (!info || !monitor || !GetMonitorInfoW(monitor, &monitorInfo)) return;
    RECT a = {0, 0, m_width, m_height};
    RECT b = {0, 0, 0, 0};
    if (m_resizable) {
        a = monitorInfo.rcWork;
        b = monitorInfo.rcMonitor;
    }
    // The position is relative to the monitor. With a monitor of 0,0,1920,1080 and a 60-pixel
    // taskbar on the left, the work area starts at 60, giving position 60,0 and size 1860 by 1080.
    // A fixed-size host gets position 0,0 and its own size.
    info->ptMaxPosition.x = AbsInt(a.left - b.left);
    info->ptMaxPosition.y = AbsInt(a.top - b.top);
    info->ptMaxSize.x = AbsInt(a.right - a.left);
    info->ptMaxSize.y = AbsInt(a.bottom - a.top);
    info->ptMaxTrackSize = info->ptMaxSize;
    info->ptMinTrackSize.x = m_width;
    info->ptMinTrackSize.y = m_height;
}

// Switches off the dragging of full windows for the length of one move or resize. The setting
// belongs to the whole desktop, so the old value is kept for OnExitSizeMove; -1 means none is
// saved, and a second entry does not overwrite a saved one.
void CVxDialogHost::OnEnterSizeMove() {
    if (!m_plainDrag || m_savedDragSetting != -1) return;
    BOOL full = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    m_savedDragSetting = full ? 1 : 0;
    if (full) SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, FALSE, NULL, 0);
}

void CVxDialogHost::OnExitSizeMove() {
    if (!m_plainDrag) return;
    BOOL full = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    // Writes only on a difference. If the setting was 1, it was saved as 1 and turned to 0, so 1
    // is written back; if it was 0, nothing was changed and nothing is written.
    if (m_savedDragSetting != -1 && (full ? 1 : 0) != m_savedDragSetting)
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, m_savedDragSetting, NULL, 0);
    m_savedDragSetting = -1;
}

void CVxDialogHost::OnShowWindow(BOOL show) {
    if (!show || !m_firstShowPending) return;
    HWND window = HostWindow();
    // A layered window shows what UpdateLayeredWindow last gave it. WM_SHOWWINDOW arrives before
    // the window appears, so painting at once gives it a picture from the start.
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) SendMessageW(window, WM_PAINT, 0, 0);
    m_firstShowPending = FALSE;
}

void CVxDialogHost::OnNcHitTest(LPARAM lParam) {
    HWND window = HostWindow();
    // The signed macros matter: screen coordinates are negative on a monitor to the left of or
    // above the primary one.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window, &point);
    RECT client;
    GetClientRect(window, &client);
    const BOOL child = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
    m_borderHitCode = VxBorderHitTest(point.x, point.y, client.right - client.left, client.bottom - client.top,
                                      m_resizable, child);
}

BOOL CVxDialogHost::OnInvalidateNotify(const NMHDR* header) {
    // Only an element of this host may ask: its handle must name a live
    // element that reports to this window (IsRefusedSender has already
    // turned away notifications from other threads).
    const VxInvalidateNotify* notify = reinterpret_cast<const VxInvalidateNotify*>(header);
    // The registry is not limited to this host's elements, hence the comparison of the container
    // as well.
    CVxWindow* element = VxWindowRegistry::Instance().GetWindow(notify->element);
    if (!element || element->GetContainer() != HostWindow()) return FALSE;
    _InvalidateRect(&notify->rect);
    return TRUE;
}

// The wheel follows the hovered element, not the focus. Its lParam holds screen coordinates,
// unlike the client coordinates of the other mouse messages, and is passed on unconverted.
LRESULT CVxDialogHost::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    CVxWindow* hover = _ElementOf(m_hoverElement);
    if (hover) hover->SendElementMessage(WM_MOUSEWHEEL, wParam, lParam);
    return 0;
}

// Glass counts as layered although OnCompositionChanged removes the style for it: the bitmap's
// alpha matters in both cases, and _PaintToMemory must erase a region before drawing over it.
BOOL CVxDialogHost::IsLayeredHost() {
    HWND window = HostWindow();
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return FALSE;
    if (m_glassActive) return TRUE;
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

BOOL CVxDialogHost::_SetUpGlass() {
    const DWORD version = GetWindowsVersionCode();
    if (version != VX_WINVER_VISTA && version != VX_WINVER_7 && version != VX_WINVER_SERVER2008) return FALSE;
    VxDwmLoader& dwm = GetDwmLoader();
    BOOL composition = FALSE;
    if (!dwm.Load() || FAILED(dwm.IsCompositionEnabled(&composition)) || !composition) return FALSE;
    // A negative margin extends the glass over the whole window.
    const VxDwmMargins margins = {-1, 0, 0, 0};
    if (FAILED(dwm.ExtendFrame(HostWindow(), &margins))) return FALSE;
    return SUCCEEDED(dwm.EnableComposition(TRUE));
}

void CVxDialogHost::OnCompositionChanged() {
    // Cleared first, so each early return leaves glass off; only a successful _SetUpGlass turns it
    // on again.
    m_glassActive = FALSE;
    HWND window = HostWindow();
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return;
    if (!m_glassOption) return;
    BOOL composition = FALSE;
    GetDwmLoader().IsCompositionEnabled(&composition);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (!composition) {
        // m_exStyle decides whether the layered style comes back, because the window's present
        // style may have lost it when glass was on.
        if (m_exStyle & WS_EX_LAYERED) SetWindowLongW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    } else {
        SetWindowLongW(window, GWL_EXSTYLE, exStyle & ~static_cast<LONG>(WS_EX_LAYERED));
        m_glassActive = _SetUpGlass();
    }
    // The way of presenting may have changed between UpdateLayeredWindow and a plain copy, so the
    // whole picture is drawn again.
    InvalidateAll();
}

// Called after each present while glass is active, so the blurred area follows the client size.
// The region stays the caller's and is deleted here.
BOOL CVxDialogHost::UpdateBlurRegion() {
    HWND window = HostWindow();
    RECT client;
    GetClientRect(window, &client);
    HRGN region = CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 2, 2);
    GetDwmLoader().EnableBlurBehind(window, region);
    if (region) DeleteObject(region);
    return TRUE;
}

void CVxDialogHost::_CentreOnOwner() {
    ATL::CWindow window(HostWindow());
    window.CenterWindow(::GetWindow(window, GW_OWNER));
}
