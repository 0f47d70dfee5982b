// The Windows version as one number, as the windows and the boot
// preparation compare it.
#pragma once

#include <windows.h>

namespace velmarch {

enum OsVersionId {
    OS_VERSION_UNKNOWN = 0,  // query failed, unknown platform, a server from 6.2 on, or unplaced
    OS_VERSION_WIN9X = 1,    // Windows 95 or 98
    OS_VERSION_WINME = 2,
    OS_VERSION_WIN2000 = 3,      // 5.0
    OS_VERSION_NT4 = 4,          // NT 4.0 or older
    OS_VERSION_WIN2003 = 5,      // 5.2: XP x64 and Server 2003
    OS_VERSION_WINXP = 6,        // 5.1
    OS_VERSION_VISTA = 7,        // 6.0 workstation
    OS_VERSION_WIN7 = 8,         // 6.1 workstation
    OS_VERSION_SERVER2008 = 9,   // a server edition of 6.0 or 6.1
    OS_VERSION_WIN8 = 10,        // 6.2, and any later version not named below
    OS_VERSION_WIN81 = 11,       // 6.3
    OS_VERSION_WIN10 = 12        // 6.4 or 10.0
};

// What the system says about itself. From 6.2 on GetVersionExW reports at
// most 6.2 to a program without a compatibility manifest entry, so the true
// version numbers decide there (0.0 when they could not be read).
struct OsVersionFacts {
    BOOL reported;     // GetVersionExW answered
    DWORD platformId;  // VER_PLATFORM_WIN32_WINDOWS (1) or VER_PLATFORM_WIN32_NT (2)
    DWORD major;
    DWORD minor;
    DWORD build;
    BYTE productType;  // VER_NT_WORKSTATION (1), domain controller or server
    DWORD trueMajor;
    DWORD trueMinor;
};

// TRUE when the id depends on the true version numbers.
BOOL OsVersionNeedsTrueVersion(const OsVersionFacts& facts);
OsVersionId OsVersionIdFromFacts(const OsVersionFacts& facts);

// The running system's id; the first non-zero answer is kept for the rest
// of the run.
OsVersionId GetOsVersionId();
// Drops the kept answer (a different machine was put behind the seam).
void ForgetOsVersionId();

}  // namespace velmarch
