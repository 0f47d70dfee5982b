// Writes a whole file so that it is never seen half-written: the bytes go to
// a new file in the target's folder, are flushed to the disk, and the new
// file then takes the target's name in one step. Used for files that a
// failed write must not destroy, such as boot.ini.
#pragma once

#include <windows.h>

// FALSE when any step fails; the target is then as it was before the call.
// An existing target's hidden and system attributes carry over to the new
// file; a read-only target is not replaced.
BOOL ReplaceFileContents(const wchar_t* path, const void* data, DWORD size);
