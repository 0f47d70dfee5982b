// The payloads of the image downloader's events: the progress of a transfer
// (EVT_DOWNLOAD_PROGRESS) and the steps of the digest check (EVT_MD5_BEGIN,
// EVT_MD5_PROGRESS, EVT_MD5_RESULT). The windows read them by these exact
// layouts, so their sizes are fixed.
#pragma once

#include <windows.h>

#include <stddef.h>

namespace velmarch {

// Units of the path fields: 259 characters and the terminating zero.
constexpr int kEventPathUnits = 260;

struct DownloadProgress {
    LONGLONG total;  // bytes of the whole file
    LONGLONG done;   // bytes received so far
    double speed;    // bytes per second

    DownloadProgress() : total(0), done(0), speed(0.0) {}
};

struct DownloadProgressEvent {
    DownloadProgress progress;
    wchar_t path[kEventPathUnits];  // the image's target path, zero-filled behind the text

    DownloadProgressEvent() { ZeroMemory(path, sizeof(path)); }
};

enum MD5CheckResult {
    MD5_CHECK_BEGINS = -1,
    MD5_CHECK_FAILED = 0,  // no match, no digest to compare with, or a progress event
    MD5_CHECK_MATCHED = 1,
};

enum MD5CheckPhase {
    MD5_PHASE_AFTER_TRANSFER = 0,
    MD5_PHASE_PRESENT_IMAGE = 1,  // an image found on disk before any transfer; also every progress event
};

struct MD5CheckEvent {
    int result;
    int phase;
    DownloadProgress progress;      // progress events: total = file bytes, done = bytes digested
    wchar_t path[kEventPathUnits];  // all zero in progress events

    MD5CheckEvent() : result(MD5_CHECK_FAILED), phase(MD5_PHASE_PRESENT_IMAGE) { ZeroMemory(path, sizeof(path)); }
};

static_assert(sizeof(DownloadProgress) == 24, "DownloadProgress is read as 24 bytes");
static_assert(sizeof(DownloadProgressEvent) == 544, "DownloadProgressEvent is read as 544 bytes");
static_assert(offsetof(DownloadProgressEvent, path) == 24, "the path follows the progress");
static_assert(sizeof(MD5CheckEvent) == 552, "MD5CheckEvent is read as 552 bytes");
static_assert(offsetof(MD5CheckEvent, progress) == 8, "the progress follows result and phase");
static_assert(offsetof(MD5CheckEvent, path) == 32, "the path follows the progress");

// Copies a path into an event's field, cut to 259 units.
inline void CopyEventPath(wchar_t (&field)[kEventPathUnits], const wchar_t* path) {
    ZeroMemory(field, sizeof(field));
    if (!path) return;
    for (int i = 0; i < kEventPathUnits - 1 && path[i]; ++i) field[i] = path[i];
}

}  // namespace velmarch
