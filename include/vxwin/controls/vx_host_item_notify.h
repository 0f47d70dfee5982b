// The report a rich-text element sends for one of its links or objects: the
// same record, idFrom -1 and all, as the host sends for its own events, so
// that a window's message map (which takes the host's events only) sees it.
#pragma once

#include <windows.h>

// Nothing without a live host.
void SendHostItemNotify(HWND host, UINT code, UINT itemId, const char* tag);
