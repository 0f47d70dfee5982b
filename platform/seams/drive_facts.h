// Facts about drives that the program decides on (which drive may hold the
// data folder, how much room it has). Wine answers every drive as a fixed
// NTFS disk on the SCSI bus, so tests and the demo build put their own
// machine behind this seam; the shipped program always asks Windows.
#pragma once

#include <windows.h>

#include "cstring.h"

class IDriveFacts {
public:
    virtual ~IDriveFacts() {}
    virtual DWORD LogicalDrives() = 0;                                   // GetLogicalDrives
    virtual UINT DriveType(const wchar_t* root) = 0;                     // GetDriveTypeW
    virtual BOOL FileSystemName(const wchar_t* root, CStringW& name) = 0;  // GetVolumeInformationW
    // The storage device descriptor of "X:": removable media flag and bus type.
    virtual BOOL StorageDescriptor(const wchar_t* volume, BOOL& removableMedia, DWORD& busType) = 0;
    virtual BOOL FreeSpace(const wchar_t* root, ULONGLONG& freeBytes, ULONGLONG& totalBytes) = 0;
    virtual CStringW SystemDirectory() = 0;                              // GetSystemDirectoryW
};

// The drive facts in force: the real ones unless a test installed its own.
IDriveFacts& DriveFacts();
// Installs a replacement (null puts the real facts back). Not thread-safe:
// tests and the demo call it before anything asks.
void SetDriveFacts(IDriveFacts* facts);
