// A list's message window stands as the host window of its rows, and rows
// talk to it with synchronous sends on the interface thread only. Being a
// top-level window with a fixed title, though, any process can find it, and
// what it receives carries pointers (notification records, a text, an HWND
// to fill in). So it acts on sends from its own thread only: sends from
// other threads are refused by the receiver (IsSendFromOwnThread, which
// knows the kit's marked sends inside another thread's send too:
// vx_kit_send.h), and messages posted to it never reach it (a message hook
// of the thread turns them into WM_NULL while the window is guarded). A
// window whose thread could not have the hook is not guarded, and takes
// the kit's marked sends only.
#pragma once

#include <windows.h>

namespace vxlist {

// TRUE for the message the window is handling when the calling thread
// itself sent it (a direct call of the window procedure); FALSE for one
// another thread sent.
BOOL IsSendFromOwnThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// From now on messages posted to the window are dropped before dispatch.
// Call on the window's own thread; a window may be guarded once. FALSE
// (and a line in the log) when the thread's hook could not be installed:
// the window is then not guarded, and a later window tries again.
BOOL GuardSentOnly(HWND window);
void UnguardSentOnly(HWND window);

}  // namespace vxlist
