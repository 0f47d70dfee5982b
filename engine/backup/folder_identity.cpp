#include "folder_identity.h"

#include "backup_paths.h"

namespace velmarch {

namespace {

HANDLE OpenFolderForAttributes(const CString& path) {
    // Backup semantics is what lets CreateFileW open a folder; no access
    // beyond its attributes is asked for.
    return CreateFileW(ToExtendedPath(path), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FolderIdentity IdentityOf(DWORD volume, DWORD indexHigh, DWORD indexLow) {
    // Some network servers number nothing: every folder would be "the same".
    FolderIdentity identity = {volume, indexHigh, indexLow, indexHigh || indexLow};
    return identity;
}

const FolderIdentity kUnknown = {0, 0, 0, FALSE};

}  // namespace

FolderIdentity ReadFolderIdentity(const CString& path) {
    HANDLE folder = OpenFolderForAttributes(path);
    if (folder == INVALID_HANDLE_VALUE) return kUnknown;
    FolderIdentity identity = kUnknown;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(folder, &information))
        identity = IdentityOf(information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow);
    CloseHandle(folder);
    return identity;
}

FolderIdentity ReadFolderIdentityOn(const CString& path, DWORD volume, const NtFileApi& nt) {
    if (!nt.query) return ReadFolderIdentity(path);
    HANDLE folder = OpenFolderForAttributes(path);
    if (folder == INVALID_HANDLE_VALUE) return kUnknown;
    FolderIdentity identity = kUnknown;
    // The number that the full read gives as its index.
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK io;
    if (NT_SUCCESS(nt.query(folder, &io, &internal, sizeof(internal), FileInternalInformation)))
        identity = IdentityOf(volume, static_cast<DWORD>(internal.IndexNumber.HighPart), internal.IndexNumber.LowPart);
    CloseHandle(folder);
    return identity;
}

BOOL IsSameFolderIdentity(const FolderIdentity& first, const FolderIdentity& second) {
    return first.known && second.known && first.volume == second.volume && first.indexHigh == second.indexHigh &&
           first.indexLow == second.indexLow;
}

BOOL CanBeOnVolume(const FolderIdentity& identity, const FolderIdentity& volumeOf) {
    // Not knowing where the walk is means it may be anywhere.
    return identity.known && (!volumeOf.known || identity.volume == volumeOf.volume);
}

}  // namespace velmarch
