// Where a folder really is: its volume and its path within that volume, as
// the system has it once every link on the way is followed. A junction or
// symbolic link to a folder is never walked; its place tells whether what
// lies behind it is copied anyway (it leads into a folder of the run) or
// would be left behind.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "nt_file_api.h"

namespace velmarch {

struct FolderPlace {
    DWORD volume;
    CString path;  // from the volume's root, "\\users\\x\\Music"
    BOOL known;
};

// The place of the folder that path leads to. Unknown when it cannot be
// opened; *error then tells why (ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND: a link that leads nowhere).
FolderPlace ReadFolderPlace(const CString& path, const NtFileApi& nt, DWORD* error);
// Both known, and place is folder or lies below it.
BOOL IsPlaceInside(const FolderPlace& place, const FolderPlace& folder);

}  // namespace velmarch
