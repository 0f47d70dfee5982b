// Small decisions over kernel, shell and security services that the engine
// and the windows share. Every function reports failure through its result
// and logs nothing; callers log.
#pragma once

#include <windows.h>

#include "cstring.h"

// WOW64 (looked up by name: 32-bit XP has none of these).
BOOL DisableFsRedirection(PVOID* oldValue);
// Turns redirection back on for this thread after DisableFsRedirection.
BOOL RevertFsRedirection(PVOID oldValue);
BOOL CallIsWow64Process(HANDLE process, BOOL* isWow64);
BOOL QueryIsWow64(BOOL* isWow64);

// Drives and files.
BOOL IsUsableFixedDrive(const wchar_t* root);
// The same test against a mask of logical drives read once by the caller:
// a scan of every letter asks the system for the mask once, not per letter
// (under Wine each ask is a trip to the mount manager).
BOOL IsUsableFixedDrive(const wchar_t* root, DWORD logicalDrives);
BOOL IsRemovableDrive(const wchar_t* path);
BOOL IsNtfsOrFatVolume(const wchar_t* root);
ULONGLONG GetFileSize64(const wchar_t* path);
BOOL CreateFolderTree(const wchar_t* path);
// Two-call protocol: call with *size 0 to learn the size (FALSE, *size set),
// then with a buffer of that size. FALSE with *size 0: no such resource.
BOOL CopyResourceToBuffer(HMODULE module, UINT id, const wchar_t* type, void* buffer, DWORD* size);
BOOL GetShellFolderPath(int csidl, CStringW& path);
void GetTempFolderPath(CStringW& path);
void GetSystemDriveLetter(CStringW& letter);
CStringW GetFileNameWithExt(const wchar_t* path);
BOOL IsPathUnderFolder(const wchar_t* path, const wchar_t* folder);

// Numbers, text and identity.
double FormatByteSize(ULONGLONG bytes, CStringW& unit, CStringW& number);
double BytesToKB(double bytes);
double BytesToMB(double bytes);
double BytesToGB(double bytes);
// Decimal digits only, white space trimmed at both ends; anything else
// (a sign, a letter, a value past 64 bits) gives 0.
LONGLONG ParseDecimalInt64(const wchar_t* text);
void NewGuidText(CStringW& text);
// A value from low up to but excluding high; low when high <= low.
DWORD RandomInRange(DWORD low, DWORD high);
LONGLONG CurrentTime64();

// Privileges and restart.
LONG EnableTokenPrivilege(const wchar_t* name);
BOOL RebootSystemNow();
