#include "backup_file_copy.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include "backup_paths.h"

namespace velmarch {

namespace {

// A stray temporary file (the process ended mid-copy) must be easy to tell
// from the user's files.
const wchar_t kTempNameFormat[] = L"~brenvox-%08lx-%08lx.tmp";
const int kTempNameAttempts = 16;

// A small file takes a single read. Larger buffers copy large files more
// slowly, not faster: measured under Wine, 1 MiB took twice the time of
// 256 KiB, which stays in the processor's cache between read and write.
const DWORD kCopyBufferSize = 256 * 1024;

// What the copy on handles carries over, as the system's copy would.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Files whose data is more than their bytes read in order: compressed or
// encrypted ones, sparse ones, and those held elsewhere (offline, placeholders
// of a cloud folder, anything behind a reparse point).
const DWORD kRecallOnOpen = 0x00040000;
const DWORD kRecallOnDataAccess = 0x00400000;
const DWORD kSystemCopyAttributes = FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED |
                                    FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_OFFLINE |
                                    FILE_ATTRIBUTE_REPARSE_POINT | kRecallOnOpen | kRecallOnDataAccess;

// The answers of a file system that keeps no named streams, or cannot list them.
const NTSTATUS kNoStreamListing[] = {
    static_cast<NTSTATUS>(0xC0000002L),  // not implemented (Wine)
    static_cast<NTSTATUS>(0xC0000003L),  // invalid information class
    static_cast<NTSTATUS>(0xC000000DL),  // invalid parameter (FAT)
    static_cast<NTSTATUS>(0xC0000010L),  // invalid device request
    static_cast<NTSTATUS>(0xC00000BBL),  // not supported
};

#if !defined(_WIN64)
static_assert(sizeof(FILE_BASIC_INFORMATION) == 40, "the system reads 40 bytes");
static_assert(offsetof(FILE_RENAME_INFORMATION, FileName) == 12, "name after flag, folder and length");
static_assert(offsetof(FILE_STREAM_INFORMATION, StreamName) == 24, "name after offset, length and two sizes");
#endif

DWORD CALLBACK CopyProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                            HANDLE, LPVOID data) {
    volatile BOOL* cancel = static_cast<volatile BOOL*>(data);
    return cancel && *cancel ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

BOOL IsCancelled(volatile BOOL* cancel) { return cancel && *cancel; }

BOOL IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

BOOL IsExtendedPath(const CString& path) { return path.Left(4) == L"\\\\?\\"; }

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

void DeleteOwnTempFile(const CString& temp) {
    // The copy may have the source's attributes already, read-only included.
    SetFileAttributesW(temp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp);
}

// The rename that puts the finished copy in place by name. A read-only
// target refuses to be replaced, so its flag is taken off for the rename
// and put back when the rename fails.
BOOL ReplaceTarget(const CString& temp, const CString& target) {
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(target);
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return FALSE;
    }
    if (!SetFileAttributesW(target, attributes & ~FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return FALSE;
    }
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    const DWORD retryError = GetLastError();
    SetFileAttributesW(target, attributes);
    SetLastError(retryError);
    return FALSE;
}

}  // namespace

FileCopyResult CopyFileBySystem(const CString& source, const CString& target, volatile BOOL* cancel, DWORD* error) {
    DWORD ignored = 0;
    if (!error) error = &ignored;
    *error = ERROR_SUCCESS;
    CString temp;
    BOOL copied = FALSE;
    for (int attempt = 0; attempt < kTempNameAttempts && !copied; ++attempt) {
        temp = TempNameBeside(target);
        // FAIL_IF_EXISTS: a name that is taken belongs to someone else.
        copied = CopyFileExW(source, temp, &CopyProgress, const_cast<BOOL*>(cancel), const_cast<BOOL*>(cancel),
                             COPY_FILE_FAIL_IF_EXISTS);
        if (copied) break;
        *error = GetLastError();
        if (!IsNameTaken(*error)) {
            // Whatever the copy left under our own name goes.
            DeleteOwnTempFile(temp);
            return IsCancelled(cancel) || *error == ERROR_REQUEST_ABORTED ? FILE_COPY_CANCELLED : FILE_COPY_FAILED;
        }
    }
    if (!copied) return FILE_COPY_FAILED;
    if (!ReplaceTarget(temp, target)) {
        *error = GetLastError();
        DeleteOwnTempFile(temp);
        return FILE_COPY_FAILED;
    }
    *error = ERROR_SUCCESS;
    return FILE_COPY_DONE;
}

BackupFileCopier::BackupFileCopier()
    : m_nt(LoadNtFileApi()),
      m_buffer(static_cast<BYTE*>(VirtualAlloc(nullptr, kCopyBufferSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {
}

BackupFileCopier::~BackupFileCopier() {
    if (m_buffer) VirtualFree(m_buffer, 0, MEM_RELEASE);
}

FileCopyResult BackupFileCopier::Copy(const CString& source, const CString& target, volatile BOOL* cancel,
                                      DWORD* error) {
    DWORD ignored = 0;
    if (!error) error = &ignored;
    *error = ERROR_SUCCESS;
    if (!m_buffer || !m_nt.IsComplete() || !IsExtendedPath(target))
        return CopyFileBySystem(source, target, cancel, error);

    // The sharing the system's copy gives the source: a file being written
    // by its program is still read; one held without sharing is not.
    HANDLE file = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return FILE_COPY_FAILED;
    }
    FILE_BASIC_INFORMATION basic;
    if (!_IsPlainFile(file, basic)) {
        CloseHandle(file);
        return CopyFileBySystem(source, target, cancel, error);
    }
    const FileCopyResult result = _CopyOnHandles(file, basic, target, cancel, error);
    CloseHandle(file);
    return result;
}

BOOL BackupFileCopier::_IsPlainFile(HANDLE source, FILE_BASIC_INFORMATION& basic) {
    IO_STATUS_BLOCK io;
    if (!NT_SUCCESS(m_nt.query(source, &io, &basic, sizeof(basic), FileBasicInformation))) return FALSE;
    if (basic.FileAttributes & kSystemCopyAttributes) return FALSE;

    // A stream beside the data (a download's zone mark, say) comes along
    // only with the system's copy.
    union {
        FILE_STREAM_INFORMATION first;
        BYTE bytes[512];
    } streams;
    io.Information = 0;
    const NTSTATUS status = m_nt.query(source, &io, &streams, sizeof(streams), FileStreamInformation);
    if (NT_SUCCESS(status)) {
        if (!io.Information) return TRUE;
        static const wchar_t kDataStream[] = L"::$DATA";
        const ULONG dataStreamBytes = sizeof(kDataStream) - sizeof(wchar_t);
        return !streams.first.NextEntryOffset && streams.first.StreamNameLength == dataStreamBytes &&
               !memcmp(streams.first.StreamName, kDataStream, dataStreamBytes);
    }
    for (NTSTATUS none : kNoStreamListing)
        if (status == none) return TRUE;
    return FALSE;
}

FileCopyResult BackupFileCopier::_CopyOnHandles(HANDLE source, const FILE_BASIC_INFORMATION& basic,
                                                const CString& target, volatile BOOL* cancel, DWORD* error) {
    CString temp;
    HANDLE copy = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTempNameAttempts && copy == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempNameBeside(target);
        // DELETE lets the open copy be renamed into place; nobody else has
        // any business with it while it is written.
        copy = CreateFileW(temp, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (copy == INVALID_HANDLE_VALUE) {
            *error = GetLastError();
            if (!IsNameTaken(*error)) return FILE_COPY_FAILED;
        }
    }
    if (copy == INVALID_HANDLE_VALUE) return FILE_COPY_FAILED;

    FileCopyResult result = _CopyData(source, copy, cancel, error);
    if (result == FILE_COPY_DONE) {
        // Times and attributes in one call, once the data is all there (a
        // read-only flag set earlier would not stop our writes, but the
        // times would move with them).
        FILE_BASIC_INFORMATION kept = basic;
        kept.ChangeTime.QuadPart = 0;  // the file system's own
        kept.FileAttributes = basic.FileAttributes & kKeptAttributes;
        if (!kept.FileAttributes) kept.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        IO_STATUS_BLOCK io;
        const NTSTATUS status = m_nt.set(copy, &io, &kept, sizeof(kept), FileBasicInformation);
        if (!NT_SUCCESS(status)) {
            *error = NtErrorOf(m_nt, status);
            result = FILE_COPY_FAILED;
        }
    }
    if (result == FILE_COPY_DONE && _RenameOpenCopy(copy, target)) {
        CloseHandle(copy);
        *error = ERROR_SUCCESS;
        return FILE_COPY_DONE;
    }
    CloseHandle(copy);
    if (result == FILE_COPY_DONE) {
        // A read-only target, one held open by another program, or a file
        // system that renames only by name: the rename by name knows them.
        if (ReplaceTarget(temp, target)) {
            *error = ERROR_SUCCESS;
            return FILE_COPY_DONE;
        }
        *error = GetLastError();
        result = FILE_COPY_FAILED;
    }
    DeleteOwnTempFile(temp);
    return result;
}

FileCopyResult BackupFileCopier::_CopyData(HANDLE source, HANDLE copy, volatile BOOL* cancel, DWORD* error) {
    for (;;) {
        if (IsCancelled(cancel)) return FILE_COPY_CANCELLED;
        DWORD got = 0;
        if (!ReadFile(source, m_buffer, kCopyBufferSize, &got, nullptr)) {
            *error = GetLastError();
            return FILE_COPY_FAILED;
        }
        if (!got) return FILE_COPY_DONE;
        DWORD put = 0;
        if (!WriteFile(copy, m_buffer, got, &put, nullptr)) {
            *error = GetLastError();
            return FILE_COPY_FAILED;
        }
        if (put != got) {
            *error = ERROR_DISK_FULL;
            return FILE_COPY_FAILED;
        }
    }
}

BOOL BackupFileCopier::_RenameOpenCopy(HANDLE copy, const CString& target) {
    const ULONG nameBytes = static_cast<ULONG>(target.GetLength()) * sizeof(wchar_t);
    const size_t size =
        std::max<size_t>(sizeof(FILE_RENAME_INFORMATION), offsetof(FILE_RENAME_INFORMATION, FileName) + nameBytes);
    m_renameBuffer.assign(size, 0);
    FILE_RENAME_INFORMATION* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(&m_renameBuffer[0]);
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = nameBytes;
    memcpy(rename->FileName, target.GetString(), nameBytes);
    // The native name of "\\?\C:\..." is "\??\C:\...".
    rename->FileName[1] = L'?';
    IO_STATUS_BLOCK io;
    return NT_SUCCESS(m_nt.set(copy, &io, rename, static_cast<ULONG>(size), FileRenameInformation));
}

}  // namespace velmarch
