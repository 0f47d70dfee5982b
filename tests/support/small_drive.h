// The test bed's small drive: E:, a file system of a few megabytes of its
// own in every test bed (tools/lib/session.sh), where a test fills a drive
// for real. Only the tests of a full drive use it; each empties it first
// and last. The drive is typed a RAM disk, so the program never takes it
// for a data drive unless a test says so (SmallDataDriveFacts).
#pragma once

#include <windows.h>

#include <string>

#include "cstring.h"
#include "seams/drive_facts.h"

namespace testbed {

// "E:\".
extern const wchar_t kSmallDriveRoot[];

// Empty when E: is the bed's small file system, else why it is not.
std::string SmallDriveMissing();
// Removes everything on E:.
bool EmptySmallDrive();
// Bytes free on E: now (0 when unknown).
ULONGLONG SmallDriveFreeBytes();
// Writes the file so that `leave` bytes stay free on E: (the drive's
// blocks are 4 KiB: `leave` is taken down to a multiple of them). 0 fills
// the drive to its last byte. False when it could not.
bool FillSmallDrive(const wchar_t* path, ULONGLONG leave);

// The machine's drives as Windows gives them, but with E: a fixed NTFS
// drive and D: gone: the small drive is the data drive. Installed while it
// lives.
class SmallDataDriveFacts : public IDriveFacts {
public:
    SmallDataDriveFacts();
    ~SmallDataDriveFacts() override;
    DWORD LogicalDrives() override;
    UINT DriveType(const wchar_t* root) override;
    BOOL FileSystemName(const wchar_t* root, CStringW& name) override;
    BOOL StorageDescriptor(const wchar_t* volume, BOOL& removableMedia, DWORD& busType) override;
    BOOL FreeSpace(const wchar_t* root, ULONGLONG& freeBytes, ULONGLONG& totalBytes) override;
    CStringW SystemDirectory() override;

private:
    IDriveFacts& m_real;
};

}  // namespace testbed
