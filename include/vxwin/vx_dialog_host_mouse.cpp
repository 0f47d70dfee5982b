// The elements of a host are not windows: the host turns the real window's
// mouse messages into element messages, element states and notifications
// to the window class, shows the element's tooltip and sets the cursor.
//
// A window class's notification handler may change the layout or delete
// elements, so every step resolves the element handles again.
#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>
#include <string.h>

#include "seams/shell_open.h"
#include "seams/window_drag.h"
#include "vx_dialog_host.h"
#include "vx_kit_messages.h"
#include "vx_notify.h"
#include "vx_window_registry.h"

namespace {

// Tags that take a press in the header instead of dragging the window ...
const char* const kPressTags[] = {"button", "imgbtn", "dlgbtn", "dlgbtnEx2", "tabctrl", "link",
                                  "skinbtn", "imgbtnsized", "check", "radio", "slider", "listwnd"};
// ... and those that take a double click there instead of maximising it.
const char* const kDoubleClickTags[] = {"button", "imgbtn", "dlgbtn", "tabctrl", "link",
                                        "skinbtn", "imgbtnsized", "slider", "check", "listwnd"};

template <size_t N>
bool IsOneOf(CVxWindow* element, const char* const (&tags)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (element->IsClass(tags[i])) return true;
    return false;
}

LPARAM PointOf(LPARAM lParam) { return MAKELPARAM(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

typedef BOOL(WINAPI* InitCommonControlsExFunction)(const INITCOMMONCONTROLSEX*);

// Loads the common controls (never freed: their classes must outlive every
// window made of them) and registers the given classes.
BOOL InitCommonControlsAtRunTime(DWORD classes) {
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    InitCommonControlsExFunction init = library ? reinterpret_cast<InitCommonControlsExFunction>(
                                                      reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")))
                                                : NULL;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), classes};
    return init ? init(&controls) : FALSE;
}

}  // namespace

CVxWindow* CVxDialogHost::_ElementOf(DWORD handle) {
    return handle ? VxWindowRegistry::Instance().GetWindow(handle) : NULL;
}

DWORD CVxDialogHost::_HeaderElementAt(int x, int y) { return m_header.HitTest(x, y, TRUE); }

DWORD CVxDialogHost::_ElementAt(int x, int y) {
    if (DWORD hit = m_header.HitTest(x, y, TRUE)) return hit;
    if (DWORD hit = m_body.HitTest(x, y, TRUE)) return hit;
    return m_footer.HitTest(x, y, TRUE);
}

void CVxDialogHost::_RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND tooltip = _EnsureToolTip();
    if (!tooltip) return;
    MSG relayed = {HostWindow(), message, wParam, lParam, 0, {0, 0}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CVxDialogHost::_LoseHover(DWORD handle) {
    CVxWindow* element = _ElementOf(handle);
    if (!element || element->IsDisabled(TRUE)) return;
    _ModifyWndState(element, 0, VX_STATE_HOVER);
    if ((element = _ElementOf(handle)) != NULL) element->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    if ((element = _ElementOf(handle)) != NULL) _SendItemNotify(NM_VX_MOUSE_LEAVE, element->GetCmdID(), NULL);
}

void CVxDialogHost::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = HostWindow();
    if (!m_trackingArmed) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
        m_trackingArmed = TrackMouseEvent(&track);
    }
    const LPARAM point = PointOf(lParam);
    if (CVxWindow* pushed = _ElementOf(m_pushedElement)) {
        pushed->SendElementMessage(WM_MOUSEMOVE, wParam, point);
        return;
    }
    const DWORD hit = m_borderHitCode == HTCLIENT ? _ElementAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) : 0;
    CVxWindow* element = _ElementOf(hit);
    if (!element) {
        if (m_hoverElement) {
            _LoseHover(m_hoverElement);
            if (watch.Gone()) return;
            m_hoverElement = 0;
        }
        return;
    }
    const BOOL disabled = element->IsDisabled(TRUE);
    if (!disabled) element->SendElementMessage(WM_MOUSEMOVE, wParam, point);
    if ((element = _ElementOf(hit)) != NULL) _SendItemNotify(NM_VX_MOUSE_MOVE, element->GetCmdID(), NULL);
    if (watch.Gone() || hit == m_hoverElement) return;
    _LoseHover(m_hoverElement);
    if (watch.Gone()) return;
    element = _ElementOf(hit);
    if (element && !element->IsDisabled(TRUE)) _ModifyWndState(element, VX_STATE_HOVER, 0);
    if (watch.Gone()) return;
    m_hoverElement = hit;
    if ((element = _ElementOf(hit)) != NULL) _UpdateToolTipText(element->GetToolTipText());
}

