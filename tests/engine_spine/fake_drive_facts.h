// A machine's drives as the tests describe them, put behind the drive-facts
// seam: type, file system, storage descriptor and free space per letter.
#pragma once

#include <windows.h>

#include <map>

#include "cstring.h"
#include "seams/drive_facts.h"

struct FakeDrive {
    UINT type;
    const wchar_t* fileSystem;  // null: the volume cannot be read
    BOOL removableMedia;
    DWORD busType;
    ULONGLONG freeBytes;
    BOOL freeSpaceKnown;
    BOOL present;  // listed in the logical drives
};

// The initialiser is positional, so its values must keep the field order of FakeDrive. The result
// is listed, readable and not removable, which lets a test spoil one fact at a time.
inline FakeDrive FixedDrive(ULONGLONG freeBytes, const wchar_t* fileSystem = L"NTFS") {
    FakeDrive drive = {DRIVE_FIXED, fileSystem, FALSE, 3 /* ATA */, freeBytes, TRUE, TRUE};
    return drive;
}

class FakeDriveFacts : public IDriveFacts {
public:
    FakeDriveFacts() : m_systemDirectory(L"C:\\windows\\system32") {}

    // The letter must be upper case: Find looks up the upper-case letter, and LogicalDrives
    // subtracts L'A' from the key. Adding a letter again replaces its drive.
    void Add(wchar_t letter, const FakeDrive& drive) { m_drives[letter] = drive; }
    void SetSystemDirectory(const wchar_t* path) { m_systemDirectory = path; }

    DWORD LogicalDrives() override {
        ++m_logicalDrivesAsked;
        // Bit 0 stands for A:, as in GetLogicalDrives, so C: and E: together give 0x4 | 0x10 =
        // 0x14. A drive whose present is FALSE leaves its bit clear but still answers the other
        // queries.
        DWORD mask = 0;
        for (std::map<wchar_t, FakeDrive>::const_iterator it = m_drives.begin(); it != m_drives.end(); ++it)
            if (it->second.present) mask |= 1u << (it->first - L'A');
        return mask;
    }
    UINT DriveType(const wchar_t* root) override {
        const FakeDrive* drive = Find(root);
        return drive ? drive->type : DRIVE_NO_ROOT_DIR;
    }
    BOOL FileSystemName(const wchar_t* root, CStringW& name) override {
        const FakeDrive* drive = Find(root);
        if (!drive || !drive->fileSystem) return FALSE;
        name = drive->fileSystem;
        return TRUE;
    }
    // An unknown letter fails and leaves both outputs as they were.
    BOOL StorageDescriptor(const wchar_t* volume, BOOL& removableMedia, DWORD& busType) override {
        const FakeDrive* drive = Find(volume);
        if (!drive) return FALSE;
        removableMedia = drive->removableMedia;
        busType = drive->busType;
        return TRUE;
    }
    BOOL FreeSpace(const wchar_t* root, ULONGLONG& freeBytes, ULONGLONG& totalBytes) override {
        const FakeDrive* drive = Find(root);
        if (!drive || !drive->freeSpaceKnown) return FALSE;
        freeBytes = drive->freeBytes;
        // The total is derived from the free space, so the drive looks half full.
        totalBytes = drive->freeBytes * 2;
        return TRUE;
    }
    CStringW SystemDirectory() override { return m_systemDirectory; }
    int LogicalDrivesAsked() const { return m_logicalDrivesAsked; }

private:
    // Only the first character counts, so L"e:\\windows" and L"E:\\" reach the same drive. A null
    // or empty path or an unknown letter gives null.
    const FakeDrive* Find(const wchar_t* path) const {
        if (!path || !*path) return nullptr;
        std::map<wchar_t, FakeDrive>::const_iterator it = m_drives.find(static_cast<wchar_t>(towupper(path[0])));
        return it == m_drives.end() ? nullptr : &it->second;
    }

    std::map<wchar_t, FakeDrive> m_drives;
    CStringW m_systemDirectory;
    int m_logicalDrivesAsked = 0;
};
