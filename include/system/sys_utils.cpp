/*
 * Wraps Windows calls for WOW64, drives, files, resources, number text, GUIDs, privileges and
 * restart in small functions. The WOW64 functions are found by name at first use and their
 * pointers kept in function statics. Questions about drives go through DriveFacts(), and a restart
 * goes through RequestSystemRestart. The drive tests build on each other: a usable fixed drive
 * must pass the mask, the drive type, the removable test and the file system test, in that order.
 */
#include "sys_utils.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <ctime>
#include <wchar.h>

#include "seams/drive_facts.h"
#include "seams/restart.h"

namespace {

typedef BOOL(WINAPI* DisableRedirectionFn)(PVOID*);
typedef BOOL(WINAPI* RevertRedirectionFn)(PVOID);
typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE, PBOOL);

FARPROC Kernel32Function(const char* name) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? GetProcAddress(kernel, name) : nullptr;
}

template <typename Fn>
Fn LookUpOnce(const char* name, Fn& slot, bool& looked) {
    // looked is kept apart from slot so that a missing function is remembered too: slot stays null
    // and later calls answer without another search.
    if (!looked) {
        slot = reinterpret_cast<Fn>(Kernel32Function(name));
        looked = true;
    }
    return slot;
}

}  // namespace

BOOL DisableFsRedirection(PVOID* oldValue) {
    static DisableRedirectionFn function = nullptr;
    static bool looked = false;
    DisableRedirectionFn fn = LookUpOnce("Wow64DisableWow64FsRedirection", function, looked);
    return fn ? fn(oldValue) : FALSE;
}

BOOL RevertFsRedirection(PVOID oldValue) {
    static RevertRedirectionFn function = nullptr;
    static bool looked = false;
    RevertRedirectionFn fn = LookUpOnce("Wow64RevertWow64FsRedirection", function, looked);
    return fn ? fn(oldValue) : FALSE;
}

BOOL CallIsWow64Process(HANDLE process, BOOL* isWow64) {
    static IsWow64ProcessFn function = nullptr;
    static bool looked = false;
    IsWow64ProcessFn fn = LookUpOnce("IsWow64Process", function, looked);
    return fn ? fn(process, isWow64) : FALSE;
}

// The result says whether the question was answered; *isWow64 carries the answer, which is FALSE
// after a failed call. Both are kept from the first call, since a running process never changes
// its bitness.
BOOL QueryIsWow64(BOOL* isWow64) {
    static bool asked = false;
    static BOOL result = FALSE;
    static BOOL flag = FALSE;
    if (!asked) {
        result = CallIsWow64Process(GetCurrentProcess(), &flag);
        if (!result) flag = FALSE;
        asked = true;
    }
    if (isWow64) *isWow64 = flag;
    return result;
}

BOOL IsRemovableDrive(const wchar_t* path) {
    if (!path || wcslen(path) < 2) return FALSE;
    CStringW root = CStringW(path).Left(3);
    IDriveFacts& facts = DriveFacts();
    if (facts.DriveType(root) == DRIVE_REMOVABLE) return TRUE;
    BOOL removableMedia = FALSE;
    DWORD busType = 0;
    // Many USB hard disks report DRIVE_FIXED, so the bus type decides for them. When the
    // descriptor cannot be read, the drive counts as not removable.
    if (!facts.StorageDescriptor(CStringW(path).Left(2), removableMedia, busType)) return FALSE;
    return removableMedia || busType == 7 /* BusTypeUsb */;
}

BOOL IsNtfsOrFatVolume(const wchar_t* root) {
    CStringW name;
    if (!root || !DriveFacts().FileSystemName(root, name)) return FALSE;
    // Only the beginning is compared, without regard to case: FAT and FAT32 both pass, while exFAT
    // fails because it starts with other letters.
    return _wcsnicmp(name, L"NTFS", 4) == 0 || _wcsnicmp(name, L"FAT", 3) == 0;
}

BOOL IsUsableFixedDrive(const wchar_t* root) { return IsUsableFixedDrive(root, DriveFacts().LogicalDrives()); }

