// The partition style of the first physical disk and the disk and partition
// numbers of a volume.
#pragma once

#include <windows.h>
#include <winioctl.h>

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

}  // namespace velmarch
