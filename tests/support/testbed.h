// What every test may rely on about the Wine test bed it runs in, and the
// checks that keep a test inside its scratch area.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace testbed {

// The host folder that holds the prefixes and every scratch folder.
CStringA HostRoot();
// The host path behind a Windows path (Wine's own mapping); empty when Wine
// cannot map it.
CStringA HostPathOf(const wchar_t* windowsPath);
// True when the Windows path lies inside the test bed on the host and is not
// reached through a link: a test asserts this before it writes or deletes.
bool IsInsideScratch(const wchar_t* windowsPath);
// A fresh, empty folder <parent>\<name> (removed and made again).
CStringW FreshFolder(const wchar_t* name, const wchar_t* parent = L"D:\\tests");
// T:\<area>: the fixtures that tests/<area>/fixtures.sh made on the host.
CStringW FixturesFolder(const wchar_t* area);
// Reads a whole file; empty when it cannot.
CStringA ReadFileBytes(const wchar_t* path);
bool WriteFileBytes(const wchar_t* path, const void* data, size_t size);
// Removes a folder tree (only inside the scratch area; false otherwise).
bool RemoveTree(const wchar_t* path);

}  // namespace testbed
