// The WM_NOTIFY records elements and host windows send to a host window.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>

// Codes of the kit's notifications. The host sends itself 1, 3, 4, 7, 8, 9
// and 13 with idFrom 0xFFFFFFFF; elements send the others.
enum VxNotifyCode {
    NM_VX_CLICK = 1,
    NM_VX_REALWND_MOVED = 2,
    NM_VX_MOUSE_MOVE = 3,
    NM_VX_MOUSE_LEAVE = 4,
    NM_VX_TAB_SELCHANGE = 5,
    NM_VX_ELEMENT_MOUSE = 6,
    NM_VX_LBUTTON_DOWN = 7,
    NM_VX_LBUTTON_DBLCLK = 8,
    NM_VX_RBUTTON_DOWN = 9,
    NM_VX_TAB_HOVER = 10,
    NM_VX_SLIDER_CHANGING = 11,
    NM_VX_SLIDER_CHANGED = 12,
    NM_VX_RBUTTON_UP = 13,
    NM_VX_LIST_EVENT = 14,
    NM_VX_INVALIDATE = 1000,
};

// idFrom of every notification a host sends itself.
const UINT_PTR VX_HOST_NOTIFY_ID = 0xFFFFFFFF;

// An element asks its host to redraw part of it.
struct VxInvalidateNotify {
    NMHDR header;  // hwndFrom null, idFrom the element's command id, code 1000
    DWORD element;
    RECT rect;  // host client coordinates
};

// The host's mouse and click events, and an element's mouse report (code 6).
struct VxItemNotify {
    NMHDR header;      // hwndFrom the host window
    UINT itemId;       // the element's command id, 0 when there is none
    const char* tag;   // the element's tag for codes 1 and 8, "" for IDOK/IDCANCEL, else null
    int mouseEvent;    // code 6 only: 3 a move, 4 leaving; else 0
};

// Sends the host window a VxItemNotify with idFrom (and wParam) 0xFFFFFFFF,
// as the host sends its own events, so that a window class's map, which
// takes the host's events by that id, sees it; answers what the window
// class said, 0 without a live host. Used by the host itself and by the
// elements that report clicks and moves of their own parts (links, objects).
LRESULT SendHostItemNotify(HWND host, UINT code, UINT itemId, const char* tag);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(VxInvalidateNotify) == 32, "VxInvalidateNotify layout");
static_assert(sizeof(VxItemNotify) == 24, "VxItemNotify layout");
static_assert(offsetof(VxItemNotify, tag) == 16, "VxItemNotify layout");
#endif
