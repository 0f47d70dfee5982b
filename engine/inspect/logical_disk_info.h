// The volumes that have a file system (Win32_LogicalDisk).
#pragma once

#include <vector>

#include "inspect/hardware_rows.h"
#include "inspect/wmi_row_collector.h"

namespace anti_cheat {

class CGetLogicalDiskInfo : public CWmiRowCollector<LogicalDiskRow> {
public:
    // S_OK, or the runner's failure with the list left empty.
    HRESULT GetLogicalDisks(std::vector<LogicalDiskRow>& disks);

protected:
    void ReadRow(IWbemClassObject* object, LogicalDiskRow& row) override;
};

}  // namespace anti_cheat
