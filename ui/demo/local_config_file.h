// The demo build's local configuration taken from a file instead of the
// program's resource (INI 108), so that a driver can point the program at a
// catalogue server of its own (the end-to-end test's, on a port of the
// system's choosing). The file holds the bytes as the resource does
// (res/bin/make_bin_res.py local-config writes them).
#pragma once

#include <windows.h>

#include "cstring.h"

// FALSE, with the reason, when the file cannot be read or is empty; the
// program's own resources stay in force then.
BOOL InstallLocalConfigFile(const wchar_t* path, CString& error);
