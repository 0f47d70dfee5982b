// What the download step tells a user whose data drive has no room for the
// image: before anything is fetched, or when the drive filled during the
// download (what was fetched is kept, and the next download goes on from
// it). The message box's two lines, with how much is needed and how much
// the drive has free.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "download/download_room.h"

namespace install_flow {

struct RoomMessage {
    CString first;
    CString second;
};

// The download's error numbers that mean a lack of room: the image
// downloader's refusal and a transfer's full drive.
BOOL IsRoomFailure(int downloadError);
RoomMessage MakeRoomMessage(int downloadError, const DownloadRoom& room);

}  // namespace install_flow
