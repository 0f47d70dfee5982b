#include "backup_paths.h"

#include <cwctype>
#include <vector>

namespace velmarch {

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";
const wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";
const wchar_t kDevicePrefix[] = L"\\\\.\\";

// Back from the extended form to the ordinary one, which GetFullPathNameW
// understands: "\\?\C:\..." and "\\?\UNC\server\...". The device form "\\.\"
// leads to the same drives and shares and is read alike. Any other name
// behind either prefix (a volume's own name, a device) has no ordinary
// form and keeps "\\?\", which names it as it stands.
CString StripExtendedPrefix(const CString& path) {
    if (path.Left(4) != kExtendedPrefix && path.Left(4) != kDevicePrefix) return path;
    const CString rest = path.Mid(4);
    if (rest.Left(4).CompareNoCase(L"UNC\\") == 0) return CString(L"\\\\") + rest.Mid(4);
    if (rest.GetLength() >= 2 && iswalpha(rest[0]) && rest[1] == L':') return rest;
    return CString(kExtendedPrefix) + rest;
}

BOOL FullPathOf(const CString& path, CString& full) {
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<wchar_t> buffer(size + 1);
        DWORD length = GetFullPathNameW(path, size + 1, &buffer[0], nullptr);
        if (!length) return FALSE;
        if (length <= size) {
            full = CString(&buffer[0], static_cast<int>(length));
            return TRUE;
        }
        size = length;
    }
    return FALSE;
}

// Expands 8.3 names; keeps the path as it is when the folder is missing.
// The extended form only where it is needed: Wine expands no short names
// behind "\\?\".
CString LongPathOf(const CString& path) {
    const CString extended = path.GetLength() < MAX_PATH ? path : ToExtendedPath(path);
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<wchar_t> buffer(size + 1);
        DWORD length = GetLongPathNameW(extended, &buffer[0], size + 1);
        if (!length) return path;
        if (length <= size) return StripExtendedPrefix(CString(&buffer[0], static_cast<int>(length)));
        size = length;
    }
    return path;
}

BOOL IsDriveRoot(const CString& path) { return path.GetLength() == 3 && path[1] == L':' && path[2] == L'\\'; }

}  // namespace

BOOL NormaliseFolderPath(const wchar_t* path, CString& normal) {
    if (!path || !*path) return FALSE;
    CString full;
    if (!FullPathOf(StripExtendedPrefix(path), full)) return FALSE;
    full = LongPathOf(full);
    while (full.GetLength() > 1 && full[full.GetLength() - 1] == L'\\' && !IsDriveRoot(full))
        full = full.Left(full.GetLength() - 1);
    if (full.IsEmpty()) return FALSE;
    normal = full;
    return TRUE;
}

CString ToExtendedPath(const CString& path) {
    if (path.Left(4) == kExtendedPrefix) return path;
    if (path.GetLength() >= 3 && path[1] == L':' && path[2] == L'\\') return CString(kExtendedPrefix) + path;
    if (path.Left(2) == L"\\\\" && path.GetLength() > 2 && path[2] != L'.' && path[2] != L'?')
        return CString(kExtendedUncPrefix) + path.Mid(2);
    return path;
}

CString JoinPath(const CString& folder, const wchar_t* name) {
    CString joined = folder;
    if (joined.IsEmpty() || joined[joined.GetLength() - 1] != L'\\') joined += L'\\';
    joined += name;
    return joined;
}

BOOL IsSameFolderPath(const CString& first, const CString& second) {
    if (first.GetLength() != second.GetLength() || first.IsEmpty()) return FALSE;
    std::vector<wchar_t> a(first.GetString(), first.GetString() + first.GetLength());
    std::vector<wchar_t> b(second.GetString(), second.GetString() + second.GetLength());
    CharUpperBuffW(&a[0], static_cast<DWORD>(a.size()));
    CharUpperBuffW(&b[0], static_cast<DWORD>(b.size()));
    return a == b;
}

BOOL IsShortcutFileName(const wchar_t* name) {
    static const wchar_t kExtension[] = L".lnk";
    const size_t length = name ? wcslen(name) : 0;
    if (length < 4) return FALSE;
    return _wcsicmp(name + length - 4, kExtension) == 0;
}

}  // namespace velmarch
