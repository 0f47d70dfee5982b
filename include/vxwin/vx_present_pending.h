// What the thread's windows have changed goes on the screen now, before the
// modal loop dispatches its next message.
//
// The system paints a changed window only once the thread's queue holds
// nothing else: a stream of posted messages, input or timers holds back the
// picture of a click for as long as it lasts. And under Wine a painted
// window reaches the X screen only when its thread next waits for messages,
// which a busy thread may not do for a long while. So every window of the
// thread that waits for a paint is painted here, and the window system is
// given what was painted.
#pragma once

#include <windows.h>

void VxPresentPending();
