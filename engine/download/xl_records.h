// The two records exchanged with the download engine's library, with the
// offsets the engine fixes; everything else in them is reserved.
#pragma once

#include <windows.h>

#include <stddef.h>

#pragma pack(push, 1)

// Given to XL_CreateTask and XL_DelTempFile; zero-filled by the caller.
struct XLTaskParams {
    DWORD reserved0;
    wchar_t url[2084];            // 4
    BYTE reserved1[16532 - 4172];
    wchar_t fileName[260];        // 16532
    wchar_t reserved2[260];       // 17052
    wchar_t saveFolder[260];      // 17572
    DWORD reserved3;              // 18092
    DWORD option18096;            // 18096: 0
    BYTE reserved4[256];          // 18100
    DWORD option18356;            // 0
    DWORD option18360;            // 5
    DWORD option18364;            // 0
    DWORD option18368;            // 1
    BYTE reserved5[26564 - 18372];
};

// Filled by XL_QueryTaskInfoEx.
struct XLTaskInfo {
    int state;                    // XLTaskState
    int errorKind;                // 4
    wchar_t fileName[520];        // 8
    LONGLONG total;               // 1048
    LONGLONG received;            // 1056
    float fraction;               // 1064
    BYTE reserved0[1152 - 1068];
    int speed;                    // 1152
    int secondSpeed;              // 1156
    int thirdSpeed;               // 1160
    BYTE flag1164;
    DWORD value1165;
    BYTE reserved1[1429 - 1169];
};

#pragma pack(pop)

enum XLTaskState {
    kXLTaskFailed = 1,
    kXLTaskPaused = 2,
    kXLTaskDownloading = 3,
    kXLTaskFinished = 4,
    kXLTaskStarting = 5,
};

// The error kind the engine gives a task it has no route for.
enum { kXLErrorKindNoRoute = 64 };
// A task whose file's drive has no room for the next bytes fails with the
// system's own reason as its error kind. Its working file is the part
// fetched so far, which the engine resumes when a task for the same file
// starts again.
enum { kXLErrorKindDiskFull = ERROR_DISK_FULL, kXLErrorKindHandleDiskFull = ERROR_HANDLE_DISK_FULL };
inline bool IsXLDiskFullKind(int errorKind) {
    return errorKind == kXLErrorKindDiskFull || errorKind == kXLErrorKindHandleDiskFull;
}

static_assert(sizeof(XLTaskParams) == 26564, "task parameters are 26,564 bytes");
static_assert(offsetof(XLTaskParams, url) == 4, "url at 4");
static_assert(offsetof(XLTaskParams, fileName) == 16532, "file name at 16532");
static_assert(offsetof(XLTaskParams, saveFolder) == 17572, "save folder at 17572");
static_assert(offsetof(XLTaskParams, option18096) == 18096, "option at 18096");
static_assert(offsetof(XLTaskParams, option18356) == 18356, "options at 18356");
static_assert(offsetof(XLTaskParams, option18368) == 18368, "option at 18368");
static_assert(sizeof(XLTaskInfo) == 1429, "task information is 1,429 bytes");
static_assert(offsetof(XLTaskInfo, fileName) == 8, "file name at 8");
static_assert(offsetof(XLTaskInfo, total) == 1048, "total at 1048");
static_assert(offsetof(XLTaskInfo, received) == 1056, "received at 1056");
static_assert(offsetof(XLTaskInfo, fraction) == 1064, "fraction at 1064");
static_assert(offsetof(XLTaskInfo, speed) == 1152, "speed at 1152");
static_assert(offsetof(XLTaskInfo, thirdSpeed) == 1160, "third speed at 1160");
static_assert(offsetof(XLTaskInfo, flag1164) == 1164, "flag at 1164");
static_assert(offsetof(XLTaskInfo, value1165) == 1165, "value at 1165");

// Copies text into a fixed field, cut to fit and always terminated.
inline void XLCopyField(wchar_t* field, size_t capacity, const wchar_t* text) {
    size_t i = 0;
    if (text)
        for (; i + 1 < capacity && text[i]; ++i) field[i] = text[i];
    field[i] = 0;
}
