/*
 * Answers questions about disks and volumes through the replaceable MachineFacts source, so the
 * same logic serves a real and a described machine. Volumes are compared by device numbers first
 * and by volume name second.
 */
#include "inspect/disk_facts.h"

#include <cwchar>
#include <vector>

#include "cstring.h"
#include "seams/machine_facts.h"

namespace velmarch {

BOOL QueryPartitionStyleMbr(BOOL& isMbr) {
    // The size doubles from 2984 up to 763904, nine tries at most, as the next step would pass the
    // limit of 1048576. isMbr is written only on success.
    for (DWORD size = kFirstDriveLayoutBytes; size <= kMaxDriveLayoutBytes; size *= 2) {
        std::vector<BYTE> buffer(size, 0);
        DWORD error = ERROR_SUCCESS;
        if (MachineFacts().DriveLayout(L"\\\\.\\PhysicalDrive0", buffer.data(), size, error)) {
            const DRIVE_LAYOUT_INFORMATION_EX* layout =
                reinterpret_cast<const DRIVE_LAYOUT_INFORMATION_EX*>(buffer.data());
            isMbr = layout->PartitionStyle == PARTITION_STYLE_MBR;
            return TRUE;
        }
        // Only these two errors mean that the buffer was too small; after another one a larger
        // buffer would not help.
        if (error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_MORE_DATA) return FALSE;
    }
    return FALSE;
}

BOOL QueryVolumeDeviceNumber(const wchar_t* volume, STORAGE_DEVICE_NUMBER& number) {
    ZeroMemory(&number, sizeof(number));
    if (!volume || !*volume) return FALSE;
    CStringW device;
    // "C:" becomes "\\.\C:", the form that opens the volume as a device.
    device.Format(L"\\\\.\\%s", volume);
    return MachineFacts().DeviceNumber(device, number);
}

BOOL QueryVolumeName(const wchar_t* volume, CStringW& name) {
    name.Empty();
    if (!volume || !*volume) return FALSE;
    return MachineFacts().VolumeName(volume, name) && !name.IsEmpty();
}

namespace {

const wchar_t kVolumeNamePrefix[] = L"\\\\?\\Volume{";

BOOL IsOwnVolumeName(const wchar_t* volume) {
    return volume && _wcsnicmp(volume, kVolumeNamePrefix, wcslen(kVolumeNamePrefix)) == 0;
}

// A volume's own name opens as its device without the closing backslash.
BOOL NumbersOf(const wchar_t* volume, STORAGE_DEVICE_NUMBER& number) {
    if (!IsOwnVolumeName(volume)) return QueryVolumeDeviceNumber(volume, number);
    ZeroMemory(&number, sizeof(number));
    CStringW device(volume);
    device.TrimRight(L'\\');
    return MachineFacts().DeviceNumber(device, number);
}

BOOL NameOf(const wchar_t* volume, CStringW& name) {
    if (!IsOwnVolumeName(volume)) return QueryVolumeName(volume, name);
    name = volume;
    // The closing backslash is added so that both spellings of a volume's name compare equal.
    if (name[name.GetLength() - 1] != L'\\') name += L'\\';
    return TRUE;
}

}  // namespace

BOOL IsSameVolume(const wchar_t* first, const wchar_t* second) {
    STORAGE_DEVICE_NUMBER one, other;
    // The numbers count only when both reads succeed, so two zeroed records from failed reads
    // never pass for one volume. Unequal numbers still leave the names to decide.
    if (NumbersOf(first, one) && NumbersOf(second, other) && one.DeviceType == other.DeviceType &&
        one.DeviceNumber == other.DeviceNumber && one.PartitionNumber == other.PartitionNumber)
        return TRUE;
    CStringW oneName, otherName;
    return NameOf(first, oneName) && NameOf(second, otherName) && oneName.CompareNoCase(otherName) == 0;
}

}  // namespace velmarch
