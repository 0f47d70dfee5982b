#include "config/archive_item_path.h"

#include "system/sys_utils.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

CStringW FullPathOf(const wchar_t* path) {
    DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (!needed) return CStringW();
    CStringW full;
    DWORD written = GetFullPathNameW(path, needed + 1, full.GetBuffer(needed + 1), nullptr);
    full.ReleaseBuffer(written && written <= needed ? static_cast<int>(written) : 0);
    return full;
}

}  // namespace

BOOL IsSafeArchiveItemPath(const wchar_t* path) {
    if (!path || !*path || IsSeparator(path[0])) return FALSE;
    const wchar_t* component = path;
    for (const wchar_t* p = path;; ++p) {
        if (*p == L':') return FALSE;
        if (*p && !IsSeparator(*p)) continue;
        const size_t length = static_cast<size_t>(p - component);
        // A trailing separator names a folder; any other empty component
        // ("a\\b") is not a plain name.
        if (length == 0 && *p) return FALSE;
        if (length == 2 && component[0] == L'.' && component[1] == L'.') return FALSE;
        if (!*p) break;
        component = p + 1;
    }
    return TRUE;
}

BOOL JoinArchiveItemPath(const CStringW& folder, const wchar_t* itemPath, CStringW& joined) {
    joined.Empty();
    if (!IsSafeArchiveItemPath(itemPath)) return FALSE;
    const CStringW candidate = folder + itemPath;
    // The system's own resolution has the last word: it is what CreateFile
    // will do with the text (trailing dots and blanks, for one, are cut).
    CStringW base = FullPathOf(folder.IsEmpty() ? L"." : folder.GetString());
    base.TrimRight(L"\\/");
    CStringW full = FullPathOf(candidate);
    full.TrimRight(L"\\/");
    if (base.IsEmpty() || full.IsEmpty() || full.CompareNoCase(base) == 0) return FALSE;
    if (!IsPathUnderFolder(full, base)) return FALSE;
    joined = candidate;
    return TRUE;
}
