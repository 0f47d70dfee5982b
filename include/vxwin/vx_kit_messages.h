// The kit's own window messages between elements, lists and host windows.
#pragma once

#include <windows.h>

// wParam: LPCWSTR text for the host's tooltip.
const UINT WM_VX_UPDATE_TOOLTIP = 0x81F5;
// From a list scroll bar to its list.
const UINT WM_VX_SCROLLBAR_MOVED = 0x81F6;
// lParam: HWND* receiving the host window; answers 1.
const UINT WM_VX_GET_HOST_WND = 0x81F7;
// Answers whether the host presents itself as a layered window.
const UINT WM_VX_QUERY_LAYERED = 0x81F8;
// From a list row to its list.
const UINT WM_VX_GET_ITEM_INDEX = 0x81FA;
// From a list scroll bar to its list.
const UINT WM_VX_SCROLLBAR_BUTTON = 0x81FB;

// Not in the platform headers: a message handed to a child window for it to
// pre-translate (lParam: MSG*); a child that takes it answers non-zero.
#ifndef WM_FORWARDMSG
#define WM_FORWARDMSG 0x037F
#endif

// Point tracking, registered by name before the entry function runs.
extern const UINT WM_VX_TRACK_POINT;
extern const UINT WM_VX_TRACK_LEAVE;
extern const UINT WM_VX_TRACK_END;