void CVxDialogHost::OnMouseLeave() {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    m_trackingArmed = FALSE;
    m_captured = FALSE;
    UINT lastId = 0;
    // Each element's messages may run the window class's code, which may
    // delete it (or the other one): the ids are taken first, and the
    // handles are cleared before anything runs.
    const DWORD hovered = m_hoverElement, pushed = m_pushedElement;
    m_hoverElement = m_pushedElement = 0;
    if (CVxWindow* hover = _ElementOf(hovered)) {
        lastId = hover->GetCmdID();
        _ModifyWndState(hover, 0, VX_STATE_HOVER);
        if ((hover = _ElementOf(hovered)) != NULL) hover->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    }
    if (CVxWindow* element = _ElementOf(pushed)) {
        lastId = element->GetCmdID();
        _ModifyWndState(element, 0, VX_STATE_PUSHED);
    }
    if (!watch.Gone()) _SendItemNotify(NM_VX_MOUSE_LEAVE, lastId, NULL);
}

void CVxDialogHost::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = HostWindow();
    if (m_resizable && m_borderHitCode >= HTLEFT && m_borderHitCode <= HTBOTTOMRIGHT) {
        POINT cursor;
        GetCursorPos(&cursor);
        SendMessageW(window, WM_NCLBUTTONDOWN, m_borderHitCode, MAKELPARAM(cursor.x, cursor.y));
        return;
    }
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    DWORD hit = _HeaderElementAt(x, y);
    CVxWindow* element = _ElementOf(hit);
    if (element && !IsOneOf(element, kPressTags) && !element->IsHeadAcceptLButtonDown() && !(m_style & WS_CHILD)) {
        SetFocus(window);
        if (!watch.Gone() && !IsIconic(window) && m_movable) StartWindowDrag(window);
        return;
    }
    if (!hit) {
        hit = m_body.HitTest(x, y, TRUE);
        if (!hit) hit = m_footer.HitTest(x, y, TRUE);
        element = _ElementOf(hit);
    }
    if (!element || element->IsDisabled(TRUE) || m_captured) return;
    SetCapture(window);
    m_captured = TRUE;
    m_hoverElement = hit;
    m_pushedElement = hit;
    _ModifyWndState(element, VX_STATE_PUSHED, 0);
    if ((element = _ElementOf(hit)) != NULL) element->SendElementMessage(WM_LBUTTONDOWN, wParam, PointOf(lParam));
    if ((element = _ElementOf(hit)) != NULL) _SendItemNotify(NM_VX_LBUTTON_DOWN, element->GetCmdID(), NULL);
}

void CVxDialogHost::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = HostWindow();
    SetFocus(window);
    if (watch.Gone()) return;
    // The capture stays for a right button still down. The flag goes first:
    // losing the capture below is then no lost press.
    if (m_captured && !m_rightElement) {
        m_captured = FALSE;
        ReleaseCapture();
    }
    const DWORD hit = _ElementAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (!m_pushedElement) return;
    const DWORD pushedHandle = m_pushedElement;
    m_pushedElement = 0;
    CVxWindow* element = _ElementOf(pushedHandle);
    if (!element) return;

    const UINT id = element->GetCmdID();
    _ModifyWndState(element, 0, VX_STATE_PUSHED);
    if ((element = _ElementOf(pushedHandle)) != NULL) element->SendElementMessage(WM_LBUTTONUP, wParam, PointOf(lParam));
    element = _ElementOf(pushedHandle);
    if (pushedHandle == hit) {
        // A link is opened instead of reported, and only a web or mail
        // address is ever handed to the shell.
        if (element && !element->GetLinkUrl().IsEmpty()) {
            OpenLink(element->GetLinkUrl(), LINK_WEB | LINK_MAILTO);
        } else if (element && id != 0) {
            const CStringA tag = element->GetTagName();
            _SendItemNotify(NM_VX_CLICK, id, tag);
        }
        return;
    }
    if (element) {
        _ModifyWndState(element, 0, VX_STATE_HOVER);
        if ((element = _ElementOf(pushedHandle)) != NULL) element->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    }
    if (id != 0 && !watch.Gone()) {
        _SendItemNotify(NM_VX_MOUSE_LEAVE, id, NULL);
        if (!watch.Gone() && m_hoverElement == pushedHandle) m_hoverElement = 0;
    }
}

void CVxDialogHost::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    HWND window = HostWindow();
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    DWORD hit = _HeaderElementAt(x, y);
    CVxWindow* element = _ElementOf(hit);
    if (element && !IsOneOf(element, kDoubleClickTags) && m_resizable) {
        const bool maximised = (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE) != 0;
        SendMessageW(window, WM_SYSCOMMAND, maximised ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    SetFocus(window);
    if (watch.Gone()) return;
    if (!hit) {
        hit = m_body.HitTest(x, y, TRUE);
        if (!hit) hit = m_footer.HitTest(x, y, TRUE);
        element = _ElementOf(hit);
    }
    if (!element) return;
    element->SendElementMessage(WM_LBUTTONDBLCLK, wParam, PointOf(lParam));
    if ((element = _ElementOf(hit)) != NULL) {
        const CStringA tag = element->GetTagName();
        _SendItemNotify(NM_VX_LBUTTON_DBLCLK, element->GetCmdID(), tag);
    }
}

void CVxDialogHost::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
    const DWORD hit = _ElementAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CVxWindow* element = _ElementOf(hit);
    if (!element) return;
    if (!m_captured) {
        SetCapture(HostWindow());
        m_captured = TRUE;
    }
    m_rightElement = hit;
    element->SendElementMessage(WM_RBUTTONDOWN, wParam, PointOf(lParam));
    if ((element = _ElementOf(hit)) != NULL) _SendItemNotify(NM_VX_RBUTTON_DOWN, element->GetCmdID(), NULL);
}

