/*
 * Lists the logical disks with one WMI query, whose objects ReadRow turns into rows.
 */
#include "inspect/logical_disk_info.h"

namespace anti_cheat {

HRESULT CGetLogicalDiskInfo::GetLogicalDisks(std::vector<LogicalDiskRow>& disks) {
    disks.clear();
    // A drive with no readable file system, such as an empty card reader, has NULL here and is
    // left out.
    HRESULT hr = RunQuery(L"SELECT * FROM Win32_LogicalDisk WHERE (FileSystem IS NOT NULL)");
    if (FAILED(hr)) return hr;
    // These rows need no correction, so the callback is empty.
    CopyRowsOut(disks, true, [](LogicalDiskRow&) {});
    return S_OK;
}

void CGetLogicalDiskInfo::ReadRow(IWbemClassObject* object, LogicalDiskRow& row) {
    ReadTextProperty(object, L"Caption", row.Caption);
    ReadTextProperty(object, L"DeviceID", row.DeviceID);
    ReadInt32Property(object, L"DriveType", row.DriveType);
    ReadTextProperty(object, L"FileSystem", row.FileSystem);
    ReadTextProperty(object, L"Description", row.Description);
}

}  // namespace anti_cheat
