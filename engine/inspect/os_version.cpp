/*
 * Turns the version numbers reported through the machine-facts seam into one OsVersionId.
 * GetOsVersionId gathers the facts, fetches the true version only where the id depends on it, and
 * caches a known result. The mapping functions work on the passed facts alone and neither touch
 * the cache nor query the machine.
 */
#include "inspect/os_version.h"

#include "seams/machine_facts.h"

namespace velmarch {

namespace {

// OS_VERSION_UNKNOWN doubles as "nothing kept yet".
volatile LONG g_cachedId = OS_VERSION_UNKNOWN;

OsVersionId TrueVersionId(DWORD major, DWORD minor) {
    if (major == 6 && minor == 2) return OS_VERSION_WIN8;
    if (major == 6 && minor == 3) return OS_VERSION_WIN81;
    if (major == 6 && minor == 4) return OS_VERSION_WIN10;
    if (major == 10 && minor == 0) return OS_VERSION_WIN10;
    // Takes later versions as well as 0.0, the mark for a true version that could not be read.
    return OS_VERSION_WIN8;
}

OsVersionId NtVersionId(const OsVersionFacts& facts) {
    const bool workstation = facts.productType == VER_NT_WORKSTATION;
    // Must come first: it takes out the workstations from 6.2 on, so that the next test meets only
    // other product types. A workstation reported as 6.2 with true version 10.0 becomes
    // OS_VERSION_WIN10, while a server reported as 6.2 becomes OS_VERSION_UNKNOWN.
    if (OsVersionNeedsTrueVersion(facts)) return TrueVersionId(facts.trueMajor, facts.trueMinor);
    if (facts.major > 6 || (facts.major == 6 && facts.minor >= 2)) return OS_VERSION_UNKNOWN;  // a server
    if (facts.major == 6 && facts.minor == 1) return workstation ? OS_VERSION_WIN7 : OS_VERSION_SERVER2008;
    if (facts.major == 6 && facts.minor == 0) return workstation ? OS_VERSION_VISTA : OS_VERSION_SERVER2008;
    if (facts.major == 5 && facts.minor == 2) return OS_VERSION_WIN2003;
    if (facts.major == 5 && facts.minor == 1) return OS_VERSION_WINXP;
    if (facts.major == 5 && facts.minor == 0) return OS_VERSION_WIN2000;
    if (facts.major <= 4) return OS_VERSION_NT4;
    return OS_VERSION_UNKNOWN;
}

}  // namespace

BOOL OsVersionNeedsTrueVersion(const OsVersionFacts& facts) {
    return facts.reported && facts.platformId == VER_PLATFORM_WIN32_NT && facts.productType == VER_NT_WORKSTATION &&
           (facts.major > 6 || (facts.major == 6 && facts.minor >= 2));
}

OsVersionId OsVersionIdFromFacts(const OsVersionFacts& facts) {
    if (!facts.reported) return OS_VERSION_UNKNOWN;
    if (facts.platformId == VER_PLATFORM_WIN32_WINDOWS)
        return HIWORD(facts.build) >= 0x045A ? OS_VERSION_WINME : OS_VERSION_WIN9X;
    if (facts.platformId == VER_PLATFORM_WIN32_NT) return NtVersionId(facts);
    return OS_VERSION_UNKNOWN;
}

OsVersionId GetOsVersionId() {
    if (g_cachedId != OS_VERSION_UNKNOWN) return static_cast<OsVersionId>(g_cachedId);

    IMachineFacts& machine = MachineFacts();
    OSVERSIONINFOEXW info = {};
    OsVersionFacts facts = {};
    facts.reported = machine.VersionInfo(info);
    facts.platformId = info.dwPlatformId;
    facts.major = info.dwMajorVersion;
    facts.minor = info.dwMinorVersion;
    facts.build = info.dwBuildNumber;
    facts.productType = info.wProductType;
    if (OsVersionNeedsTrueVersion(facts) && !machine.TrueVersion(facts.trueMajor, facts.trueMinor))
        facts.trueMajor = facts.trueMinor = 0;

    OsVersionId id = OsVersionIdFromFacts(facts);
    // An unknown result is not kept, so the next call asks the machine again.
    if (id != OS_VERSION_UNKNOWN) InterlockedExchange(&g_cachedId, id);
    return id;
}

void ForgetOsVersionId() { InterlockedExchange(&g_cachedId, OS_VERSION_UNKNOWN); }

}  // namespace velmarch
