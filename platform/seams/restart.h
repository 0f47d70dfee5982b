// The forced restart of Windows. Under Wine it ends every process of the
// prefix (the test runner included), so tests and the demo build replace it.
#pragma once

#include <windows.h>

typedef BOOL (*RestartFunction)(UINT flags);

// ExitWindowsEx(flags, 0) unless a replacement is installed.
BOOL RequestSystemRestart(UINT flags);
// Installs a replacement (null puts the real call back).
void SetRestartFunction(RestartFunction function);
