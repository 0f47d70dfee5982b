// Which folder a path leads to, whatever its spelling: the volume and the
// file system's own number of the folder. It sees through what no text
// normalisation can on XP: a junction or a substituted drive in the path,
// a mapped drive against its share name.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

struct FolderIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    BOOL known;  // FALSE when the folder cannot be opened or has no number
};

// Reads the identity of an existing folder (any path length).
FolderIdentity ReadFolderIdentity(const CString& path);
// Both known and equal.
BOOL IsSameFolderIdentity(const FolderIdentity& first, const FolderIdentity& second);

}  // namespace velmarch
