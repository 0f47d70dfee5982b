/*
 * Changes a window's styles, centres it and reads its caption, through user32 calls on the handle
 * that CWindow holds. Both style setters run through one helper and differ only in the index they
 * give it. Nothing is cached, so the answers reflect the window as it is at the call.
 */
#include "window.h"

namespace ATL {

RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

// A bit named in both masks ends up set, because add is applied last: 0x5 with remove 0x1 and add
// 0x2 gives 0x6. Bits already as wanted return FALSE without touching the window.
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD before = static_cast<DWORD>(::GetWindowLongW(window, index));
    const DWORD after = (before & ~remove) | add;
    if (before == after) return FALSE;
    ::SetWindowLongW(window, index, static_cast<LONG>(after));
    if (flags)
        ::SetWindowPos(window, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags); }

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWindow::CenterWindow(HWND centreOn) {
    const DWORD style = GetStyle();
    const bool child = (style & WS_CHILD) != 0;
    if (!centreOn) centreOn = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT area;   // where the window must stay
    RECT centre; // what it is centred on
    if (child) {
        // SetWindowPos places a child in its parent's client coordinates, so all three rectangles
        // are brought into them.
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (centreOn) {
            ::GetClientRect(centreOn, &centre);
            ::MapWindowPoints(centreOn, parent, reinterpret_cast<POINT*>(&centre), 2);
        } else {
            centre = area;
        }
        // The window rectangle in the parent's client coordinates.
        ::MapWindowPoints(NULL, parent, reinterpret_cast<POINT*>(&window), 2);
    } else {
        HMONITOR monitor = ::MonitorFromWindow(centreOn ? centreOn : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        if (!::GetMonitorInfoW(monitor, &info)) return FALSE;
        area = info.rcWork;
        const bool ownerUsable = centreOn && ::IsWindowVisible(centreOn) && !::IsIconic(centreOn);
        if (ownerUsable)
            ::GetWindowRect(centreOn, &centre);
        else
            centre = area;
    }

    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int x = (centre.left + centre.right) / 2 - width / 2;
    int y = (centre.top + centre.bottom) / 2 - height / 2;
    // Keep the window inside the area where it fits.
    if (x + width > area.right) x = area.right - width;
    // Tested after the right edge, so a window too wide for the area keeps its left edge in view:
    // width 1000 in 0 to 800 gives -100, then -200, then 0.
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    return ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString CWindow::GetWindowText() const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) return CString();
    CString text;
    wchar_t* buffer = text.GetBuffer(length + 1);
    const int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    // The text may have changed since its length was asked, so the count actually copied sets the
    // string's length.
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}

}  // namespace ATL
