/*
 * Reads ticks through a replaceable pointer that is never null.
 */
#include "tick_clock.h"

namespace {

// Adapts GetTickCount's WINAPI calling convention to TickClockFunction's.
DWORD RealTickClock() { return GetTickCount(); }

TickClockFunction g_clock = &RealTickClock;

}  // namespace

DWORD ReadTickClock() { return g_clock(); }
void SetTickClockFunction(TickClockFunction function) { g_clock = function ? function : &RealTickClock; }
