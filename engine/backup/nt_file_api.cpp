/*
 * Looks up three ntdll functions by name and translates native statuses to Win32 errors, with
 * ERROR_GEN_FAILURE standing in when the translating function was not found.
 */
#include "nt_file_api.h"

namespace velmarch {

namespace {

template <typename Function>
Function Bind(HMODULE module, const char* name) {
    // The step through void* avoids compiler warnings about casting between unlike function
    // pointer types.
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

NtFileApi LoadNtFileApi() {
    // ntdll is mapped into every process; no reference is taken.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    NtFileApi api;
    api.query = Bind<NtFileApi::QueryInformationFile>(ntdll, "NtQueryInformationFile");
    api.set = Bind<NtFileApi::SetInformationFile>(ntdll, "NtSetInformationFile");
    api.toDosError = Bind<NtFileApi::StatusToDosError>(ntdll, "RtlNtStatusToDosError");
    return api;
}

DWORD NtErrorOf(const NtFileApi& api, NTSTATUS status) {
    return api.toDosError ? api.toDosError(status) : ERROR_GEN_FAILURE;
}

}  // namespace velmarch
