// One file of a backup or restore, copied so that no reader ever finds the
// target half written: the copy goes to a temporary file beside the target,
// which then takes the target's name in one rename.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

enum FileCopyResult {
    FILE_COPY_DONE = 0,
    FILE_COPY_FAILED = 1,     // the target is as it was; *error says why
    FILE_COPY_CANCELLED = 2,  // *cancel was set; the target is as it was
};

// Copies source over target (both normalised full paths, any length). The
// target keeps its old content until the new one is complete; a read-only
// target is replaced like any other. The copy has the attributes and times
// that the system's file copy gives it. *cancel, when not null, is watched
// during the copy: a non-zero value ends it.
FileCopyResult CopyFileReplacing(const CString& source, const CString& target, volatile BOOL* cancel,
                                 DWORD* error);

}  // namespace velmarch
