// The machine facts that one inspection run collects, read by the windows
// (status line, image suggestion, statistics) and the boot preparation
// (disk and partition numbers of C: and of the image's drive).
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "inspect/hardware_rows.h"

namespace velmarch {

// A volume with a file system and where it lives. The three numbers are
// those of IOCTL_STORAGE_GET_DEVICE_NUMBER: the device number is the index
// of the physical disk, the partition number counts from 1.
struct LogicalDiskEntry : anti_cheat::LogicalDiskRow {
    DWORD deviceType;
    DWORD deviceNumber;
    DWORD partitionNumber;
};

struct SystemEnvInfo {
    SystemEnvInfo();

    anti_cheat::CpuInfo cpu;
    anti_cheat::MemoryInfo memory;                   // last memory device, total MB
    anti_cheat::NetworkCardRow networkCard;          // first adapter with a MAC address
    std::vector<LogicalDiskEntry> logicalDisks;      // volumes with a file system, in WMI order
    std::vector<anti_cheat::DiskDriveRow> diskDrives;  // fixed hard disks, in WMI order
    int osVersion;    // an OsVersionId
    BOOL isNative64;  // the processor architecture is 64-bit
    BOOL isWow64;     // a 32-bit process on 64-bit Windows
    BOOL isMbr;       // physical drive 0 has the MBR partition style
    // isMbr holds the style an inspection read (this run's or an earlier
    // one's); FALSE while none could, when isMbr means nothing.
    BOOL diskStyleRead;
    BOOL networkOk;   // the network probe got an answer
    CStringW ip;      // first IPv4 address of the host name, dotted
    CStringW hostName;
};

}  // namespace velmarch
