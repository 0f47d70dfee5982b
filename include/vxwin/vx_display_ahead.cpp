#include "vx_display_ahead.h"

#include <windows.h>

namespace {

// The arrow is what every window class of the kit registers with, and the
// first call that needs the display driver; the cursor is shared and
// belongs to the system, so nothing is left to free.
DWORD WINAPI ConnectDisplay(LPVOID) {
    LoadCursorW(NULL, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    return 0;
}

}  // namespace

void VxConnectDisplayBeside() {
    // Without a worker the interface thread's first window call does it.
    HANDLE worker = CreateThread(NULL, 0, &ConnectDisplay, NULL, 0, NULL);
    if (worker) CloseHandle(worker);
}