BOOL IsUsableFixedDrive(const wchar_t* root, DWORD logicalDrives) {
    if (!root || wcslen(root) <= 2) return FALSE;
    // No "insert a disk" boxes while drives are probed; left set for the
    // rest of the process, which never wants them either.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    wchar_t letter = static_cast<wchar_t>(towupper(root[0]));
    if (letter < L'A' || letter > L'Z') return FALSE;
    // Bit 0 is A, so C tests bit 2 (mask 4). The letter check above keeps the shift within 0 to
    // 25.
    if (!(logicalDrives & (1u << (letter - L'A')))) return FALSE;
    IDriveFacts& facts = DriveFacts();
    if (facts.DriveType(root) != DRIVE_FIXED) return FALSE;
    if (IsRemovableDrive(root)) return FALSE;
    return IsNtfsOrFatVolume(root);
}

ULONGLONG GetFileSize64(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size;
    ULONGLONG result = GetFileSizeEx(file, &size) ? static_cast<ULONGLONG>(size.QuadPart) : 0;
    CloseHandle(file);
    return result;
}

// Tries the folder itself first and climbs only when that fails. For C:\a\b with C:\a missing, the
// first create fails, the call repeats for C:\a, and b is created on the second try. An existing
// file of that name gives FALSE.
BOOL CreateFolderTree(const wchar_t* path) {
    if (!path || !*path) return FALSE;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
    if (CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return (GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;

    CStringW parent(path);
    parent.TrimRight(L"\\/");
    int cut = parent.FindOneOf(L"\\/") < 0 ? -1 : std::max(parent.ReverseFind(L'\\'), parent.ReverseFind(L'/'));
    // No separator, or one only at the start, leaves no parent to create. This ends the recursion,
    // for instance on a drive that does not exist.
    if (cut <= 0) return FALSE;
    parent = parent.Left(cut);
    if (parent.IsEmpty() || !CreateFolderTree(parent)) return FALSE;
    if (CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return (GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
    return FALSE;
}

BOOL CopyResourceToBuffer(HMODULE module, UINT id, const wchar_t* type, void* buffer, DWORD* size) {
    if (!size) return FALSE;
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    DWORD resourceSize = info ? SizeofResource(module, info) : 0;
    if (!resourceSize) {
        *size = 0;
        return FALSE;
    }
    // A null buffer counts as too small whatever *size says. After a successful copy *size is the
    // number of bytes written: 4096 offered for a 100-byte resource comes back as 100.
    if (*size < resourceSize || !buffer) {
        *size = resourceSize;
        return FALSE;
    }
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return FALSE;
    memcpy(buffer, data, resourceSize);
    *size = resourceSize;
    return TRUE;
}

BOOL GetShellFolderPath(int csidl, CStringW& path) {
    wchar_t buffer[MAX_PATH + 1] = {0};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return FALSE;
    path = buffer;
    return TRUE;
}

void GetTempFolderPath(CStringW& path) {
    wchar_t buffer[MAX_PATH + 2] = {0};
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // When the buffer is too small, GetTempPathW returns the length it needs instead of a path, so
    // a length past the limit, like 0, gives an empty path.
    path = length && length <= MAX_PATH + 1 ? buffer : L"";
}

void GetSystemDriveLetter(CStringW& letter) {
    CStringW system = DriveFacts().SystemDirectory();
    letter = system.IsEmpty() ? CStringW() : system.Left(1);
}

CStringW GetFileNameWithExt(const wchar_t* path) {
    // Split by hand: the C runtime's bounded splitter (_wsplitpath_s) is
    // missing from Windows XP's msvcrt.dll, and the unbounded one writes
    // past its buffers on a long name. The same limits hold: no result for
    // a name or an extension that does not fit the runtime's buffers.
    if (!path) return CStringW();
    const wchar_t* name = path;
    if (path[0] && path[1] == L':') name = path + 2;
    for (const wchar_t* p = name; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    // Searched from name, so a dot in a folder, as in C:\a.b\readme, is not taken for an
    // extension.
    const wchar_t* dot = wcsrchr(name, L'.');
    const size_t length = wcslen(name);
    const size_t extLength = dot ? wcslen(dot) : 0;
    if (length - extLength >= _MAX_FNAME || extLength >= _MAX_EXT) return CStringW();
    return CStringW(name);
}

// Cuts off one component at a time and compares all that is left, so C:\Foobar\x is not under
// C:\Foo although the text begins alike. The folder itself counts as under it.
BOOL IsPathUnderFolder(const wchar_t* path, const wchar_t* folder) {
    if (!path || !folder || !*path || !*folder) return FALSE;
    CStringW current(path);
    const int folderLength = static_cast<int>(wcslen(folder));
    if (current.GetLength() < folderLength) return FALSE;
    for (;;) {
        if (current.CompareNoCase(folder) == 0) return TRUE;
        int cut = current.ReverseFind(L'\\');
        if (cut < 0) cut = current.ReverseFind(L'/');
        if (cut < 0) return FALSE;
        current = current.Left(cut);
    }
}

// Units step at powers of 1024: 1536 gives KB, number 1.50 and the result 1.5. The result is not
// rounded, and from 1 GB up the unit stays GB.
double FormatByteSize(ULONGLONG bytes, CStringW& unit, CStringW& number) {
    double value;
    if (bytes < 1024ull) {
        unit = L"B";
        value = static_cast<double>(bytes);
    } else if (bytes < 1024ull * 1024) {
        unit = L"KB";
        value = BytesToKB(static_cast<double>(bytes));
    } else if (bytes < 1024ull * 1024 * 1024) {
        unit = L"MB";
        value = BytesToMB(static_cast<double>(bytes));
    } else {
        unit = L"GB";
        value = BytesToGB(static_cast<double>(bytes));
    }
    number.Format(L"%.2lf", value);
    return value;
}

double BytesToKB(double bytes) { return bytes / 1024.0; }
double BytesToMB(double bytes) { return bytes / 1024.0 / 1024.0; }
double BytesToGB(double bytes) { return bytes / 1024.0 / 1024.0 / 1024.0; }

LONGLONG ParseDecimalInt64(const wchar_t* text) {
    if (!text) return 0;
    CStringW trimmed(text);
    trimmed.Trim();
    unsigned long long value = 0;
    const unsigned long long limit = 0x7FFFFFFFFFFFFFFFull;
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        wchar_t c = trimmed[i];
        if (c < L'0' || c > L'9') return 0;
        unsigned digit = c - L'0';
        // Tests before multiplying, so value never wraps. After 922337203685477580 a 7 passes and
        // reaches the limit exactly; an 8 lowers the quotient to 922337203685477579 and gives 0.
        if (value > (limit - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return static_cast<LONGLONG>(value);
}

void NewGuidText(CStringW& text) {
    text.Empty();
    HRESULT init = CoInitialize(nullptr);
    GUID guid;
    if (SUCCEEDED(CoCreateGuid(&guid))) {
        // Fixed widths keep leading zeros, so the text has 8 + 4 + 4 + 16 = 32 hex digits, without
        // braces or dashes. If no GUID could be made, it stays empty.
        text.Format(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2, guid.Data3,
                    guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                    guid.Data4[6], guid.Data4[7]);
    }
    // Only a call that initialised COM here may uninitialise it; a thread in
    // another apartment answers RPC_E_CHANGED_MODE and must stay as it was.
    if (init == S_OK || init == S_FALSE) CoUninitialize();
}

DWORD RandomInRange(DWORD low, DWORD high) {
    if (high <= low) return low;
    srand(static_cast<unsigned>(time(nullptr)));
    return low + static_cast<DWORD>(rand()) % (high - low);
}

LONGLONG CurrentTime64() { return static_cast<LONGLONG>(_time64(nullptr)); }

// Answers 0 for success and -1 for any failure, so it must not be tested like a BOOL.
LONG EnableTokenPrivilege(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return -1;
    LONG status = -1;
    TOKEN_PRIVILEGES privileges = {};
    if (LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) {
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // AdjustTokenPrivileges succeeds even when the token lacks the
        // privilege; only the last error tells.
        if (AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr) &&
            GetLastError() == ERROR_SUCCESS)
            status = 0;
    }
    CloseHandle(token);
    return status;
}

BOOL RebootSystemNow() {
    // Windows restarts the system only for a process with this privilege enabled. The outcome is
    // not checked here; the caller gets only what RequestSystemRestart answers.
    EnableTokenPrivilege(SE_SHUTDOWN_NAME);
    return RequestSystemRestart(EWX_FORCE | EWX_REBOOT);
}
