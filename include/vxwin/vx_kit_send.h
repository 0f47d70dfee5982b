// The kit's own sends of the messages a host, or a list's message window,
// takes from its own thread only (notifications, the tooltip text, the
// host query: they carry pointers, and the windows are found by any
// program on the desktop).
//
// Such a window cannot tell its own thread's sends by InSendMessageEx
// alone: that describes the outermost message the thread is handling, so
// while the thread handles a message another thread or process sent (a
// close request from another program, the system's setting change), every
// send it makes to itself looks foreign too, and a question opened there
// could not be answered, a redraw asked for there would be lost. So the
// kit marks each of these sends: a record on the sending thread names the
// window, the message and both parameters, and the window accepts exactly
// that message, once. No other thread's or process's message is taken for
// it; one that carried the very same parameters would carry the kit's own
// record, which is alive for the whole send.
#pragma once

#include <windows.h>

// SendMessageW, marked as the kit's own. A window of another thread does
// not see the mark: it still refuses the message.
LRESULT VxSendKitMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the message the window is handling now comes from its own
// thread: a send the kit marked (the mark is taken), or any message while
// the thread handles nothing another thread sent. The second kind also
// covers messages posted to the window, which the thread's message hook
// must keep away (vx_host_post_guard.h): a window without that hook takes
// marked sends only (onlyMarked).
BOOL VxIsOwnThreadMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL onlyMarked);
