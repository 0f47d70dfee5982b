// A small text file that describes one machine for the demo build, UTF-8,
// one "key=value" per line, "#" or ";" starting a comment line:
//
//   [machine]            wmi_connect=<HRESULT, 0 = connects>  probe_host=127.0.0.1
//   [version]            reported=1 platform=2 major=6 minor=2 build=9200
//                        product_type=1 true_version=10.0 (or "none")
//   [bitness]            native_architecture=9  is_wow64_process=1 (or 0, or "none")
//   [disk]               opens=1 style=mbr|gpt|raw partitions=4
//   [volume C:]          device_type=7 device_number=0 partition_number=1
//                        volume_name=\\?\Volume{...}\ (left out: none can be read)
//   [wmi Win32_DiskDrive]  one result row per section: Name=text,
//                        Name:i4=3, Name:i8=4096, Name:null=
//   [registry SOFTWARE\Tencent\QQPCMgr]  a key of HKEY_LOCAL_MACHINE (made
//                        even without values) with its string values
//   [paths]              path=C:\Program Files\360\360Safe\360Safe.exe (repeated)
//
// Keys left out keep MachineDescription's defaults.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "inspect/table_machine_facts.h"

namespace velmarch {

// FALSE with a message naming the line for text that does not follow the
// form above; machine is then left as it was.
BOOL ParseMachineDescription(const wchar_t* text, MachineDescription& machine, CStringW& error);
BOOL LoadMachineDescriptionFile(const wchar_t* path, MachineDescription& machine, CStringW& error);

// Reads the file and puts the machine behind the machine-facts seam, with
// its probe host for the network check (the demo build's start-up). On
// failure nothing changes.
BOOL InstallMachineDescriptionFile(const wchar_t* path, CStringW& error);

}  // namespace velmarch
