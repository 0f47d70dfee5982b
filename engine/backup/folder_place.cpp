/*
 * Turns a folder path into a volume serial number plus a path below that volume's root, and
 * compares two such places as text. ReadFolderPlace gets both from one open handle, and
 * IsPlaceInside relies on the trailing backslashes being trimmed there.
 */
#include "folder_place.h"

#include <vector>

#include "backup_paths.h"

namespace velmarch {

FolderPlace ReadFolderPlace(const CString& path, const NtFileApi& nt, DWORD* error) {
    FolderPlace place = {0, CString(), FALSE};
    *error = ERROR_SUCCESS;
    if (!nt.query) {
        *error = ERROR_CALL_NOT_IMPLEMENTED;
        return place;
    }
    // Opened through every link: the handle is the folder at the end.
    HANDLE folder = CreateFileW(ToExtendedPath(path), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return place;
    }
    BY_HANDLE_FILE_INFORMATION information;
    // Room for 32768 characters, enough for the longest NT path; about 64 KB, so it is kept off
    // the thread's stack.
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFORMATION) + 32768 * sizeof(WCHAR));
    IO_STATUS_BLOCK io;
    NTSTATUS status = 0;
    if (!GetFileInformationByHandle(folder, &information)) {
        *error = GetLastError();
    } else if (!NT_SUCCESS(status = nt.query(folder, &io, &buffer[0], static_cast<ULONG>(buffer.size()),
                                             FileNameInformation))) {
        *error = NtErrorOf(nt, status);
    } else {
        const FILE_NAME_INFORMATION* name = reinterpret_cast<const FILE_NAME_INFORMATION*>(&buffer[0]);
        place.volume = information.dwVolumeSerialNumber;
        place.path = CString(name->FileName, static_cast<int>(name->FileNameLength / sizeof(WCHAR)));
        // Stops at one character, so a volume's root stays "\\".
        while (place.path.GetLength() > 1 && place.path[place.path.GetLength() - 1] == L'\\')
            place.path = place.path.Left(place.path.GetLength() - 1);
        place.known = TRUE;
    }
    CloseHandle(folder);
    return place;
}

BOOL IsPlaceInside(const FolderPlace& place, const FolderPlace& folder) {
    if (!place.known || !folder.known || place.volume != folder.volume) return FALSE;
    const int length = folder.path.GetLength();
    if (place.path.GetLength() < length || place.path.Left(length).CompareNoCase(folder.path) != 0) return FALSE;
    // "\\users\\x\\Music" holds "\\users\\x\\Music\\a", not "\\users\\x\\Musical".
    return place.path.GetLength() == length || place.path[length] == L'\\' || (length == 1 && folder.path[0] == L'\\');
}

}  // namespace velmarch
