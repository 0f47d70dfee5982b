// One file of a backup or restore, copied so that no reader ever finds the
// target half written: the copy goes to a temporary file beside the target,
// which then takes the target's name in one rename.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "nt_file_api.h"

namespace velmarch {

enum FileCopyResult {
    FILE_COPY_DONE = 0,
    FILE_COPY_FAILED = 1,     // the target is as it was; *error says why
    FILE_COPY_CANCELLED = 2,  // *cancel was set; the target is as it was
};

// The system's own copy onto a temporary name beside the target, then the
// rename by name: the way of the files that BackupFileCopier does not copy
// itself. Same paths, cancel flag and results as BackupFileCopier::Copy.
FileCopyResult CopyFileBySystem(const CString& source, const CString& target, volatile BOOL* cancel, DWORD* error);

// Copies the files of one run. A plain file (its data in one stream, neither
// compressed, encrypted, sparse nor offline) is copied here, on the two open
// handles: its data, then its attributes and all three times, then the
// rename of the still open copy. Each extra open of a file is a round trip
// to the system, and under Wine to its server; this way a file costs two
// opens, where the system's copy followed by a rename costs three. Any
// other file goes through the system's own copy, which knows how to carry
// what this one does not.
class BackupFileCopier {
public:
    BackupFileCopier();
    ~BackupFileCopier();
    BackupFileCopier(const BackupFileCopier&) = delete;
    BackupFileCopier& operator=(const BackupFileCopier&) = delete;

    // Copies source over target, both full paths in the extended form
    // ("\\?\..."). The target keeps its old content until the new one is
    // complete; a read-only target is replaced like any other. *cancel,
    // when not null, is watched during the copy: a non-zero value ends it.
    FileCopyResult Copy(const CString& source, const CString& target, volatile BOOL* cancel, DWORD* error);

private:
    FileCopyResult _CopyOnHandles(HANDLE source, const FILE_BASIC_INFORMATION& basic, const CString& target,
                                  volatile BOOL* cancel, DWORD* error);
    FileCopyResult _CopyData(HANDLE source, HANDLE copy, volatile BOOL* cancel, DWORD* error);
    BOOL _IsPlainFile(HANDLE source, FILE_BASIC_INFORMATION& basic);
    BOOL _RenameOpenCopy(HANDLE copy, const CString& target);

    NtFileApi m_nt;
    BYTE* m_buffer;                   // the run's copy buffer
    std::vector<BYTE> m_renameBuffer;  // the rename request, reused
};

}  // namespace velmarch
