// The partition style of the first physical disk, and where a volume lies:
// its disk and partition numbers and its volume name.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include "cstring.h"

namespace velmarch {

enum {
    // The layout header and room for 20 partition entries: enough for most
    // disks, so one query usually does.
    kFirstDriveLayoutBytes = 2984,
    // Beyond this a layout answer is not believed (thousands of entries).
    kMaxDriveLayoutBytes = 1 << 20
};

// TRUE when the layout of "\\.\PhysicalDrive0" could be read; isMbr is then
// TRUE for the MBR partition style and FALSE for GPT or a raw disk. A disk
// with more partitions than the first buffer holds is asked again with a
// larger buffer.
BOOL QueryPartitionStyleMbr(BOOL& isMbr);

// The storage device number of a volume named such as "C:": device type,
// disk index, 1-based partition number. The record is zeroed first.
BOOL QueryVolumeDeviceNumber(const wchar_t* volume, STORAGE_DEVICE_NUMBER& number);

// The name of the volume a drive such as "D:" lies on (a drive made from a
// folder: the volume of that folder).
BOOL QueryVolumeName(const wchar_t* volume, CStringW& name);

// TRUE when both volumes are known to be one: the same device type, disk
// and partition numbers, or the same volume name. Each is a drive ("C:") or
// a volume's own name ("\\?\Volume{...}\", as a volume mounted in a folder
// is named). FALSE when they differ or neither fact can be read for both.
BOOL IsSameVolume(const wchar_t* first, const wchar_t* second);

}  // namespace velmarch
