// The program's seven numbered folders: a data folder off the volume that
// the imaging overwrites (velmarch::IsImagingTargetVolume) for the image and
// the user's backup, and a working folder under the temporary directory for
// released resources, configuration, pictures and the download engine.
// Decided and created when the registry is first built; a registry that
// found no data drive may find one later (EnsureDataDrive), and keeps it.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "cstring.h"
#include "system/sync_lock.h"

enum VLPathId {
    PATH_DOC_BACKUP = 0,   // X:\Brenvox\DocBackup
    PATH_GHOST = 1,        // X:\Brenvox\Ghost
    PATH_WORK = 2,         // TEMP\7C1E93A0-D452-4F8B-9E27-B03A61C5D84F
    PATH_ICON = 3,         // PATH_WORK\icon
    PATH_XL_DOWNLOAD = 4,  // PATH_WORK\xlmodule\download
    PATH_XL_MODULE = 5,    // PATH_WORK\xlmodule
    PATH_ROOT = 6,         // X:\Brenvox
};

// One drive that may hold the data folder, as the scan found it.
struct VLDataDriveCandidate {
    CString root;         // "D:\"
    ULONGLONG freeBytes;  // free bytes on the volume
    BOOL holder;          // the drive already has the program's folder
};

class VLPathProvider {
public:
    // Built on first use (on the interface thread before any other thread
    // starts); read-only afterwards. Safe from any thread: a first use from
    // two threads builds one registry. A worker that runs past the
    // registry's release must not ask for it (it would build it again):
    // owners take their folders on the interface thread and stop their
    // workers before the engine's shutdown releases the registry.
    static VLPathProvider* GetInstance();
    // Destroys the registry; the folders stay on disk.
    static void ReleaseInstance();
    // TRUE while a registry exists (built and not yet released).
    static BOOL IsBuilt();

    // The registered folder, or the empty text. Every id is unregistered
    // while no drive qualified for the data folder.
    CString GetPath(int id) const;
    // The folder joined with a file name. FALSE (ERROR_PATH_NOT_FOUND) when
    // the folder is not registered, so that nobody builds a bare name that
    // would land in the current directory.
    BOOL GetFilePath(int id, const wchar_t* name, CString& path) const;
    // FALSE while no drive qualified: nothing was registered or created.
    BOOL HasDataDrive() const;
    // A registry without a data drive scans the drives again (a partition
    // added or unlocked since) and, when one qualifies now, creates and
    // registers every folder at once; a registry that has its folders
    // keeps them. TRUE when it has them afterwards. Readers on other
    // threads see either no folder or all of them.
    BOOL EnsureDataDrive();

    // The data drive's root (such as "D:\"), or the empty text.
    static CString _ChooseDataDrive();
    // The choice among the drives that qualified, given in scan order (C to Z).
    static CString _PickDataDrive(const std::vector<VLDataDriveCandidate>& drives);

private:
    VLPathProvider();
    VLPathProvider(const VLPathProvider&) = delete;
    VLPathProvider& operator=(const VLPathProvider&) = delete;

    typedef std::map<int, CString> PathMap;
    // The folders of the drive chosen now, created; empty when none qualifies.
    static PathMap _MakeFolders();
    static void _Register(PathMap& paths, int id, const CString& path);

    // Guards m_paths, which the engine thread may fill while others read.
    mutable CSyncLock m_lock;
    PathMap m_paths;
};
