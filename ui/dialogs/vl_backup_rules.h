// The decisions of the backup-and-restore page that need no window: which
// folder kinds a half passes to the engine, whether a chosen folder may be
// used, and what the page says when a copy ends or cannot start.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "cstring.h"
#include "engine_modules.h"

// The kinds of a half, in the order the engine gets them: favourites
// (CSIDL_FAVORITES 6), desktop (CSIDL_DESKTOP 0), documents (CSIDL_PERSONAL 5).
velmarch::VLFolderKindList VLBackupKinds(BOOL favourites, BOOL desktop, BOOL documents);

// Where the user folder of a kind is: the shell's folder, unless a test
// points the kinds elsewhere (as it points the engine's).
typedef BOOL (*VLUserFolderLookup)(int kind, CString& path);
void VLSetUserFolderLookup(VLUserFolderLookup lookup);
BOOL VLLookUpUserFolder(int kind, CString& path);

enum VLFolderVerdict {
    FOLDER_OK = 0,
    // The reinstall empties the system drive: a backup there is lost.
    FOLDER_ON_SYSTEM_DRIVE,
    // The folder lies in a user folder that the backup copies.
    FOLDER_INSIDE_COPIED_FOLDER,
    // The folder holds no backup of a kind that is to be restored.
    FOLDER_HOLDS_NO_BACKUP,
};

// TRUE when the folder (which need not exist yet) is on the volume that
// the reinstall overwrites (velmarch::IsImagingTargetVolume), by whatever
// way it leads there, or behind a share of this machine whose folder
// cannot be told.
BOOL VLIsOnSystemDrive(const CString& folder);
// A backup may go to the folder: not on the system drive and not inside
// the user folder of a kind it copies.
VLFolderVerdict VLCheckBackupFolder(const CString& folder, const velmarch::VLFolderKindList& kinds);
// A restore may read from the folder: it holds the backup folder of every
// kind to be restored, or, when no kind is chosen yet, of at least one of
// the page's kinds.
VLFolderVerdict VLCheckRestoreFolder(const CString& folder, const velmarch::VLFolderKindList& kinds);

// One message box of the page.
struct VLPageMessage {
    CString first;
    CString second;  // empty: one line
    int icon;        // VLMessageBox::Icon
};

VLPageMessage VLFolderRefusalMessage(VLFolderVerdict verdict);
// What the page says at the end of a run: done only when nothing was left
// behind (the count the engine's end event carries), and, when the copies
// met a full drive, that the drive ("E:", or empty when unknown) is full.
VLPageMessage VLCopyEndMessage(BOOL backup, intptr_t unfinished, BOOL targetDriveFull = FALSE,
                               const CString& targetDrive = CString());
VLPageMessage VLStartRefusedMessage(BOOL backup);

// The angle the turning picture is drawn at: within 0.1 of 90, 180 or 270
// degrees it is drawn 0.3 further on, never square to the page.
float VLDrawnRotationAngle(float angle);
