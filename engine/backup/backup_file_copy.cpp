#include "backup_file_copy.h"

#include "backup_paths.h"

namespace velmarch {

namespace {

// A stray temporary file (the process ended mid-copy) must be easy to tell
// from the user's files.
const wchar_t kTempNameFormat[] = L"~brenvox-%08lx-%08lx.tmp";
const int kTempNameAttempts = 16;

DWORD CALLBACK CopyProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                            HANDLE, LPVOID data) {
    volatile BOOL* cancel = static_cast<volatile BOOL*>(data);
    return cancel && *cancel ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

CString FolderOf(const CString& path) {
    const int cut = path.ReverseFind(L'\\');
    return cut < 0 ? CString() : path.Left(cut);
}

CString TempNameBeside(const CString& target) {
    static volatile LONG counter = 0;
    CString name;
    name.Format(kTempNameFormat, static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned long>(InterlockedIncrement(&counter)));
    return JoinPath(FolderOf(target), name);
}

void DeleteOwnTempFile(const CString& extendedTemp) {
    // The copy took the source's attributes, read-only included.
    SetFileAttributesW(extendedTemp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(extendedTemp);
}

// The rename that puts the finished copy in place. A read-only target
// refuses to be replaced, so its flag is taken off for the rename and put
// back when the rename fails.
BOOL ReplaceTarget(const CString& extendedTemp, const CString& extendedTarget) {
    if (MoveFileExW(extendedTemp, extendedTarget, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(extendedTarget);
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return FALSE;
    }
    if (!SetFileAttributesW(extendedTarget, attributes & ~FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return FALSE;
    }
    if (MoveFileExW(extendedTemp, extendedTarget, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    const DWORD retryError = GetLastError();
    SetFileAttributesW(extendedTarget, attributes);
    SetLastError(retryError);
    return FALSE;
}

}  // namespace

FileCopyResult CopyFileReplacing(const CString& source, const CString& target, volatile BOOL* cancel,
                                 DWORD* error) {
    DWORD ignored = 0;
    if (!error) error = &ignored;
    *error = ERROR_SUCCESS;
    const CString extendedSource = ToExtendedPath(source);
    const CString extendedTarget = ToExtendedPath(target);

    CString extendedTemp;
    BOOL copied = FALSE;
    for (int attempt = 0; attempt < kTempNameAttempts && !copied; ++attempt) {
        extendedTemp = ToExtendedPath(TempNameBeside(target));
        // FAIL_IF_EXISTS: a name that is taken belongs to someone else.
        copied = CopyFileExW(extendedSource, extendedTemp, &CopyProgress, const_cast<BOOL*>(cancel),
                             const_cast<BOOL*>(cancel), COPY_FILE_FAIL_IF_EXISTS);
        if (copied) break;
        *error = GetLastError();
        if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) {
            // Whatever the copy left under our own name goes.
            DeleteOwnTempFile(extendedTemp);
            return (cancel && *cancel) || *error == ERROR_REQUEST_ABORTED ? FILE_COPY_CANCELLED : FILE_COPY_FAILED;
        }
    }
    if (!copied) return FILE_COPY_FAILED;

    if (!ReplaceTarget(extendedTemp, extendedTarget)) {
        *error = GetLastError();
        DeleteOwnTempFile(extendedTemp);
        return FILE_COPY_FAILED;
    }
    *error = ERROR_SUCCESS;
    return FILE_COPY_DONE;
}

}  // namespace velmarch
