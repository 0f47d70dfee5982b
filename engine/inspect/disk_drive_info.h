// The machine's fixed hard disks as WMI lists them (Win32_DiskDrive).
#pragma once

#include <vector>

#include "inspect/hardware_rows.h"
#include "inspect/wmi_row_collector.h"

namespace anti_cheat {

class CGetDiskDriveInfo : public CWmiRowCollector<DiskDriveRow> {
public:
    // S_OK, or the runner's failure with the list left empty.
    HRESULT GetDiskDrives(std::vector<DiskDriveRow>& disks);

    // The size text of a disk from WMI's decimal byte count: "0" for zero,
    // else GiB with three decimals.
    static void FormatSizeText(const wchar_t* bytes, RowText& size);

protected:
    void ReadRow(IWbemClassObject* object, DiskDriveRow& row) override;
};

}  // namespace anti_cheat
