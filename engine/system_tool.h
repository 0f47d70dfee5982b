// The system's own tools: found by full path in the system folder, never
// through the current directory or the search path, and run without a
// window (the boot-store commands of the boot preparation, the firewall
// exception of the download engine).
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// The system folder (such as C:\Windows\system32), empty when unknown.
CString SystemFolder();

// The full path of a program in the system folder (such as
// C:\Windows\system32\bcdedit.exe). A 32-bit process on 64-bit Windows
// reaches the 64-bit tools through it because RunHiddenCommand turns the
// file-system redirection off around the start.
CString SystemToolPath(const wchar_t* fileName);

// Starts program (a full path; no search) with the command line hidden,
// its standard output and error going into a pipe, and waits for it to end.
// TRUE when it started and ended; output is what it printed (ANSI code
// page), exitCode its exit code. Under WOW64 a failure to turn the
// redirection off means the program is not started (FALSE). A program that
// has not ended within the time limit (reading its output included) is
// ended: FALSE with ERROR_TIMEOUT. Closing its output does not end it: it
// is waited for the rest of the limit.
// A hang guard far above the second or so a boot-store command takes.
const DWORD kHiddenCommandLimitMs = 60000;
BOOL RunHiddenCommand(const CString& program, const CString& commandLine, CString& output, DWORD& exitCode,
                      DWORD milliseconds = kHiddenCommandLimitMs);

}  // namespace velmarch
