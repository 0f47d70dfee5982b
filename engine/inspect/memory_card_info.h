// The memory devices (Win32_MemoryDevice) and the total physical memory.
#pragma once

#include "inspect/hardware_rows.h"
#include "inspect/wmi_row_collector.h"

namespace anti_cheat {

class CGetMemoryCardInfo : public CWmiRowCollector<MemoryInfo> {
public:
    CGetMemoryCardInfo();

    // The last memory device that WMI reports (a class without rows leaves
    // the device fields empty) and the total physical memory in MB. S_OK, or
    // the runner's failure with the record left as it was.
    HRESULT GetMemoryInfo(MemoryInfo& memory);

    // "%0.3f" of the bytes in MB, "0" for zero.
    static void FormatTotalText(ULONGLONG totalBytes, RowText& text);

protected:
    void ReadRow(IWbemClassObject* object, MemoryInfo& row) override;
    void StoreRow(std::unique_ptr<MemoryInfo> row) override { m_record = *row; }

private:
    MemoryInfo m_record;
};

}  // namespace anti_cheat
