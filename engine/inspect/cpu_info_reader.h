// The processor without WMI: CPUID for vendor and signature, the system
// information for the count, and the time-stamp counter against the
// performance counter for the clock.
#pragma once

#include "inspect/hardware_rows.h"

namespace anti_cheat {

class CpuInfoReader {
public:
    enum { kClockSampleMs = 200 };

    // Always 0. Pins the calling thread to the first processor for the
    // clock measurement (the time-stamp counters of processors may differ)
    // and sleeps kClockSampleMs.
    static int GetCpuInfo(CpuInfo& cpu);
};

}  // namespace anti_cheat
