/*
 * Replaces a file by way of a temporary file that is written, flushed and closed before it is
 * renamed over the target. Until that rename the target is only looked at, and a failure after the
 * temporary file exists ends with an attempt to delete it.
 */
#include "file_replace.h"

#include "cstring.h"

namespace {

// The temporary file must sit beside the target so that the last step is a rename within one
// volume. "C:\boot.ini" gives "C:\", and a bare "boot.ini" gives ".".
CStringW FolderOf(const wchar_t* path) {
    CStringW text(path);
    int slash = text.ReverseFind(L'\\');
    const int forward = text.ReverseFind(L'/');
    if (forward > slash) slash = forward;
    if (slash < 0) return CStringW(L".");
    // Keep the separator of a drive root ("C:\") so the folder stays a root.
    if (slash == 2 && text.GetAt(1) == L':') return text.Left(3);
    return text.Left(slash);
}

BOOL WriteAll(HANDLE file, const void* data, DWORD size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size > 0) {
        DWORD written = 0;
        // A write may take fewer bytes than asked, so the loop goes on from there; zero bytes
        // counts as failure, or the loop might never end.
        if (!WriteFile(file, p, size, &written, nullptr) || written == 0) return FALSE;
        p += written;
        size -= written;
    }
    return TRUE;
}

}  // namespace

BOOL ReplaceFileContents(const wchar_t* path, const void* data, DWORD size) {
    if (!path || !*path || (size > 0 && !data)) return FALSE;

    const DWORD targetAttributes = GetFileAttributesW(path);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
        (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return FALSE;

    wchar_t temporary[MAX_PATH];
    // With 0 as the unique number this call also creates the file, which is why a failed open
    // below still has to delete it.
    if (!GetTempFileNameW(FolderOf(path), L"vx", 0, temporary)) return FALSE;

    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        return FALSE;
    }
    BOOL ok = WriteAll(file, data, size) && FlushFileBuffers(file);
    CloseHandle(file);

    if (ok && targetAttributes != INVALID_FILE_ATTRIBUTES) {
        const DWORD carried = targetAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        // Set before the rename, so the new file already has these attributes when it takes the
        // target's name.
        if (carried) ok = SetFileAttributesW(temporary, carried | FILE_ATTRIBUTE_ARCHIVE);
    }
    if (ok) ok = MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temporary);
    }
    return ok;
}
