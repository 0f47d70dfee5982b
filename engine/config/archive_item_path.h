// The paths of archive items are outside input: they decide where bytes
// land on disk. Only a relative path that stays inside the target folder
// may be joined to it.
#pragma once

#include <windows.h>

#include "cstring.h"

// TRUE for a non-empty relative path made of plain names: no leading
// separator, no ':' (drive or stream name), no ".." component and no empty
// component.
BOOL IsSafeArchiveItemPath(const wchar_t* path);

// folder (ending in a separator, or empty for the current directory) joined
// with a safe item path, checked once more after the system has resolved
// both: FALSE when the result would not lie inside the folder.
BOOL JoinArchiveItemPath(const CStringW& folder, const wchar_t* itemPath, CStringW& joined);
