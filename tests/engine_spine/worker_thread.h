// Runs a function on a thread of its own and waits until that thread has
// ended, as the engine's workers do their part and go.
#pragma once

#include <windows.h>

inline bool RunOnNewThread(LPTHREAD_START_ROUTINE function, void* argument) {
    HANDLE thread = CreateThread(nullptr, 0, function, argument, 0, nullptr);
    if (!thread) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}
