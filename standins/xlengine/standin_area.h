// The stand-in download engine: what its library (xldl.dll) and its host
// process (minithunderplatform.exe) share. The library keeps the task table
// in a named shared memory area; the host runs the transfers and writes
// their counters back. One named mutex guards the area.
#pragma once

#include <windows.h>

enum { kStandinSlots = 32, kStandinUrlChars = 2084, kStandinPathChars = 560 };
enum { kStandinMagic = 0x4C584E42 };

enum StandinCommand { kCommandIdle = 0, kCommandRun = 1, kCommandStop = 2 };

struct StandinSlot {
    LONG id;        // 0: free
    LONG command;   // StandinCommand, written by the library
    LONG busy;      // 1 while a host transfer runs for the slot
    LONG state;     // the engine's task state
    LONG errorKind;
    LONG speed;     // bytes per second
    LONG throttle;  // bytes per second, 0 = unlimited
    LONG stopLagMs;  // how long a stopped transfer keeps its working file open
    LONGLONG holdAfter;  // the transfer stops moving after this many bytes (-1: never)
    LONGLONG total;
    LONGLONG received;
    wchar_t url[kStandinUrlChars];
    wchar_t partPath[kStandinPathChars];   // the transfer's working file
    wchar_t finalPath[kStandinPathChars];  // where the complete file goes
};

struct StandinArea {
    LONG magic;
    LONG hostReady;  // set by the host once it serves the area
    LONG quit;       // set by the library: the host must end
    LONG reserved;
    StandinSlot slots[kStandinSlots];
};

// The mutex of the area named name.
inline void StandinMutexName(const wchar_t* areaName, wchar_t* out, size_t capacity) {
    size_t i = 0;
    for (; areaName[i] && i + 6 < capacity; ++i) out[i] = areaName[i];
    const wchar_t suffix[] = L"-lock";
    for (size_t k = 0; suffix[k]; ++k) out[i++] = suffix[k];
    out[i] = 0;
}
