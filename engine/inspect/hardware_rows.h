// The fixed-size records that the hardware collectors fill from WMI and the
// processor reader fills from CPUID. Texts are NUL-terminated wide arrays;
// longer values are cut to kRowTextChars - 1 characters.
#pragma once

#include <windows.h>

namespace anti_cheat {

enum { kRowTextChars = 200 };

typedef wchar_t RowText[kRowTextChars];

struct DiskDriveRow {
    RowText SerialNumber;  // spaces removed
    RowText Caption;
    RowText Model;
    RowText Size;  // GiB as "%0.3f", "0" for a zero size, empty when unknown
};

struct NetworkCardRow {
    RowText Description;
    RowText MACAddress;
    RowText Manufacturer;
    RowText PNPDeviceID;
};

struct LogicalDiskRow {
    RowText Caption;
    RowText DeviceID;  // such as "C:"
    LONG DriveType;
    RowText FileSystem;
    RowText Description;
};

struct MemoryInfo {
    RowText Caption;
    RowText Description;
    RowText Name;
    LONGLONG NumberOfBlocks;
    LONGLONG BlockSize;
    RowText DeviceID;
    RowText PNPDeviceID;
    RowText totalMB;  // total physical memory in MB as "%0.3f", "0" when unknown
};

struct CpuInfo {
    RowText vendor;      // CPUID leaf 0, such as "GenuineIntel"
    RowText identifier;  // CPUID leaf 1: feature flags (EDX) then signature (EAX), "%08X%08X"
    int count;           // logical processors
    double clock;        // Hz, measured against the performance counter
};

// Copies text into a row field, cut to fit; a null text empties the field.
void CopyRowText(RowText& field, const wchar_t* text);
// value / unit with three decimals ("%0.3f"); "0" for a zero value.
void FormatScaledText(ULONGLONG value, double unit, RowText& field);

}  // namespace anti_cheat
