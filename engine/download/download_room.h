// How the room an image needs compared with what its drive had free, when a
// download was refused for lack of room or ended on a full drive: what the
// windows tell the user.
#pragma once

#include <windows.h>

#include "cstring.h"

struct DownloadRoom {
    LONGLONG neededBytes;  // the image's size less what a kept part of it holds
    ULONGLONG freeBytes;   // free on the image folder's drive at that moment
    LONGLONG keptBytes;    // what the image folder holds of the image already
    CString folder;        // the image folder

    DownloadRoom() : neededBytes(0), freeBytes(0), keptBytes(0) {}
};
