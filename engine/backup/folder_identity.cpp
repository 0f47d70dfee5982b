#include "folder_identity.h"

#include "backup_paths.h"

namespace velmarch {

FolderIdentity ReadFolderIdentity(const CString& path) {
    FolderIdentity identity = {0, 0, 0, FALSE};
    // Backup semantics is what lets CreateFileW open a folder; no access
    // beyond its attributes is asked for.
    HANDLE folder = CreateFileW(ToExtendedPath(path), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(folder, &information)) {
        identity.volume = information.dwVolumeSerialNumber;
        identity.indexHigh = information.nFileIndexHigh;
        identity.indexLow = information.nFileIndexLow;
        // Some network servers number nothing: every folder would be "the same".
        identity.known = information.nFileIndexHigh || information.nFileIndexLow;
    }
    CloseHandle(folder);
    return identity;
}

BOOL IsSameFolderIdentity(const FolderIdentity& first, const FolderIdentity& second) {
    return first.known && second.known && first.volume == second.volume && first.indexHigh == second.indexHigh &&
           first.indexLow == second.indexLow;
}

}  // namespace velmarch
