#include "inspect/disk_facts.h"

#include <vector>

#include "cstring.h"
#include "seams/machine_facts.h"

namespace velmarch {

BOOL QueryPartitionStyleMbr(BOOL& isMbr) {
    for (DWORD size = kFirstDriveLayoutBytes; size <= kMaxDriveLayoutBytes; size *= 2) {
        std::vector<BYTE> buffer(size, 0);
        DWORD error = ERROR_SUCCESS;
        if (MachineFacts().DriveLayout(L"\\\\.\\PhysicalDrive0", buffer.data(), size, error)) {
            const DRIVE_LAYOUT_INFORMATION_EX* layout =
                reinterpret_cast<const DRIVE_LAYOUT_INFORMATION_EX*>(buffer.data());
            isMbr = layout->PartitionStyle == PARTITION_STYLE_MBR;
            return TRUE;
        }
        if (error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_MORE_DATA) return FALSE;
    }
    return FALSE;
}

BOOL QueryVolumeDeviceNumber(const wchar_t* volume, STORAGE_DEVICE_NUMBER& number) {
    ZeroMemory(&number, sizeof(number));
    if (!volume || !*volume) return FALSE;
    CStringW device;
    device.Format(L"\\\\.\\%s", volume);
    return MachineFacts().DeviceNumber(device, number);
}

BOOL QueryVolumeName(const wchar_t* volume, CStringW& name) {
    name.Empty();
    if (!volume || !*volume) return FALSE;
    return MachineFacts().VolumeName(volume, name) && !name.IsEmpty();
}

BOOL IsSameVolume(const wchar_t* first, const wchar_t* second) {
    STORAGE_DEVICE_NUMBER one, other;
    if (QueryVolumeDeviceNumber(first, one) && QueryVolumeDeviceNumber(second, other) &&
        one.DeviceType == other.DeviceType && one.DeviceNumber == other.DeviceNumber &&
        one.PartitionNumber == other.PartitionNumber)
        return TRUE;
    CStringW oneName, otherName;
    return QueryVolumeName(first, oneName) && QueryVolumeName(second, otherName) &&
           oneName.CompareNoCase(otherName) == 0;
}

}  // namespace velmarch
