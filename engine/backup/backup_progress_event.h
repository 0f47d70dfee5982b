// What the backup module tells the windows: the record that names the file
// being copied, and the number that its end events carry.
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

// EVT_BACKUP_DONE and EVT_RECOVER_DONE carry, in the data pointer itself
// (size 0), how many entries the run left behind: files that could not be
// copied, folders that could not be made or read, folder kinds without a
// folder, and one more when the run was stopped. Zero only for a run that
// copied everything, so a window that reads it never calls an incomplete
// backup done; one that ignores it sees the old payload-less event.
inline const void* BackupEndEventData(intptr_t unfinished) { return EventDataFromValue(unfinished); }
inline intptr_t BackupUnfinishedCount(const void* endEventData) { return EventValueFromData(endEventData); }

}  // namespace velmarch
