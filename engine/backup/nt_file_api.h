// The few native file calls the backup makes on handles it already holds,
// bound from ntdll at run time. They answer in one call what the Win32 API
// would need a second open of the file for: a rename of the open copy, its
// times and attributes together, a folder's number, its list of streams.
// All of them exist on every NT system from XP on; a member left null means
// the caller takes the Win32 way.
#pragma once

#include <windows.h>
#include <winternl.h>

namespace velmarch {

struct NtFileApi {
    typedef NTSTATUS(NTAPI* QueryInformationFile)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
    typedef NTSTATUS(NTAPI* SetInformationFile)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
    typedef ULONG(NTAPI* StatusToDosError)(NTSTATUS);

    QueryInformationFile query;
    SetInformationFile set;
    StatusToDosError toDosError;

    BOOL IsComplete() const { return query && set && toDosError; }
};

// Binds the calls; members that cannot be found stay null.
NtFileApi LoadNtFileApi();

// The Win32 error for a native status, for the log and the caller's error.
DWORD NtErrorOf(const NtFileApi& api, NTSTATUS status);

}  // namespace velmarch