void CVxDialogHost::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
    const DWORD hit = _ElementAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (!m_rightElement) return;
    if (m_captured && !m_pushedElement) {
        m_captured = FALSE;
        ReleaseCapture();
    }
    const DWORD pressed = m_rightElement;
    m_rightElement = 0;
    CVxWindow* element = _ElementOf(pressed);
    if (pressed != hit || !element) return;
    element->SendElementMessage(WM_RBUTTONUP, wParam, PointOf(lParam));
    if ((element = _ElementOf(pressed)) != NULL) _SendItemNotify(NM_VX_RBUTTON_UP, element->GetCmdID(), NULL);
}

void CVxDialogHost::OnCaptureLost() {
    // A press that will hear no release: the next press must be taken, and
    // moves must follow the mouse again.
    const DWORD pushed = m_pushedElement, right = m_rightElement;
    m_captured = FALSE;
    m_pushedElement = m_rightElement = 0;
    if (CVxWindow* element = _ElementOf(pushed)) _ModifyWndState(element, 0, VX_STATE_PUSHED);
    _CancelPresses(pushed, right);
}

void CVxDialogHost::_CancelPresses(DWORD pushed, DWORD right) {
    // Static, like _ElementOf: an element's code may delete the host.
    if (CVxWindow* element = _ElementOf(pushed)) element->SendElementMessage(WM_CANCELMODE, 0, 0);
    if (right == pushed) return;
    if (CVxWindow* element = _ElementOf(right)) element->SendElementMessage(WM_CANCELMODE, 0, 0);
}

BOOL CVxDialogHost::OnSetCursor() {
    if (CVxWindow* hover = _ElementOf(m_hoverElement)) {
        // A hosted real window sets its own cursor.
        if (hover->IsClass("realwnd") || hover->IsClass("realwnd2")) return FALSE;
        if (!hover->IsDisabled(TRUE)) {
            hover->OnSetCursor();
            return TRUE;
        }
    } else {
        SetCursor(LoadCursorW(NULL, IDC_ARROW));
    }
    LPCWSTR cursor = NULL;
    switch (m_borderHitCode) {
    case HTLEFT:
    case HTRIGHT:
        cursor = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        cursor = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        cursor = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        cursor = IDC_SIZENESW;
        break;
    default:
        break;
    }
    if (cursor) SetCursor(LoadCursorW(NULL, cursor));
    return TRUE;
}

void CVxDialogHost::_CreateToolTip() {
    if (m_tooltip) DestroyWindow(m_tooltip);
    // The tooltip class exists once the common controls are loaded and
    // asked for it (version 6 through the program's manifest). They are
    // loaded here, with the first tooltip, and stay: loaded with the program
    // they would cost every start tens of milliseconds under Wine before the
    // first window shows.
    static const BOOL controlsReady = InitCommonControlsAtRunTime(ICC_BAR_CLASSES);
    (void)controlsReady;
    HWND window = HostWindow();
    m_tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, window, NULL, GetModuleHandleW(NULL), NULL);
    if (!m_tooltip) return;
    // The record size every comctl32 from 5.80 on understands.
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 5000);
}

HWND CVxDialogHost::_EnsureToolTip() {
    HWND window = HostWindow();
    if (!m_tooltip && m_tooltipWanted && window && IsWindow(window)) {
        // Tried once per window: a refused tooltip is not asked for at every mouse move.
        m_tooltipWanted = FALSE;
        _CreateToolTip();
    }
    return m_tooltip;
}

void CVxDialogHost::_UpdateToolTipText(LPCWSTR text) {
    if (!_EnsureToolTip()) return;
    HWND window = HostWindow();
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<LPWSTR>(text ? text : L"");
    SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CVxDialogHost::OnTrackPoint(WPARAM wParam) {
    ATL::detail::ObjectWatch watch(_LifeFrames());
    const DWORD hit = _ElementAt(GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam));
    if (hit != m_trackTarget) {
        if (CVxWindow* old = _ElementOf(m_trackTarget)) old->SendElementMessage(WM_VX_TRACK_LEAVE, 0, 0);
    }
    if (CVxWindow* element = _ElementOf(hit)) element->SendElementMessage(WM_VX_TRACK_POINT, wParam, 0);
    if (!watch.Gone()) m_trackTarget = hit;
    return 0;
}

LRESULT CVxDialogHost::OnTrackEnd(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_trackTarget) return 0;
    const DWORD target = m_trackTarget;
    m_trackTarget = 0;
    if (CVxWindow* element = _ElementOf(target)) element->SendElementMessage(message, wParam, lParam);
    return 0;
}
