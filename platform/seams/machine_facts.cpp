/*
 * Puts single questions to Windows about WMI, disks, volumes, versions, processor, registry and
 * paths, and hands back the answers without judging them. Callers go through one pointer that
 * starts at a static system-backed object and can be swapped for another, which is not owned here.
 * No answer is cached, so every call asks the system afresh, and handles and keys opened for a
 * query are closed before it returns. The exception is the WMI connection, whose reference passes
 * to the caller.
 */
#include "machine_facts.h"

#include <wbemidl.h>

#include <cwchar>
#include <cwctype>

#include "com_ptr.h"

namespace {

// The device is opened without read or write access: both control codes
// asked here are FILE_ANY_ACCESS, and asking for more would need
// administrator rights for nothing.
HANDLE OpenDeviceForQuery(const wchar_t* device) {
    return CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Reads the version from the kernel's file resource, which a program manifest does not influence;
// TrueVersion falls back on it when ntdll lacks the direct query.
BOOL KernelFileVersion(DWORD& major, DWORD& minor) {
    CStringW path;
    UINT length = GetSystemDirectoryW(path.GetBuffer(MAX_PATH), MAX_PATH);
    // When the buffer is too small the function returns the size it needs, not a length, so a
    // result of MAX_PATH or more is turned into an empty path and ends in FALSE.
    path.ReleaseBuffer(length < MAX_PATH ? static_cast<int>(length) : 0);
    if (path.IsEmpty()) return FALSE;
    if (path[path.GetLength() - 1] != L'\\') path += L'\\';
    path += L"ntoskrnl.exe";

    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return FALSE;
    // The string serves as a plain byte buffer. VerQueryValueW returns a pointer into it, so the
    // version fields must be read while block is alive.
    CStringA block;
    void* data = block.GetBufferSetLength(static_cast<int>(size));
    if (!GetFileVersionInfoW(path, 0, size, data)) return FALSE;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (!VerQueryValueW(data, L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
        infoSize < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    // The major number is in the high word: 0x00060001 gives 6 and 1.
    major = HIWORD(info->dwFileVersionMS);
    minor = LOWORD(info->dwFileVersionMS);
    return TRUE;
}

class RealMachineFacts : public IMachineFacts {
public:
    HRESULT ConnectWmi(const wchar_t* nameSpace, IWbemServices** services) override {
        if (!services) return E_POINTER;
        *services = nullptr;
        CComPtr<IWbemLocator> locator;
        HRESULT hr = CoCreateInstance(__uuidof(WbemLocator), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWbemLocator),
                                      reinterpret_cast<void**>(&locator));
        if (FAILED(hr)) return hr;
        CComPtr<IWbemServices> connected;
        hr = locator->ConnectServer(CComBSTR(nameSpace), nullptr, nullptr, nullptr, 0, nullptr, nullptr, &connected);
        if (FAILED(hr)) return hr;
        // The security settings belong to this proxy, so they are set before it is handed out. If
        // this fails, the smart pointer releases the connection and the caller keeps the null
        // stored at the start.
        hr = CoSetProxyBlanket(connected, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
        if (FAILED(hr)) return hr;
        *services = connected.Detach();
        return S_OK;
    }

    BOOL DriveLayout(const wchar_t* device, void* buffer, DWORD size, DWORD& error) override {
        error = ERROR_SUCCESS;
        HANDLE handle = OpenDeviceForQuery(device);
        if (handle == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            return FALSE;
        }
        DWORD returned = 0;
        BOOL ok = DeviceIoControl(handle, IOCTL_DISK_GET_DRIVE_LAYOUT_EX, nullptr, 0, buffer, size, &returned, nullptr);
        // The error is fetched before CloseHandle, which could overwrite it.
        if (!ok) error = GetLastError();
        CloseHandle(handle);
        return ok;
    }

    BOOL DeviceNumber(const wchar_t* device, STORAGE_DEVICE_NUMBER& number) override {
        HANDLE handle = OpenDeviceForQuery(device);
        if (handle == INVALID_HANDLE_VALUE) return FALSE;
        DWORD returned = 0;
        BOOL ok = DeviceIoControl(handle, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof(number),
                                  &returned, nullptr);
        CloseHandle(handle);
        return ok;
    }

    BOOL VolumeName(const wchar_t* drive, CStringW& name) override {
        if (!drive || !drive[0] || drive[1] != L':') return FALSE;
        wchar_t letter = drive[0];
        // A drive made from a folder names it as "\??\C:\folder"; a few
        // such steps are followed, never a loop.
        for (int step = 0; step < 4; ++step) {
            const wchar_t device[3] = {letter, L':', 0};
            wchar_t target[MAX_PATH + 8] = {0};
            if (!QueryDosDeviceW(device, target, MAX_PATH + 8)) break;
            if (wcsncmp(target, L"\\??\\", 4) != 0 || !iswalpha(target[4]) || target[5] != L':') break;
            // A drive that names itself would only repeat the same answer.
            if (towupper(target[4]) == towupper(letter)) break;
            letter = target[4];
        }
        // The mount point query requires the trailing backslash.
        const wchar_t root[4] = {letter, L':', L'\\', 0};
        wchar_t volume[MAX_PATH] = {0};
        if (!GetVolumeNameForVolumeMountPointW(root, volume, MAX_PATH)) return FALSE;
        name = volume;
        return TRUE;
    }

    BOOL VersionInfo(OSVERSIONINFOEXW& info) override {
        ZeroMemory(&info, sizeof(info));
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
        if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return TRUE;
        // The record is cleared again so that the extended fields stay zero when only the plain
        // size is accepted.
        ZeroMemory(&info, sizeof(info));
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
    }

    BOOL TrueVersion(DWORD& major, DWORD& minor) override {
        typedef void(WINAPI * NtVersionNumbers)(DWORD*, DWORD*, DWORD*);
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        // The function has no import declaration in the SDK headers, so it is looked up by name,
        // and a missing export leads to the file version instead of a failed program start.
        NtVersionNumbers query =
            ntdll ? reinterpret_cast<NtVersionNumbers>(
                        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")))
                  : nullptr;
        if (query) {
            DWORD build = 0;
            query(&major, &minor, &build);
            return TRUE;
        }
        return KernelFileVersion(major, minor);
    }

    WORD NativeProcessorArchitecture() override {
        // Unlike GetSystemInfo, this reports x64 to a 32-bit program running on x64 Windows.
        SYSTEM_INFO info = {};
        GetNativeSystemInfo(&info);
        return info.wProcessorArchitecture;
    }

    BOOL Wow64Process(BOOL& isWow64) override {
        typedef BOOL(WINAPI * IsWow64ProcessFunction)(HANDLE, PBOOL);
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        IsWow64ProcessFunction query =
            kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                         reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                   : nullptr;
        // Set before the query so that the caller has a defined value even when FALSE is returned.
        isWow64 = FALSE;
        return query && query(GetCurrentProcess(), &isWow64);
    }

    BOOL RegistryKeyExists(HKEY root, const wchar_t* path) override {
        HKEY key = nullptr;
        // A key that exists but refuses read access also counts as missing.
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
        RegCloseKey(key);
        return TRUE;
    }

    BOOL RegistryString(HKEY root, const wchar_t* path, const wchar_t* name, CStringW& value) override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
        BOOL ok = ReadString(key, name, value);
        RegCloseKey(key);
        return ok;
    }

    BOOL PathExists(const wchar_t* path) override {
        return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    }

private:
    static BOOL ReadString(HKEY key, const wchar_t* name, CStringW& value) {
        DWORD type = 0, bytes = 0;
        // Without a buffer the query yields just type and size, so other value types are turned
        // away before anything is allocated.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return FALSE;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;
        CStringW text;
        // Room for one more character: stored strings need not end in NUL.
        wchar_t* buffer = text.GetBufferSetLength(static_cast<int>(bytes / sizeof(wchar_t)) + 1);
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
            return FALSE;
        // The first release ends the text at the stored size, the second cuts it at the first NUL.
        // "abc" stored with its NUL is 8 bytes, so length 4 and then 3; stored without it, 6 bytes
        // give 3 both times.
        text.ReleaseBuffer(static_cast<int>(bytes / sizeof(wchar_t)));
        text.ReleaseBuffer(-1);
        value = text;
        return TRUE;
    }
};

RealMachineFacts g_realFacts;
IMachineFacts* g_facts = &g_realFacts;

}  // namespace

IMachineFacts& MachineFacts() { return *g_facts; }
void SetMachineFacts(IMachineFacts* facts) { g_facts = facts ? facts : &g_realFacts; }
