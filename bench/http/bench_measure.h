// Wall clock and peak memory of a benchmark process, printed in one line that
// bench/http/run.sh reads: "<label> seconds=<s> bytes=<n> peak_kib=<k> code=<c>".
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace httpbench {

inline double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline SIZE_T PeakWorkingSetKiB() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize / 1024;
}

inline LONGLONG SizeOf(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

inline void PrintResult(const char* label, double seconds, const wchar_t* path, int code) {
    printf("%s seconds=%.3f bytes=%lld peak_kib=%lu code=%d\n", label, seconds, static_cast<long long>(SizeOf(path)),
           static_cast<unsigned long>(PeakWorkingSetKiB()), code);
    fflush(stdout);
}

}  // namespace httpbench
