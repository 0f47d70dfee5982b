/*
 * Runs a WMI query whose rows each overwrite one record, then completes the caller's copy with the
 * total from GlobalMemoryStatusEx.
 */
#include "inspect/memory_card_info.h"

namespace anti_cheat {

CGetMemoryCardInfo::CGetMemoryCardInfo() : m_record() {}

HRESULT CGetMemoryCardInfo::GetMemoryInfo(MemoryInfo& memory) {
    HRESULT hr = RunQuery(L"SELECT * FROM Win32_MemoryDevice");
    if (FAILED(hr)) return hr;
    {
        CSyncLockGuard guard(&m_lock);
        // Copied under the lock; the total below goes into the caller's copy only, so m_record
        // never holds it.
        memory = m_record;
    }
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    // A failed call counts as zero bytes and does not fail the method.
    if (!GlobalMemoryStatusEx(&status)) status.ullTotalPhys = 0;
    FormatTotalText(status.ullTotalPhys, memory.totalMB);
    return S_OK;
}

void CGetMemoryCardInfo::FormatTotalText(ULONGLONG totalBytes, RowText& text) {
    // 1048576 bytes make one MB, so 8589934592 bytes become "8192.000".
    FormatScaledText(totalBytes, 1048576.0, text);
}

void CGetMemoryCardInfo::ReadRow(IWbemClassObject* object, MemoryInfo& row) {
    ReadTextProperty(object, L"Caption", row.Caption);
    ReadTextProperty(object, L"Description", row.Description);
    ReadTextProperty(object, L"Name", row.Name);
    ReadTextProperty(object, L"DeviceID", row.DeviceID);
    ReadTextProperty(object, L"PNPDeviceID", row.PNPDeviceID);
    ReadInt64Property(object, L"NumberOfBlocks", row.NumberOfBlocks);
    ReadInt64Property(object, L"BlockSize", row.BlockSize);
}

}  // namespace anti_cheat
