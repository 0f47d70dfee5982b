// The list event (WM_NOTIFY code 14) that a list window and its rows send
// to the list's host: what happened (the event number) to which row, bar
// or child of a row.
#pragma once

#include <windows.h>

#include <cstddef>

#include "vxwin/vx_notify.h"

enum VxListEvent {
    // The list's scroll bar: the same happenings as a row's, numbered in
    // an order of their own (VxBarEventOf).
    BarClick = 1,
    BarLButtonDown = 2,
    BarRButtonUp = 3,
    BarRButtonDown = 4,
    BarHover = 5,
    BarLeave = 6,
    BarDoubleClick = 7,
    // A row of the list.
    RowHover = 21,
    RowLButtonDown = 22,
    RowClick = 23,
    RowRButtonDown = 24,
    RowRButtonUp = 25,
    RowLeave = 26,
    RowDoubleClick = 27,
    // A child element of a row (sent by the row).
    ChildHover = 101,
    ChildLButtonDown = 102,
    ChildClick = 103,
    ChildRButtonDown = 104,
    ChildRButtonUp = 105,
    ChildLeave = 106,
    ChildDoubleClick = 107,
};

// The bar's number for what a row would report as rowEvent.
int VxBarEventOf(int rowEvent);

// The texts belong to the sender and live only while the message is handled.
struct VxListNotify {
    NMHDR hdr;             // hwndFrom the sender's host, idFrom 0xFFFFFFFF, code 14
    int listId;            // the list's command id (0 for a row without a list)
    int event;             // VxListEvent
    int itemIndex;         // the row's index from the top, -1 for the bar or without a list
    const char* listTag;   // "listwnd", null for a row without a list
    int itemId;            // the row's (or bar's) command id
    const char* itemTag;
    int childId;           // row-child events only, else 0
    const char* childTag;  // row-child events only, else null
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(VxListNotify) == 44, "VxListNotify layout");
static_assert(offsetof(VxListNotify, listTag) == 24, "VxListNotify layout");
static_assert(offsetof(VxListNotify, childTag) == 40, "VxListNotify layout");
#endif

// The list's smooth-scroll bookkeeping; nothing starts its timer.
struct VxTimerScrollState {
    int nTotalScroll;
    int nScolled;
    int bAdd;
    int nChange;
    int reserved[2];
};
