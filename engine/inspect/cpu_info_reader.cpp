/*
 * Fills a CpuInfo from the processor itself: vendor and signature from CPUID, the processor count
 * from the system, and the clock from two counters read on either side of a sleep.
 */
#include "inspect/cpu_info_reader.h"

#include <intrin.h>

#include "cstring.h"

namespace anti_cheat {

namespace {

void ReadIdentity(CpuInfo& cpu) {
    int registers[4] = {0};  // EAX, EBX, ECX, EDX
    __cpuid(registers, 0);
    char vendor[13] = {0};
    // The twelve vendor letters come in the order EBX, EDX, ECX, hence indexes 1, 3, 2: "Genu",
    // "ineI", "ntel". The thirteenth byte stays zero and ends the text.
    memcpy(vendor, &registers[1], 4);
    memcpy(vendor + 4, &registers[3], 4);
    memcpy(vendor + 8, &registers[2], 4);
    CopyRowText(cpu.vendor, ATL::ToWide(vendor, CP_ACP));

    __cpuid(registers, 1);
    CStringW identifier;
    identifier.Format(L"%08X%08X", static_cast<unsigned>(registers[3]), static_cast<unsigned>(registers[0]));
    CopyRowText(cpu.identifier, identifier);
}

double MeasureClock() {
    SetThreadAffinityMask(GetCurrentThread(), 1);
    LARGE_INTEGER frequency = {}, counterStart = {}, counterEnd = {};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counterStart);
    unsigned long long ticksStart = __rdtsc();
    Sleep(CpuInfoReader::kClockSampleMs);
    QueryPerformanceCounter(&counterEnd);
    unsigned long long ticksEnd = __rdtsc();
    // Divides by the time measured, since Sleep may overrun: 600,000,000 ticks in 0.2 s give
    // 3,000,000,000 Hz. No elapsed time gives 0.
    double seconds = static_cast<double>(counterEnd.QuadPart - counterStart.QuadPart) /
                     static_cast<double>(frequency.QuadPart ? frequency.QuadPart : 1);
    return seconds > 0 ? static_cast<double>(ticksEnd - ticksStart) / seconds : 0.0;
}

}  // namespace

int CpuInfoReader::GetCpuInfo(CpuInfo& cpu) {
    ReadIdentity(cpu);
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    cpu.count = static_cast<int>(info.dwNumberOfProcessors);
    cpu.clock = MeasureClock();
    return 0;
}

}  // namespace anti_cheat
