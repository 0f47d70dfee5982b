// The record a value element (slider, tab control) sends its host when a
// value is about to change or has changed. The host may refuse a change by
// setting veto, where the code honours it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "vxwin/vx_notify.h"

struct VxValueNotify {
    NMHDR header;  // hwndFrom the host window, idFrom the host's control id
    UINT id;       // the element's command id
    int value1;
    int value2;
    BOOL veto;     // 0 when sent
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(VxValueNotify) == 28, "VxValueNotify layout");
static_assert(offsetof(VxValueNotify, veto) == 24, "VxValueNotify layout");
#endif

// Sends the record to host (nothing without a live host) and answers
// whether the host vetoed it.
BOOL SendValueNotify(HWND host, UINT code, UINT id, int value1, int value2);
