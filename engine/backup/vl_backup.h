// Backup and restore of the user's folders: a plain recursive copy of the
// chosen folder kinds into the backup folder ("velmarch_backup_desktop" and
// its siblings) and back, on a worker thread. EVT_BACKUP_FILE comes before
// each file; EVT_BACKUP_DONE or EVT_RECOVER_DONE always ends a run and tells
// how much was left behind, in all and per folder kind (BackupEndEvent); a
// stopped run raises
// EVT_BACKUP_ABORTED once before its end event.
#pragma once

#include <windows.h>

#include <vector>

#include "backup_file_copy.h"
#include "backup_progress_event.h"
#include "folder_identity.h"
#include "folder_place.h"
#include "cstring.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "system/member_thread.h"
#include "system/sync_lock.h"

namespace velmarch {

class VLBackup : public VLEventDispatcher {
public:
    // Where the user folder of a kind is; the shell's current path unless a
    // test points the kinds elsewhere.
    typedef BOOL (*UserFolderResolver)(int kind, CString& path);

    // The process-wide object, created on first use and never destroyed.
    static VLBackup* GetInstance();

    VLBackup();
    ~VLBackup() override;

    // Creates the exit event when it is missing; each run closes it at its end.
    BOOL Init();
    // Refused while a run is going on, and for more kinds than the end
    // event can tell of (kBackupEndKinds). kinds: CSIDL values, in order.
    BOOL StartBackupFiles(const CString& folder, const VLFolderKindList& kinds);
    BOOL StartRecoverFiles(const CString& folder, const VLFolderKindList& kinds);
    // Ends the whole run that is going on, from any thread: the file being
    // copied is abandoned (its target keeps what it had) and no further
    // folder or kind is started. Nothing when no run is going on.
    void StopFiles();

    BOOL IsRunning() const;
    // TRUE once no run is going on, within the given time.
    BOOL WaitUntilIdle(DWORD milliseconds) const;

    // Set before a run starts; null puts the shell's folders back.
    void SetUserFolderResolver(UserFolderResolver resolver);

    // How the walk lists a folder: FindFirstFileW and FindNextFileW unless a
    // test shows the walk entries of kinds its file system cannot make
    // (Wine sets no reparse tags but its own).
    struct FolderListing {
        HANDLE(WINAPI* first)(LPCWSTR pattern, LPWIN32_FIND_DATAW entry);
        BOOL(WINAPI* next)(HANDLE find, LPWIN32_FIND_DATAW entry);
    };
    // Set before a run starts; null members put the system's calls back.
    void SetFolderListing(const FolderListing& listing);

private:
    // One folder being walked: its open enumeration and where it goes.
    struct WalkFolder {
        HANDLE find;
        WIN32_FIND_DATAW pending;  // the entry that FindFirstFileW handed out
        BOOL hasPending;
        CString source;
        CString target;
        CString extendedSource;  // the same two as the file API takes them
        CString extendedTarget;
    };

    BOOL _Start(const char* qualifiedName, const CString& folder, const VLFolderKindList& kinds, int mode);
    DWORD _ThreadRealWork(DWORD);
    BOOL _BackupAllFiles(int kind);
    BOOL _RecoverAllFiles(int kind);
    // The kind's user folder, normalised; FALSE (counted) when there is none
    // or no usable backup folder.
    BOOL _ResolveUserFolder(int kind, CString& normalFolder);
    BOOL _CopyFolder(const CString& source, const CString& target);
    // isRoot: the source is not known to be a folder yet.
    BOOL _OpenWalkFolder(const CString& source, const CString& target, BOOL isRoot, WalkFolder& folder);
    BOOL _NextWalkEntry(WalkFolder& folder, WIN32_FIND_DATAW& entry);
    BOOL _IsExcludedFolder(const CString& source) const;
    // A link to a folder is never walked. FALSE (counted) when what lies
    // behind it is copied by no kind of the run nor kept as a folder kind of
    // its own: it would be left behind. Only a reparse point whose tag is a
    // name surrogate (a junction, a symbolic link), or one whose tag the
    // listing does not give, is a link; any other (a cloud file's
    // placeholder folder, say) is a folder like any other.
    BOOL _SkipLinkedFolder(const CString& link);
    void _ReadCoveredPlaces();
    void _CloseWalk(std::vector<WalkFolder>& walk);
    BOOL _CopyOneFile(const WalkFolder& folder, const wchar_t* name);
    BOOL _IsStopRequested();
    void _PollExitEvent();
    // Counted against the kind being copied as well.
    void _NoteUnfinished();
    void _RaiseEnd(int mode);
    // Keeps whether a write was refused for lack of room.
    void _NoteFullDrive(DWORD error);
    CString _KindFolderIn(const CString& backupFolder, int kind) const;
    void _CloseExitEvent();

    // In the order the module has always had them.
    CString m_backupFolder;
    HANDLE m_exitEvent;
    CMemberThread<VLBackup> m_worker;
    VLFolderKindList m_kinds;
    BackupProgressEvent m_progress;

    CSyncLock m_eventLock;          // m_exitEvent against a stop from another thread
    volatile BOOL m_stopRequested;  // sticky for the run; also the copy's cancel flag
    BOOL m_abortRaised;
    intptr_t m_unfinished;          // worker only
    BOOL m_targetDriveFull;         // worker only: a copy met a full drive
    std::vector<int32_t> m_kindsLeft;  // worker only: per kind of m_kinds
    size_t m_kindIndex;             // worker only: the kind being copied
    size_t m_abortKindIndex;        // worker only: the kind the stop came in
    CString m_normalBackupFolder;   // worker only: the folders a walk never enters
    CString m_normalTargetRoot;
    FolderIdentity m_backupIdentity;
    FolderIdentity m_targetIdentity;
    FolderIdentity m_sourceIdentity;
    BOOL m_checkIdentities;          // a folder of the walk can be one of the two above
    BackupFileCopier* m_copier;      // worker only, during a run
    std::vector<FolderPlace> m_coveredPlaces;  // worker only: where a link may lead unwalked
    NtFileApi m_nt;
    UserFolderResolver m_resolver;
    FolderListing m_listing;
};

}  // namespace velmarch
