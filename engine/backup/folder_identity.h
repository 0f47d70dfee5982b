// Which folder a path leads to, whatever its spelling: the volume and the
// file system's own number of the folder. It sees through what no text
// normalisation can on XP: a junction or a substituted drive in the path,
// a mapped drive against its share name.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "nt_file_api.h"

namespace velmarch {

struct FolderIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    BOOL known;  // FALSE when the folder cannot be opened or has no number
};

// Reads the identity of an existing folder (any path length).
FolderIdentity ReadFolderIdentity(const CString& path);
// The same for a folder known to lie on the given volume (one that a walk
// reached from a folder there without passing a link): only its number is
// read. Asking for the volume is what makes the full read slow under Wine,
// where it is a request to another process.
FolderIdentity ReadFolderIdentityOn(const CString& path, DWORD volume, const NtFileApi& nt);
// Both known and equal.
BOOL IsSameFolderIdentity(const FolderIdentity& first, const FolderIdentity& second);
// A folder of the given volume can have the identity at all.
BOOL CanBeOnVolume(const FolderIdentity& identity, const FolderIdentity& volumeOf);

}  // namespace velmarch
