/*
 * Turns an image path and the list of volumes into the text the boot floppy runs.
 * FormatImagingCommand splits the path at its drive, checks the rest with IsCarriableImagePath,
 * looks up the image's and the target's volumes, and formats their numbers into the command. The
 * checks come before the formatting, and command is emptied first, so any error leaves it empty.
 */
#include "boot/imaging_command.h"

#include "boot/imaging_target.h"

namespace velmarch {

namespace {

// Numbers above this cannot be meant; they would also print as negative.
const DWORD kMaxNumber = 9999;

BOOL NumbersUsable(const LogicalDiskEntry& volume) {
    // The device number must stay below the limit, not reach it, because 1 is added to it later:
    // 9998 is printed as 9999.
    return volume.partitionNumber >= 1 && volume.partitionNumber <= kMaxNumber &&
           volume.deviceNumber < kMaxNumber;
}

}  // namespace

BOOL IsCarriableImagePath(const CString& relativePath) {
    if (relativePath.IsEmpty()) return FALSE;
    // Starting as if a backslash came before makes a leading one count as an empty component; the
    // final return refuses a trailing one in the same way.
    wchar_t previous = L'\\';
    for (int i = 0; i < relativePath.GetLength(); ++i) {
        const wchar_t ch = relativePath[i];
        if (ch < 0x20 || ch > 0x7E) return FALSE;
        if (wcschr(L"\":*?<>|%/", ch)) return FALSE;
        if (ch == L'\\' && previous == L'\\') return FALSE;
        previous = ch;
    }
    return previous != L'\\';
}

ImagingCommandError FormatImagingCommand(const CString& imagePath, const std::vector<LogicalDiskEntry>& volumes,
                                         CString& command) {
    command.Empty();
    const int colon = imagePath.Find(L':');
    if (colon < 0) return kImagePathWithoutDrive;
    const CString drive = imagePath.Left(colon + 1);
    if (imagePath.GetLength() <= colon + 1 || imagePath[colon + 1] != L'\\') return kImagePathWithoutDrive;
    // Skips the colon and the backslash: "D:\Ghost\a.GHO" gives the drive "D:" and the relative
    // path "Ghost\a.GHO".
    const CString relative = imagePath.Mid(colon + 2);
    if (!IsCarriableImagePath(relative)) return kImagePathNotCarriable;

    const LogicalDiskEntry* system = nullptr;
    const LogicalDiskEntry* image = nullptr;
    for (const LogicalDiskEntry& volume : volumes) {
        const CString id(volume.DeviceID);
        if (id == ImagingTargetDrive()) system = &volume;
        if (id == drive) image = &volume;
    }
    if (!system || !image) return kVolumeNotFound;
    if (!NumbersUsable(*system) || !NumbersUsable(*image)) return kVolumeNumbersInvalid;
    // The imaging tool would overwrite the image it reads, and the user's
    // backup beside it.
    if (image->deviceNumber == system->deviceNumber && image->partitionNumber == system->partitionNumber)
        return kImageOnTargetVolume;

    // The imaging tool counts disks from 1, Windows from 0; partitions count
    // from 1 in both.
    const int sourceDisk = static_cast<int>(image->deviceNumber) + 1;
    const int sourcePartition = static_cast<int>(image->partitionNumber);
    const int targetDisk = static_cast<int>(system->deviceNumber) + 1;
    const int targetPartition = static_cast<int>(system->partitionNumber);
    // The image's partition number decides the form, not the target's.
    if (image->partitionNumber == 1) {
        command.Format(L"ghost.exe -noide -nousb -clone,mode=pload,src=\"%d:%d\\%s:1\",dst=\"%d:%d\" -fro "
                       L"-crcignore -sure -fx",
                       sourceDisk, sourcePartition, relative.GetString(), targetDisk, targetPartition);
    } else {
        // With the image on disk 0, partition 2 and C: on disk 0, partition 1, the source starts
        // with 1:2, the target is 1:1, and a second line calls fixact with disk 1 and partition 1.
        command.Format(L"ghost.exe -noide -nousb -clone,mode=pload,src=\"%d:%d\\%s:1\",dst=\"%d:%d\" -fro "
                       L"-crcignore -sure -fx -batch \r\nif errorlevel 0 fixact %d /activate:%d >nul",
                       sourceDisk, sourcePartition, relative.GetString(), targetDisk, targetPartition, targetDisk,
                       targetPartition);
    }
    return kImagingCommandOk;
}

}  // namespace velmarch
