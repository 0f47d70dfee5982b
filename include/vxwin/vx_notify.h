// The WM_NOTIFY records elements send to their host window.
#pragma once

#include <windows.h>
#include <commctrl.h>

// An element asks its host to redraw part of it.
const UINT NM_VX_INVALIDATE = 1000;

struct VxInvalidateNotify {
    NMHDR header;  // hwndFrom null, idFrom the element's command id, code 1000
    DWORD element;
    RECT rect;  // host client coordinates
};
