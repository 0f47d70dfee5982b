/*
 * Decides whether a Windows path really lies in the test bed, and builds the tests' file helpers
 * on that decision. A path is mapped to its host path and compared with the root named in the
 * environment; whatever cannot be established counts as outside. RemoveTree asks this again for
 * each entry it visits, and FreshFolder deletes through RemoveTree.
 */
#include "testbed.h"

#include <cstdlib>

namespace testbed {

namespace {

typedef char*(CDECL* UnixFileNameFn)(LPCWSTR);

CStringA CanonicalHostPath(const CStringA& path) {
    // Collapse "//" and "/./" so that a textual prefix test is meaningful.
    CStringA result = path;
    // One pass can leave a new match behind: "a/././b" first becomes "a/./b" and needs a second
    // pass to become "a/b". Each loop ends when nothing was replaced.
    while (result.Replace("//", "/")) {}
    while (result.Replace("/./", "/")) {}
    return result;
}

}  // namespace

// Empty when the variable is not set, which makes IsInsideScratch refuse every path. The value
// must not end in a slash, because the prefix test expects the slash after it.
CStringA HostRoot() {
    const char* root = getenv("BRENVOX_TESTBED");
    return root ? CanonicalHostPath(root) : CStringA();
}

CStringA HostPathOf(const wchar_t* windowsPath) {
    // Looked up by name because this export belongs to Wine. Where it does not exist the pointer
    // is null and no path can be mapped.
    static UnixFileNameFn toUnix = reinterpret_cast<UnixFileNameFn>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!toUnix || !windowsPath) return CStringA();
    char* unixPath = toUnix(windowsPath);
    if (!unixPath) return CStringA();
    CStringA result(unixPath);
    // Wine allocates the name on the process heap and leaves freeing it to the caller; the text
    // has been copied by now.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return CanonicalHostPath(result);
}

bool IsInsideScratch(const wchar_t* windowsPath) {
    CStringA root = HostRoot();
    CStringA host = HostPathOf(windowsPath);
    if (root.IsEmpty() || host.IsEmpty() || host.Find("/../") >= 0) return false;
    // Wine maps any letter to a path below the prefix, mounted or not; only
    // a drive that exists is a place a test may write to.
    CStringW full(windowsPath);
    if (full.GetLength() >= 2 && full[1] == L':') {
        wchar_t letter = static_cast<wchar_t>(towupper(full[0]));
        if (letter < L'A' || letter > L'Z' || !(GetLogicalDrives() & (1u << (letter - L'A')))) return false;
    }
    if (host.Left(root.GetLength()) != root) return false;
    // The prefix must end at a folder boundary. With the root /tb/run, the path /tb/run2/x starts
    // with the same text but has '2' where a slash must be. The root itself passes.
    if (host.GetLength() > root.GetLength() && host[root.GetLength()] != '/') return false;
    // Walk up the Windows path: no part of it may be a link to elsewhere
    // (a new prefix links the shell folders to the host's home).
    CStringW current(windowsPath);
    // Stops at the drive: D:\tests\a is followed by D:\tests and then D:, which is too short to go
    // on. Parts that do not exist yet are passed over, so a file can be judged before it is made.
    while (current.GetLength() > 3) {
        DWORD attributes = GetFileAttributesW(current);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
        int cut = current.ReverseFind(L'\\');
        if (cut < 0) break;
        current = current.Left(cut);
    }
    return true;
}

// A path that does not exist counts as removed. A link inside the tree is refused by the check in
// the nested call, so its target is not entered.
bool RemoveTree(const wchar_t* path) {
    if (!IsInsideScratch(path)) return false;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(path) != FALSE;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(CStringW(path) + L"\\*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
            // The result can be ignored: whatever stays behind makes RemoveDirectoryW below fail,
            // since it takes empty folders only.
            RemoveTree(CStringW(path) + L"\\" + data.cFileName);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return RemoveDirectoryW(path) != FALSE;
}

CStringW FreshFolder(const wchar_t* name, const wchar_t* parent) {
    // Makes the last part of the parent path only, so the folder above it must exist. If the
    // parent is there already, the call fails and changes nothing.
    CreateDirectoryW(parent, nullptr);
    CStringW folder = CStringW(parent) + L"\\" + name;
    RemoveTree(folder);
    CreateDirectoryW(folder, nullptr);
    return folder;
}

CStringW FixturesFolder(const wchar_t* area) { return CStringW(L"T:\\") + area; }

CStringA ReadFileBytes(const wchar_t* path) {
    // Sharing for writing lets a file be read while its writer still has it open.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return CStringA();
    CStringA bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.Append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool WriteFileBytes(const wchar_t* path, const void* data, size_t size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Compares with the full size, so a size that does not fit a DWORD gives false.
    bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

}  // namespace testbed
