// The numbered events that the engine raises for the windows, the window
// message that wakes the interface thread for them, and small helpers for
// the two ways a payload travels (a copied record, or a number carried in
// the pointer value itself).
#pragma once

#include <windows.h>

#include <stdint.h>
#include <string.h>

// Posted to the event hub's window once per event raised: "the oldest event
// waiting in the hub's queue is due". It carries nothing: the window is
// found by any program on the desktop, so what a message carries is never
// taken for an event (wParam and lParam are 0 and are not read).
constexpr UINT WM_VL_ENGINE_EVENT = 3009;

// The same numbers are used engine-side (VLEventDispatcher) and window-side
// (EngineEventHub). 3 and 7 are never raised; the download step still
// registers for 3.
enum EngineEventId {
    EVT_DOWNLOAD_PROGRESS = 1,  // DownloadProgressEvent, 544 bytes
    EVT_DOWNLOAD_STOPPED = 2,   // no data
    EVT_DOWNLOAD_FAILED = 4,    // error number carried in the data pointer, size 0
    EVT_DOWNLOAD_DONE = 5,      // no data
    EVT_INIT_RESULT = 6,        // int, 4 bytes: a CoreInitCode
    EVT_BACKUP_FILE = 8,        // BackupProgressEvent, 528 bytes
    EVT_BACKUP_ABORTED = 9,     // no data
    EVT_BACKUP_DONE = 10,       // BackupEndEvent, 76 bytes
    EVT_RECOVER_DONE = 11,      // BackupEndEvent, 76 bytes
    EVT_MD5_BEGIN = 12,         // MD5CheckEvent, 552 bytes
    EVT_MD5_PROGRESS = 13,      // MD5CheckEvent, 552 bytes
    EVT_MD5_RESULT = 14,        // MD5CheckEvent, 552 bytes
    EVT_BOOT_PREPARED = 15,     // int, 4 bytes: a BootPreparationResult
};

// How a boot preparation ended, the payload of EVT_BOOT_PREPARED. One that
// did not prepare has put back what it changed.
enum BootPreparationResult {
    BOOT_PREPARED = 0,
    BOOT_PREPARATION_FAILED = 1,
    // Refused before anything was written: the image lies on the partition
    // the imaging would lay it over.
    BOOT_IMAGE_ON_TARGET_VOLUME = 2,
};

// Result of one run of the engine thread, the payload of EVT_INIT_RESULT.
// Codes 1, 2 and 6 win over 3 to 5, so a window that only knows the first
// two still shows the inspection or configuration failure it would have
// shown.
enum CoreInitCode {
    CORE_INIT_OK = 0,
    CORE_INIT_ENV_FAILED = 1,         // machine inspection
    CORE_INIT_CONFIG_FAILED = 2,      // configuration
    CORE_INIT_BACKUP_FAILED = 3,      // backup module
    CORE_INIT_DOWNLOADER_FAILED = 4,  // image downloader
    CORE_INIT_REBOOT_FAILED = 5,      // boot preparation
    // No drive but the system's qualifies for the data folder: the
    // configuration, which needs the working folder, was not read. The
    // machine lacks something the user can give it; nothing failed.
    CORE_INIT_NO_DATA_DRIVE = 6,
};

// For events that carry a number instead of a buffer (size 0).
inline const void* EventDataFromValue(intptr_t value) { return reinterpret_cast<const void*>(value); }
inline intptr_t EventValueFromData(const void* data) { return reinterpret_cast<intptr_t>(data); }

// Reads the 4-byte integer payload of EVT_INIT_RESULT or EVT_BOOT_PREPARED;
// FALSE when the event came without one.
inline BOOL ReadEventInt(const void* data, int* value) {
    if (!data || !value) return FALSE;
    memcpy(value, data, sizeof(*value));
    return TRUE;
}
