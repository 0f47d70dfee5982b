// The user folders that a backup can hold and where each goes inside the
// backup folder.
#pragma once

#include <windows.h>

namespace velmarch {

// The folder of a CSIDL kind inside the backup folder ("velmarch_backup_desktop"
// and its siblings); null for a kind that has none, whose copy then goes
// straight into the backup folder.
const wchar_t* BackupFolderNameOf(int kind);

}  // namespace velmarch
