// Paths as the backup walks them. The walk starts from normalised folders
// and extends them with names that the file system itself gave, so every
// path it builds is already full and long-named; only the file API needs
// them in the extended form.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// The full path of a folder with short (8.3) names expanded, "." and ".."
// resolved, "/" turned into "\" and no trailing backslash (a drive root
// keeps its own, "C:\"). Short names are expanded only for a folder that
// exists. FALSE for an empty or unusable path.
BOOL NormaliseFolderPath(const wchar_t* path, CString& normal);

// The form of a normalised path that the file API takes past MAX_PATH, and
// with names ending in a dot or a blank: "\\?\C:\..." or "\\?\UNC\server\...".
// Any other text comes back unchanged.
CString ToExtendedPath(const CString& path);

// folder + "\" + name, without doubling the backslash of a drive root.
CString JoinPath(const CString& folder, const wchar_t* name);

// Two normalised paths name the same folder, compared without case the way
// the file system folds names.
BOOL IsSameFolderPath(const CString& first, const CString& second);

// A shell shortcut, told by its extension ".lnk" in any case; "report.lnk.docx"
// is not one.
BOOL IsShortcutFileName(const wchar_t* name);

}  // namespace velmarch
