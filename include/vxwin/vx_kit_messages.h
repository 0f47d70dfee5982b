// The kit's own window messages between elements, lists and host windows.
#pragma once

#include <windows.h>

// WM_FORWARDMSG, the pre-translation hand-off the host uses, belongs to the
// window layer.
#include "window_messages.h"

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

// Point tracking, registered by name before the entry function runs.
extern const UINT WM_VX_TRACK_POINT;
extern const UINT WM_VX_TRACK_LEAVE;
extern const UINT WM_VX_TRACK_END;
// Posted by a top-level host's shadow to the host, before the shadow has a
// window of its own: its first showing, at the next turn of the queue.
// Registered, as it is posted: the application's own messages (WM_APP on)
// reach the host's handlers first.
extern const UINT WM_VX_SHADOW_REFRESH;
