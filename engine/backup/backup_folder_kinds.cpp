#include "backup_folder_kinds.h"

#include <shlobj.h>

namespace velmarch {

namespace {

struct KindFolder {
    int kind;
    const wchar_t* name;
};

// The names are part of every backup already on users' disks.
const KindFolder kKindFolders[] = {
    {CSIDL_DESKTOP, L"velmarch_backup_desktop"},
    {CSIDL_PERSONAL, L"velmarch_backup_mydocument"},
    {CSIDL_FAVORITES, L"velmarch_backup_collection"},
    {CSIDL_MYMUSIC, L"velmarch_backup_music"},
    {CSIDL_MYVIDEO, L"velmarch_backup_video"},
    {CSIDL_MYPICTURES, L"velmarch_backup_picture"},
};

}  // namespace

const wchar_t* BackupFolderNameOf(int kind) {
    for (const KindFolder& entry : kKindFolders)
        if (entry.kind == kind) return entry.name;
    return nullptr;
}

}  // namespace velmarch
