// What the backup module tells the windows: the record that names the file
// being copied, and the record that its end events carry.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "engine_events.h"

namespace velmarch {

// Backup runs in mode 0, restore in mode 2.
enum BackupMode {
    BACKUP_MODE_BACKUP = 0,
    BACKUP_MODE_RECOVER = 2,
};

// Payload of EVT_BACKUP_FILE, raised before each file is copied.
struct BackupProgressEvent {
    int32_t kind;              // the CSIDL value of the folder being copied
    wchar_t fileName[260];     // name without folder, zero-terminated
    int32_t mode;              // BackupMode
};
static_assert(sizeof(BackupProgressEvent) == 528, "the windows read 528 bytes");

// Payload of EVT_BACKUP_DONE and EVT_RECOVER_DONE: how much the run left
// behind, in all and for each folder kind of the run. A window that reads
// it never calls an incomplete backup done, and can tell which of the
// user's folders a backup left files of.
const int kBackupEndKinds = 8;  // a run takes at most this many kinds
struct BackupEndEvent {
    // Files that could not be copied, folders that could not be made or
    // read, folder kinds without a folder, and one more when the run was
    // stopped. Zero only for a run that copied everything.
    int32_t unfinished;
    int32_t kindCount;                    // the run's kinds, in order
    int32_t kinds[kBackupEndKinds];       // their CSIDL values
    // Per kind, what it left behind; a kind the stop cut short or kept
    // from starting counts one more.
    int32_t kindsLeft[kBackupEndKinds];
    // Nonzero when a copy or a folder was refused for lack of room: the
    // drive copied to is full.
    int32_t targetDriveFull;
};
static_assert(sizeof(BackupEndEvent) == 76, "the windows read 76 bytes");

// The count of an end event's payload (null: a run that left nothing, as
// an event raised without one).
inline intptr_t BackupUnfinishedCount(const void* endEventData) {
    return endEventData ? static_cast<const BackupEndEvent*>(endEventData)->unfinished : 0;
}
inline BOOL BackupMetAFullDrive(const void* endEventData) {
    return endEventData && static_cast<const BackupEndEvent*>(endEventData)->targetDriveFull ? TRUE : FALSE;
}

}  // namespace velmarch
