// Runs the calling thread's window messages, as the interface thread's loop
// would, until a condition holds.
#pragma once

#include <windows.h>

// Dispatches every message already queued for this thread.
inline void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Dispatches messages until done() holds. The cap only keeps a broken build
// from hanging the run; false means it was reached.
template <typename Condition>
bool PumpUntil(Condition done, DWORD capMilliseconds = 30000) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (done()) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= capMilliseconds) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, capMilliseconds - elapsed, QS_ALLINPUT);
    }
}
