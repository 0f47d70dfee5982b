// A host window is found by any program on the desktop, and some of the
// messages it answers carry pointers: a notification record, a tooltip
// text, an HWND to fill in. The window procedure takes them from its own
// thread only (vx_kit_send.h tells those); posted ones cannot be told from
// the thread's own sends there, so a message hook of the host's thread
// turns them into WM_NULL before any loop dispatches them. A window whose
// thread could not have the hook is not marked as guarded, and takes those
// messages from the kit's marked sends only.
#pragma once

#include <windows.h>

// The messages a host takes from its own thread's sends only.
BOOL VxIsHostSendOnlyMessage(UINT message);

// Call on the window's thread when it is made and when it ends. FALSE (and
// a line in the log) when the thread's hook could not be installed: the
// window is then not guarded, and a later window tries again.
BOOL VxGuardHostWindow(HWND window);
void VxUnguardHostWindow(HWND window);
// Whether the window's posted send-only messages are dropped.
BOOL VxIsHostWindowGuarded(HWND window);

// The calling thread's WH_GETMESSAGE hook; null when it cannot be had.
HHOOK VxInstallThreadMessageHook(HOOKPROC procedure);
// What installs the hooks, for tests that need it to fail (null: the
// system's SetWindowsHookExW).
typedef HHOOK(WINAPI* VxHookInstaller)(int type, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
void VxSetHookInstaller(VxHookInstaller installer);
