// The restart countdown's clock in the window tests: it stands still until
// the test moves it, so that a minute of the countdown passes in a moment
// and no tick of the countdown's own timer changes a second meanwhile.
// One at a time, for a test's whole run.
#pragma once

#include <windows.h>

#include "seams/tick_clock.h"

class MovedClock {
public:
    MovedClock() {
        Now() = kStart;
        SetTickClockFunction(&Read);
    }
    ~MovedClock() { SetTickClockFunction(nullptr); }
    MovedClock(const MovedClock&) = delete;
    MovedClock& operator=(const MovedClock&) = delete;

    // Any thread: the time passes at once.
    void Move(DWORD milliseconds) { InterlockedExchangeAdd(&Now(), static_cast<LONG>(milliseconds)); }

private:
    // Any value does: the countdown reads differences only.
    static const LONG kStart = 0x10000000;
    static volatile LONG& Now() {
        static volatile LONG now = kStart;
        return now;
    }
    static DWORD Read() { return static_cast<DWORD>(InterlockedCompareExchange(&Now(), 0, 0)); }
};
