// The folder of a module's file: the skin pool and the skin configuration
// are found beside the program.
#pragma once

#include <windows.h>

#include "cstring.h"

// The folder with its trailing separator; empty when the path has none.
CString GetModuleFolder(HMODULE module);

// The folder the kit reads the program's own optional files from (skin
// pictures named by "file", data\skin\skincfg.ini), with its trailing
// backslash: the executable's folder unless one was set. Test programs run
// from a host folder that Windows calls cannot write to, so they set their own.
CString VxGetProgramFolder();
// A null or empty folder gives the executable's folder again.
void VxSetProgramFolder(const wchar_t* folder);

// The folder part of a path, cut after its last backslash, or after its last
// slash when it has no backslash.
CString FolderOfPath(const wchar_t* path);
