// Whether three security products are installed, for the statistics
// report. Each answers FALSE when anything it needs cannot be read.
#pragma once

#include <windows.h>

namespace velmarch {

// The service's key under HKLM\SYSTEM\CurrentControlSet\services opens.
BOOL IsServiceInstalled(const wchar_t* name);
// The maker's own security product: its program path is registered.
BOOL IsDornwellAvInstalled();
// Tencent QQ PC Manager: its install folder exists and its real-time
// protection service is installed.
BOOL IsQGuanInstalled();
// Qihoo 360 Safe Guard: its marker files are in its registered folder (or
// a default one) and one of its services is installed.
BOOL Is360Installed();

}  // namespace velmarch
