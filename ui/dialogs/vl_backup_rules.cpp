#include "vl_backup_rules.h"

#include <shlobj.h>

#include <cwctype>

#include "backup/backup_folder_kinds.h"
#include "backup/backup_paths.h"
#include "boot/imaging_target.h"
#include "seams/local_shares.h"
#include "seams/path_links.h"
#include "system/sys_utils.h"
#include "vl_own_share.h"

namespace {

// The message box's icons (VLMessageBox::Icon).
const int kIconInfo = 0;
const int kIconOk = 1;

// The kinds the page offers, in the engine's order.
const int kPageKinds[] = {CSIDL_FAVORITES, CSIDL_DESKTOP, CSIDL_PERSONAL};

BOOL ShellUserFolder(int kind, CString& path) { return GetShellFolderPath(kind, path); }

VLUserFolderLookup g_userFolderLookup = &ShellUserFolder;

// The folder's text as the walk of the engine sees it; the text itself when
// it cannot be normalised.
CString NormalOrSelf(const CString& folder) {
    CString normal;
    return velmarch::NormaliseFolderPath(folder, normal) ? normal : folder;
}

// Links followed for one folder before its way is taken for a loop;
// Windows itself gives up after 63 reparse points.
const int kMaxLinkSteps = 64;

BOOL IsDriveRooted(const CString& path) {
    return path.GetLength() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// "\??\C:\folder" or "\??\C:" as a path ("C:\folder", "C:\"); FALSE for a
// target of any other form (a network share, a volume's own name).
BOOL DrivePathOfTarget(const CString& target, CString& path) {
    if (target.Left(4) != L"\\??\\") return FALSE;
    path = target.Mid(4);
    if (path.GetLength() == 2) path += L'\\';
    return IsDriveRooted(path);
}

// "\??\Volume{...}\" (with or without a folder after it) as the volume's own
// name, "\\?\Volume{...}\".
BOOL VolumeOfTarget(const CString& target, CString& volume) {
    static const wchar_t kPrefix[] = L"\\??\\Volume{";
    const int prefixLength = static_cast<int>(wcslen(kPrefix));
    if (target.Left(prefixLength).CompareNoCase(kPrefix) != 0) return FALSE;
    const int close = target.Find(L'}', prefixLength);
    if (close < 0) return FALSE;
    volume = L"\\\\?\\" + target.Mid(4, close - 3) + L"\\";
    return TRUE;
}

// "\??\UNC\server\share\folder" as a network path ("\\server\share\folder").
BOOL NetworkPathOfTarget(const CString& target, CString& path) {
    if (target.Left(8).CompareNoCase(L"\\??\\UNC\\") != 0) return FALSE;
    path = L"\\\\" + target.Mid(8);
    return VLIsNetworkPath(path);
}

// A volume's own name at the start of a path ("\\?\Volume{...}\folder"),
// as "\\?\Volume{...}\".
BOOL OwnVolumeOfPath(const CString& path, CString& volume) {
    static const wchar_t kPrefix[] = L"\\\\?\\Volume{";
    const int prefixLength = static_cast<int>(wcslen(kPrefix));
    if (path.Left(prefixLength).CompareNoCase(kPrefix) != 0) return FALSE;
    const int close = path.Find(L'}', prefixLength);
    if (close < 0) return FALSE;
    volume = path.Left(close + 1) + L"\\";
    return TRUE;
}

// The place a link leads to with the rest of the way after it ("\\rest" or
// nothing), normalised.
CString Rejoin(CString place, const CString& rest) {
    place.TrimRight(L'\\');
    return NormalOrSelf(place + (rest.IsEmpty() ? CString(L"\\") : rest));
}

enum WalkEnd {
    // The path ends on the volume found.
    WALK_ARRIVED,
    // A link on the way leads elsewhere: the path is now that place.
    WALK_MOVED,
    // A link leads to no drive or share: no volume of this machine.
    WALK_LEFT_THE_MACHINE,
};

// Asks each folder on the way of a drive-rooted path whether it is a link.
// Folders that stand for themselves keep the path on its volume: the drive,
// or the volume mounted deepest on the way.
WalkEnd WalkPath(CString& path, CString& volume) {
    volume = path.Left(2);
    for (int start = 3; start < path.GetLength();) {
        int end = path.Find(L'\\', start);
        if (end < 0) end = path.GetLength();
        const CString folder = path.Left(end);
        const CString rest = path.Mid(end);
        CString target, place;
        switch (PathLinks().Link(folder, target)) {
            case PATH_LINK_MISSING:
                // Nothing deeper exists yet: it is made where this folder is.
                return WALK_ARRIVED;
            case PATH_LINK_NONE:
                break;
            case PATH_LINK_MOUNT_POINT:
            case PATH_LINK_SYMBOLIC:
                // A mounted volume is entered through the folder itself: the
                // rest of the way is still asked through the path.
                if (VolumeOfTarget(target, volume)) break;
                if (!DrivePathOfTarget(target, place) && !NetworkPathOfTarget(target, place))
                    return WALK_LEFT_THE_MACHINE;
                path = Rejoin(place, rest);
                return WALK_MOVED;
            case PATH_LINK_SYMBOLIC_RELATIVE:
                // Relative to the link's own folder, or to its drive's root.
                place = target[0] == L'\\' ? folder.Left(2) + target
                                            : folder.Left(folder.ReverseFind(L'\\') + 1) + target;
                path = Rejoin(place, rest);
                return WALK_MOVED;
        }
        start = end + 1;
    }
    return WALK_ARRIVED;
}

enum VolumeEnd {
    // The folder lies on the volume found.
    VOLUME_FOUND,
    // On no volume of this machine (another machine's share), or its links
    // go round.
    VOLUME_NONE_OF_THIS_MACHINE,
    // Behind a share of this machine whose folder cannot be told.
    VOLUME_BEHIND_UNKNOWN_SHARE,
};

// The volume a folder lies on once every drive made from a folder or
// mapped to a share, share of this machine, junction, mounted volume and
// link on its way is followed: a drive ("C:") or the own name of a volume
// mounted in a folder.
VolumeEnd FinalVolumeOf(const CString& folder, CString& volume) {
    volume.Empty();
    CString path = NormalOrSelf(folder);
    for (int step = 0; step < kMaxLinkSteps; ++step) {
        if (VLIsNetworkPath(path)) {
            CString local;
            switch (VLLocalPathOfShare(path, local)) {
                case SHARE_OF_ANOTHER_MACHINE:
                    return VOLUME_NONE_OF_THIS_MACHINE;
                case SHARE_FOLDER_UNKNOWN:
                    return VOLUME_BEHIND_UNKNOWN_SHARE;
                case SHARE_LOCAL_FOLDER:
                    path = NormalOrSelf(local);
                    continue;
            }
        }
        if (OwnVolumeOfPath(path, volume)) return VOLUME_FOUND;
        if (!IsDriveRooted(path)) return VOLUME_NONE_OF_THIS_MACHINE;
        CString target, place;
        if (PathLinks().DriveTarget(path.Left(2), target) && DrivePathOfTarget(target, place)) {
            path = Rejoin(place, path.Mid(2));
            continue;
        }
        CStringW remote;
        if (LocalShares().MappedDrive(path.Left(2), remote) && VLIsNetworkPath(CString(remote))) {
            path = Rejoin(CString(remote), path.Mid(2));
            continue;
        }
        switch (WalkPath(path, volume)) {
            case WALK_ARRIVED:
                return VOLUME_FOUND;
            case WALK_LEFT_THE_MACHINE:
                return VOLUME_NONE_OF_THIS_MACHINE;
            case WALK_MOVED:
                break;
        }
    }
    volume.Empty();
    return VOLUME_NONE_OF_THIS_MACHINE;
}

BOOL HoldsBackupOf(const CString& normalFolder, int kind) {
    const wchar_t* name = velmarch::BackupFolderNameOf(kind);
    if (!name) return FALSE;
    const DWORD attributes =
        GetFileAttributesW(velmarch::ToExtendedPath(velmarch::JoinPath(normalFolder, name)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

velmarch::VLFolderKindList VLBackupKinds(BOOL favourites, BOOL desktop, BOOL documents) {
    velmarch::VLFolderKindList kinds;
    if (favourites) kinds.push_back(CSIDL_FAVORITES);
    if (desktop) kinds.push_back(CSIDL_DESKTOP);
    if (documents) kinds.push_back(CSIDL_PERSONAL);
    return kinds;
}

void VLSetUserFolderLookup(VLUserFolderLookup lookup) { g_userFolderLookup = lookup ? lookup : &ShellUserFolder; }

BOOL VLLookUpUserFolder(int kind, CString& path) {
    path.Empty();
    return g_userFolderLookup(kind, path) && !path.IsEmpty();
}

BOOL VLIsOnSystemDrive(const CString& folder) {
    if (folder.IsEmpty()) return FALSE;
    // The volume, not the text: a volume mounted in a folder of C: is a disk
    // of its own that the reinstall leaves alone, while another letter for
    // C:'s volume, a folder of C: made a drive, C:'s volume mounted in a
    // folder elsewhere, a junction into C: and a share of this machine's
    // C: all lead onto the volume that the reinstall overwrites.
    CString volume;
    switch (FinalVolumeOf(folder, volume)) {
        case VOLUME_FOUND:
            return velmarch::IsImagingTargetVolume(volume);
        case VOLUME_BEHIND_UNKNOWN_SHARE:
            // Nothing tells where the share's folder lies: it may be there.
            return TRUE;
        case VOLUME_NONE_OF_THIS_MACHINE:
            break;
    }
    return FALSE;
}

VLFolderVerdict VLCheckBackupFolder(const CString& folder, const velmarch::VLFolderKindList& kinds) {
    if (VLIsOnSystemDrive(folder)) return FOLDER_ON_SYSTEM_DRIVE;
    const CString normal = NormalOrSelf(folder);
    for (size_t i = 0; i < kinds.size(); ++i) {
        CString user;
        if (!VLLookUpUserFolder(kinds[i], user)) continue;
        if (IsPathUnderFolder(normal, NormalOrSelf(user))) return FOLDER_INSIDE_COPIED_FOLDER;
    }
    return FOLDER_OK;
}

VLFolderVerdict VLCheckRestoreFolder(const CString& folder, const velmarch::VLFolderKindList& kinds) {
    CString normal;
    if (folder.IsEmpty() || !velmarch::NormaliseFolderPath(folder, normal)) return FOLDER_HOLDS_NO_BACKUP;
    if (kinds.empty()) {
        for (int kind : kPageKinds)
            if (HoldsBackupOf(normal, kind)) return FOLDER_OK;
        return FOLDER_HOLDS_NO_BACKUP;
    }
    for (size_t i = 0; i < kinds.size(); ++i)
        if (!HoldsBackupOf(normal, kinds[i])) return FOLDER_HOLDS_NO_BACKUP;
    return FOLDER_OK;
}

VLPageMessage VLFolderRefusalMessage(VLFolderVerdict verdict) {
    VLPageMessage message;
    message.icon = kIconInfo;
    switch (verdict) {
        case FOLDER_ON_SYSTEM_DRIVE:
            message.first = L"系统盘在重装时会被清空，";
            message.second = L"请选择其他磁盘上的位置！";
            break;
        case FOLDER_INSIDE_COPIED_FOLDER:
            message.first = L"存放位置不能为当前需备份目录。";
            message.second = L"请重新选择！";
            break;
        case FOLDER_HOLDS_NO_BACKUP:
            message.first = L"所选目录中没有已备份资料。";
            message.second = L"请重新选择！";
            break;
        case FOLDER_OK:
            break;
    }
    return message;
}

VLPageMessage VLCopyEndMessage(BOOL backup, intptr_t unfinished, BOOL targetDriveFull, const CString& targetDrive) {
    VLPageMessage message;
    if (unfinished == 0) {
        message.first = backup ? L"备份完成。" : L"还原完成。";
        message.icon = kIconOk;
        return message;
    }
    message.first.Format(backup ? L"备份未全部完成，有%d项未能备份。" : L"还原未全部完成，有%d项未能还原。",
                         static_cast<int>(unfinished));
    if (targetDriveFull)
        message.second.Format(backup ? L"%s已满，请清理后重新备份！" : L"%s已满，请清理后重新还原！",
                              targetDrive.IsEmpty() ? L"磁盘" : (targetDrive + L" 盘").GetString());
    else
        message.second = backup ? L"请检查后重新备份！" : L"请检查后重新还原！";
    message.icon = kIconInfo;
    return message;
}

VLPageMessage VLStartRefusedMessage(BOOL backup) {
    VLPageMessage message;
    message.first = backup ? L"备份未能开始。" : L"还原未能开始。";
    message.second = L"请稍后重试！";
    message.icon = kIconInfo;
    return message;
}

float VLDrawnRotationAngle(float angle) {
    static const float kSquareAngles[] = {90.0f, 180.0f, 270.0f};
    for (float square : kSquareAngles) {
        const float distance = angle > square ? angle - square : square - angle;
        if (distance < 0.1f) return angle + 0.3f;
    }
    return angle;
}
