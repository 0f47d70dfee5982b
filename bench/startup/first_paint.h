// The moment a window of a given class first finishes painting, counted from
// the creation of the process (as the system recorded it), printed as
// "first_paint_ms=<ms>"; then the process ends at once. Both programs of the
// start-up benchmark report through this, so they are measured alike.
#pragma once

#include <windows.h>

#include <cstdio>

inline double MillisecondsSinceProcessCreation() {
    FILETIME creation, exitTime, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user)) return -1;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER start, end;
    start.LowPart = creation.dwLowDateTime;
    start.HighPart = creation.dwHighDateTime;
    end.LowPart = now.dwLowDateTime;
    end.HighPart = now.dwHighDateTime;
    return static_cast<double>(end.QuadPart - start.QuadPart) / 10000.0;
}

inline void ReportFirstPaintAndExit() {
    printf("first_paint_ms=%.1f\n", MillisecondsSinceProcessCreation());
    fflush(stdout);
    ExitProcess(0);
}
