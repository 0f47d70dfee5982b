// A small code for the running Windows version, used where the kit's look
// depends on what the system can do (glass, layered windows).
#pragma once

#include <windows.h>

enum VxWindowsVersionCode {
    VX_WINVER_UNKNOWN = 0,
    VX_WINVER_9X = 1,
    VX_WINVER_ME = 2,
    VX_WINVER_2000 = 3,
    VX_WINVER_NT4 = 4,
    VX_WINVER_NT52 = 5,
    VX_WINVER_XP = 6,
    VX_WINVER_VISTA = 7,
    VX_WINVER_7 = 8,
    VX_WINVER_SERVER2008 = 9,
    VX_WINVER_8 = 10,
};

// The code for one version record (the fields of OSVERSIONINFOEXW).
DWORD ClassifyWindowsVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build, BYTE productType);

// The code of the running system; computed once, except that an unknown
// answer is asked again on the next call.
DWORD GetWindowsVersionCode();
