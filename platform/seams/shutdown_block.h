// The reason Windows (Vista and later) shows the user for a program that
// refuses the end of the session. Windows XP has no such call: it is found
// in user32 at run time, and there the refusal stands without a reason.
// Tests replace the calls (Wine has them only as stubs).
#pragma once

#include <windows.h>

typedef BOOL(WINAPI* ShutdownReasonCreateFunction)(HWND window, LPCWSTR reason);
typedef BOOL(WINAPI* ShutdownReasonDestroyFunction)(HWND window);

// The window must be the program's top-level window, on its own thread.
// TRUE when the system took the reason; FALSE where it has no such call.
BOOL SetShutdownBlockReason(HWND window, LPCWSTR reason);
BOOL ClearShutdownBlockReason(HWND window);
// Installs replacements (nulls put the system's calls back).
void SetShutdownBlockFunctions(ShutdownReasonCreateFunction create, ShutdownReasonDestroyFunction destroy);
