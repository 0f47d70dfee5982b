// The command line that the disk-imaging tool runs at the next boot: clone
// the downloaded image onto the partition of C:. The boot floppy's command
// interpreter reads it from C:\tqgo.dat.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "inspect/system_env_info.h"

namespace velmarch {

// TRUE when the image path below its drive (such as Brenvox\Ghost\a.GHO)
// can stand inside the command's quoted source argument: printable ASCII
// only, no quote, colon, wildcard, redirection or '%', no empty component.
BOOL IsCarriableImagePath(const CString& relativePath);

enum ImagingCommandError {
    kImagingCommandOk = 0,
    kImagePathWithoutDrive,  // no "X:\" at the start of the image path
    kImagePathNotCarriable,  // see IsCarriableImagePath
    kVolumeNotFound,         // C: or the image's drive is not among the volumes
    kVolumeNumbersInvalid,   // a partition number of 0 or numbers out of range
    kImageOnTargetVolume,    // the image lies on the partition it would be laid over
};

// The command for an image at imagePath, its disk and partition numbers
// taken from the volumes' entries (exact DeviceID: ImagingTargetDrive's
// "C:" for the target, "D:" for an image on D:; a later entry replaces an
// earlier one).
ImagingCommandError FormatImagingCommand(const CString& imagePath, const std::vector<LogicalDiskEntry>& volumes,
                                         CString& command);

}  // namespace velmarch
