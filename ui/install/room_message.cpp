#include "room_message.h"

#include "download/curl_downloader.h"
#include "download/vl_system_downloader.h"
#include "system/sys_utils.h"

namespace install_flow {

namespace {

CString BytesText(ULONGLONG bytes) {
    CStringW unit, number;
    FormatByteSize(bytes, unit, number);
    return number + L" " + unit;
}

// "E:" of the image folder; the folder itself when it names no drive.
CString DriveOf(const CString& folder) {
    if (folder.GetLength() >= 2 && folder[1] == L':') return folder.Left(2);
    return folder;
}

}  // namespace

BOOL IsRoomFailure(int downloadError) {
    return downloadError == velmarch::VLSystemDownloader::kNoRoom || downloadError == DCurlDownloader::kDiskFull;
}

RoomMessage MakeRoomMessage(int downloadError, const DownloadRoom& room) {
    // The box's lines are short: the drive and what to do first, the
    // figures below.
    RoomMessage message;
    const CString needed = BytesText(room.neededBytes > 0 ? static_cast<ULONGLONG>(room.neededBytes) : 0);
    const CString drive = DriveOf(room.folder);
    const CString free = BytesText(room.freeBytes);
    if (downloadError == DCurlDownloader::kDiskFull) {
        message.first.Format(L"%s 盘已满，清理后可继续下载。", drive.GetString());
        message.second.Format(L"还需 %s，可用 %s。", needed.GetString(), free.GetString());
        return message;
    }
    message.first.Format(L"%s 盘空间不足，请清理后重试。", drive.GetString());
    message.second.Format(room.keptBytes > 0 ? L"还需 %s，可用 %s。" : L"需要 %s，可用 %s。", needed.GetString(),
                          free.GetString());
    return message;
}

}  // namespace install_flow
