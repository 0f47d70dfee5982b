// The milliseconds since the system started, as the restart countdown
// reads them: GetTickCount unless a test moves the time itself, so that a
// minute of the countdown passes without a minute of the test.
#pragma once

#include <windows.h>

typedef DWORD (*TickClockFunction)();

DWORD ReadTickClock();
// Installs a replacement (null puts GetTickCount back).
void SetTickClockFunction(TickClockFunction function);
