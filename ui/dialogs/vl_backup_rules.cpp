#include "vl_backup_rules.h"

#include <shlobj.h>

#include "backup/backup_folder_kinds.h"
#include "backup/backup_paths.h"
#include "system/sys_utils.h"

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
    CString letter;
    GetSystemDriveLetter(letter);
    if (letter.IsEmpty() || folder.IsEmpty()) return FALSE;
    const CString normal = NormalOrSelf(folder);
    // The volume, not the letter: a volume mounted in a folder of C: is a
    // disk of its own that the reinstall leaves alone.
    CString volume;
    const DWORD capacity = static_cast<DWORD>(normal.GetLength()) + 2;
    const BOOL found = GetVolumePathNameW(normal, volume.GetBuffer(capacity), capacity);
    volume.ReleaseBuffer();
    if (!found) {
        if (normal.GetLength() < 2 || normal[1] != L':') return FALSE;
        volume = normal.Left(2) + L"\\";
    }
    return volume.CompareNoCase(letter + L":\\") == 0;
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

VLPageMessage VLCopyEndMessage(BOOL backup, intptr_t unfinished) {
    VLPageMessage message;
    if (unfinished == 0) {
        message.first = backup ? L"备份完成。" : L"还原完成。";
        message.icon = kIconOk;
        return message;
    }
    message.first.Format(backup ? L"备份未全部完成，有%d项未能备份。" : L"还原未全部完成，有%d项未能还原。",
                         static_cast<int>(unfinished));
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
