/*
 * Runs one WMI query for the fixed disks and turns each returned object into a row through
 * ReadRow. Serial numbers lose their spaces only as the rows are copied out.
 */
#include "inspect/disk_drive_info.h"

#include "cstring.h"
#include "system/sys_utils.h"

namespace anti_cheat {

namespace {

void RemoveSpaces(RowText& text) {
    CStringW kept(text);
    kept.Remove(L' ');
    CopyRowText(text, kept);
}

}  // namespace

HRESULT CGetDiskDriveInfo::GetDiskDrives(std::vector<DiskDriveRow>& disks) {
    disks.clear();
    // The % matches whatever follows the prefix in the media type, so removable media are left
    // out.
    HRESULT hr = RunQuery(L"SELECT * FROM Win32_DiskDrive WHERE MediaType LIKE 'Fixed hard disk%'");
    if (FAILED(hr)) return hr;
    CopyRowsOut(disks, true, [](DiskDriveRow& row) { RemoveSpaces(row.SerialNumber); });
    return S_OK;
}

void CGetDiskDriveInfo::FormatSizeText(const wchar_t* bytes, RowText& size) {
    // The unit is 2^30 bytes: "500107862016" becomes "465.762".
    FormatScaledText(static_cast<ULONGLONG>(ParseDecimalInt64(bytes)), 1073741824.0, size);
}

void CGetDiskDriveInfo::ReadRow(IWbemClassObject* object, DiskDriveRow& row) {
    ReadTextProperty(object, L"SerialNumber", row.SerialNumber);
    ReadTextProperty(object, L"Caption", row.Caption);
    ReadTextProperty(object, L"Model", row.Model);
    RowText bytes = {};
    ReadTextProperty(object, L"Size", bytes);
    // Without a byte count the size stays unformatted, so an unknown size is not shown as "0".
    if (bytes[0]) FormatSizeText(bytes, row.Size);
}

}  // namespace anti_cheat
