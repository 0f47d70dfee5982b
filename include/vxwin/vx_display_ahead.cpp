#include "vx_display_ahead.h"

#include <windows.h>

namespace {

// The longest the end waits: the worker only loads the driver, and a
// display that never answers must not hold the end for ever.
const DWORD kWorkerEndWaitMs = 5000;

// Started and waited for on the interface thread only.
HANDLE g_worker = NULL;

// The arrow is what every window class of the kit registers with, and the
// first call that needs the display driver; the cursor is shared and
// belongs to the system, so nothing is left to free.
DWORD WINAPI ConnectDisplay(LPVOID) {
    LoadCursorW(NULL, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    return 0;
}

}  // namespace

void VxConnectDisplayBeside() {
    if (g_worker) return;
    // Without a worker the interface thread's first window call does it.
    g_worker = CreateThread(NULL, 0, &ConnectDisplay, NULL, 0, NULL);
}

void VxWaitForDisplayAhead() {
    if (!g_worker) return;
    WaitForSingleObject(g_worker, kWorkerEndWaitMs);
    CloseHandle(g_worker);
    g_worker = NULL;
}
