// A host window is found by any program on the desktop, and some of the
// messages it answers carry pointers: a notification record, a tooltip
// text, an HWND to fill in. The window procedure takes them from its own
// thread only (vx_kit_send.h tells those); posted ones cannot be told from
// the thread's own sends there, so a message hook of the host's thread
// turns them into WM_NULL before any loop dispatches them.
#pragma once

#include <windows.h>

// The messages a host takes from its own thread's sends only.
BOOL VxIsHostSendOnlyMessage(UINT message);

// Call on the window's thread when it is made and when it ends.
void VxGuardHostWindow(HWND window);
void VxUnguardHostWindow(HWND window);
