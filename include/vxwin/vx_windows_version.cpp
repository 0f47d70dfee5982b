#include "vx_windows_version.h"

DWORD ClassifyWindowsVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build, BYTE productType) {
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        // The 9x build number carries major and minor in its high word; ME is 4.90.
        return build > 0x0459FFFF ? VX_WINVER_ME : VX_WINVER_9X;
    }
    if (platformId != VER_PLATFORM_WIN32_NT) return VX_WINVER_UNKNOWN;

    const bool workstation = productType == VER_NT_WORKSTATION;
    if (major <= 4) return VX_WINVER_NT4;
    if (major == 5) {
        switch (minor) {
        case 0: return VX_WINVER_2000;
        case 1: return VX_WINVER_XP;
        case 2: return VX_WINVER_NT52;
        default: return VX_WINVER_UNKNOWN;
        }
    }
    if (major == 6) {
        switch (minor) {
        case 0: return workstation ? VX_WINVER_VISTA : VX_WINVER_SERVER2008;
        case 1: return workstation ? VX_WINVER_7 : VX_WINVER_SERVER2008;
        // Later systems say 6.2 to a program whose manifest does not name them.
        case 2: return workstation ? VX_WINVER_8 : VX_WINVER_UNKNOWN;
        default: return VX_WINVER_UNKNOWN;
        }
    }
    return VX_WINVER_UNKNOWN;
}

namespace {

DWORD QueryWindowsVersionCode() {
    OSVERSIONINFOEXW extended = {};
    extended.dwOSVersionInfoSize = sizeof(extended);
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
        return ClassifyWindowsVersion(extended.dwPlatformId, extended.dwMajorVersion, extended.dwMinorVersion,
                                      extended.dwBuildNumber, extended.wProductType);
    }
    // Systems before NT 4 SP6 know only the plain record; it has no product type.
    OSVERSIONINFOW plain = {};
    plain.dwOSVersionInfoSize = sizeof(plain);
    if (!GetVersionExW(&plain)) return VX_WINVER_UNKNOWN;
    return ClassifyWindowsVersion(plain.dwPlatformId, plain.dwMajorVersion, plain.dwMinorVersion,
                                  plain.dwBuildNumber, 0);
}

}  // namespace

DWORD GetWindowsVersionCode() {
    static DWORD code = VX_WINVER_UNKNOWN;
    if (code == VX_WINVER_UNKNOWN) code = QueryWindowsVersionCode();
    return code;
}
