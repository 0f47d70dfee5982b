#include "vl_backup.h"

#include <shlobj.h>
#include <string.h>

#include "backup_folder_kinds.h"
#include "backup_paths.h"
#include "system/async_log.h"
#include "system/sys_utils.h"

namespace velmarch {

namespace {

VLBackup* g_backup = nullptr;

BOOL IsDotEntry(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

// The bit of a reparse tag that says the point stands for another name
// (IsReparseTagNameSurrogate, which the toolchain's headers may lack).
const DWORD kReparseTagNameSurrogate = 0x20000000;

// A folder entry that leads elsewhere rather than holding its own entries:
// a junction or symbolic link (name surrogates), and a reparse point whose
// tag the listing leaves out (0, a tag no reparse point has: Wine lists its
// symbolic links so). A placeholder of a cloud file service and the like
// hold the user's files and are walked.
BOOL IsLinkedFolderEntry(const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return FALSE;
    return entry.dwReserved0 == 0 || (entry.dwReserved0 & kReparseTagNameSurrogate) != 0;
}

const VLBackup::FolderListing kSystemListing = {&FindFirstFileW, &FindNextFileW};

// Mostly a single call: the walk made the parent a moment ago and the
// folder is new. A root may still miss its parents.
BOOL MakeTargetFolder(const CString& extendedTarget) {
    if (CreateDirectoryW(extendedTarget, nullptr)) return TRUE;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return CreateFolderTree(extendedTarget);
    // A file of that name is no folder to copy into.
    const DWORD attributes = GetFileAttributesW(extendedTarget);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

VLBackup* VLBackup::GetInstance() {
    if (!g_backup) g_backup = new VLBackup();
    return g_backup;
}

VLBackup::VLBackup()
    : m_exitEvent(nullptr),
      m_worker(this, &VLBackup::_ThreadRealWork),
      m_stopRequested(FALSE),
      m_abortRaised(FALSE),
      m_unfinished(0),
      m_targetDriveFull(FALSE),
      m_kindIndex(0),
      m_abortKindIndex(0),
      m_backupIdentity(),
      m_targetIdentity(),
      m_sourceIdentity(),
      m_checkIdentities(FALSE),
      m_copier(nullptr),
      m_nt(LoadNtFileApi()),
      m_resolver(&GetShellFolderPath),
      m_listing(kSystemListing) {
    memset(&m_progress, 0, sizeof(m_progress));
}

VLBackup::~VLBackup() {
    if (m_worker.IsRunning()) {
        StopFiles();
        m_worker.Stop();
    }
    _CloseExitEvent();
}

BOOL VLBackup::Init() {
    CSyncLockGuard guard(&m_eventLock);
    if (m_exitEvent) return TRUE;
    m_exitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_exitEvent) {
        g_log.PrintA("<failed> Create Exit Event Failed;");
        return FALSE;
    }
    ResetEvent(m_exitEvent);
    return TRUE;
}

BOOL VLBackup::StartBackupFiles(const CString& folder, const VLFolderKindList& kinds) {
    return _Start("velmarch::VLBackup::StartBackupFiles", folder, kinds, BACKUP_MODE_BACKUP);
}

BOOL VLBackup::StartRecoverFiles(const CString& folder, const VLFolderKindList& kinds) {
    return _Start("velmarch::VLBackup::StartRecoverFiles", folder, kinds, BACKUP_MODE_RECOVER);
}

BOOL VLBackup::_Start(const char* qualifiedName, const CString& folder, const VLFolderKindList& kinds, int mode) {
    g_log.PrintA("[---begin %s---]", qualifiedName);
    if (m_worker.IsRunning()) {
        g_log.PrintA("<failed> a backup or restore is already running");
        return FALSE;
    }
    if (kinds.size() > static_cast<size_t>(kBackupEndKinds)) {
        g_log.PrintA("<failed> %d folder kinds, more than a run's end tells of", static_cast<int>(kinds.size()));
        return FALSE;
    }
    m_backupFolder = folder;
    m_kinds = kinds;
    m_progress.mode = mode;
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_stopRequested), FALSE);
    {
        // A stop asked for while nothing ran is not this run's.
        CSyncLockGuard guard(&m_eventLock);
        if (m_exitEvent) ResetEvent(m_exitEvent);
    }
    if (!m_worker.Start(&VLBackup::_ThreadRealWork, 0)) {
        g_log.PrintA("<failed> Create Thread Failed, GetLastError = %d", GetLastError());
        return FALSE;
    }
    g_log.PrintA("[---end---] %s", qualifiedName);
    return TRUE;
}

void VLBackup::StopFiles() {
    // The flag alone stops the run (it is also the running copy's cancel
    // flag); the exit event is set as well for a run that polls only it.
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_stopRequested), TRUE);
    CSyncLockGuard guard(&m_eventLock);
    if (m_exitEvent) SetEvent(m_exitEvent);
}

BOOL VLBackup::IsRunning() const { return m_worker.IsRunning(); }

BOOL VLBackup::WaitUntilIdle(DWORD milliseconds) const { return m_worker.IsFinished(milliseconds); }

void VLBackup::SetUserFolderResolver(UserFolderResolver resolver) {
    m_resolver = resolver ? resolver : &GetShellFolderPath;
}

void VLBackup::SetFolderListing(const FolderListing& listing) {
    m_listing.first = listing.first ? listing.first : kSystemListing.first;
    m_listing.next = listing.next ? listing.next : kSystemListing.next;
}

void VLBackup::_CloseExitEvent() {
    CSyncLockGuard guard(&m_eventLock);
    if (m_exitEvent) CloseHandle(m_exitEvent);
    m_exitEvent = nullptr;
}

DWORD VLBackup::_ThreadRealWork(DWORD) {
    const int mode = m_progress.mode;
    if (mode != BACKUP_MODE_BACKUP && mode != BACKUP_MODE_RECOVER) {
        _CloseExitEvent();
        return 0;
    }
    m_unfinished = 0;
    m_targetDriveFull = FALSE;
    m_kindsLeft.assign(m_kinds.size(), 0);
    m_kindIndex = m_abortKindIndex = 0;
    m_abortRaised = FALSE;
    if (!NormaliseFolderPath(m_backupFolder, m_normalBackupFolder)) m_normalBackupFolder.Empty();
    BackupFileCopier copier;
    m_copier = &copier;
    _ReadCoveredPlaces();

    BOOL result = TRUE;
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        m_kindIndex = i;
        // A stop ends the run, not only the folder that was being walked.
        _PollExitEvent();
        if (_IsStopRequested()) {
            result = FALSE;
            break;
        }
        const BOOL copied = mode == BACKUP_MODE_BACKUP ? _BackupAllFiles(m_kinds[i]) : _RecoverAllFiles(m_kinds[i]);
        if (!copied) result = FALSE;
    }
    m_copier = nullptr;

    _RaiseEnd(mode);
    _CloseExitEvent();
    return result ? 1 : 0;
}

void VLBackup::_NoteUnfinished() {
    ++m_unfinished;
    if (m_kindIndex < m_kindsLeft.size()) ++m_kindsLeft[m_kindIndex];
}

void VLBackup::_RaiseEnd(int mode) {
    BackupEndEvent end;
    memset(&end, 0, sizeof(end));
    end.unfinished = static_cast<int32_t>(m_unfinished + (m_abortRaised ? 1 : 0));
    end.kindCount = static_cast<int32_t>(m_kinds.size());
    end.targetDriveFull = m_targetDriveFull ? 1 : 0;
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        end.kinds[i] = m_kinds[i];
        // What the stop cut short, and every kind after it, is not all in
        // its target.
        end.kindsLeft[i] = m_kindsLeft[i] + (m_abortRaised && i >= m_abortKindIndex ? 1 : 0);
    }
    NotifyEvent(mode == BACKUP_MODE_BACKUP ? EVT_BACKUP_DONE : EVT_RECOVER_DONE, &end, sizeof(end));
}

BOOL VLBackup::_BackupAllFiles(int kind) {
    static const char kName[] = "velmarch::VLBackup::_BackupAllFiles";
    g_log.PrintA("[---begin %s---]", kName);
    m_progress.kind = kind;

    CString source;
    if (!_ResolveUserFolder(kind, source)) return FALSE;
    const CString target = _KindFolderIn(m_normalBackupFolder, kind);
    CreateFolderTree(ToExtendedPath(target));
    // Normalised once it exists, so that a short name in it cannot hide it
    // from the walk.
    if (!NormaliseFolderPath(target, m_normalTargetRoot)) m_normalTargetRoot = target;

    if (!_CopyFolder(source, m_normalTargetRoot)) {
        g_log.PrintA("<failed> copy folder failed");
        return FALSE;
    }
    g_log.PrintA("[---end---] %s", kName);
    return TRUE;
}

BOOL VLBackup::_RecoverAllFiles(int kind) {
    static const char kName[] = "velmarch::VLBackup::_RecoverAllFiles";
    g_log.PrintA("[---begin %s---]", kName);
    m_progress.kind = kind;

    if (!_ResolveUserFolder(kind, m_normalTargetRoot)) return FALSE;
    if (!_CopyFolder(_KindFolderIn(m_normalBackupFolder, kind), m_normalTargetRoot)) {
        g_log.PrintA("<failed> copy folder failed");
        return FALSE;
    }
    g_log.PrintA("[---end---] %s", kName);
    return TRUE;
}

BOOL VLBackup::_ResolveUserFolder(int kind, CString& normalFolder) {
    CString userFolder;
    if (!m_resolver(kind, userFolder) || !NormaliseFolderPath(userFolder, normalFolder)) {
        g_log.PrintA("<failed> GetSystemDirectory failed");
        _NoteUnfinished();
        return FALSE;
    }
    // Without it every path would hang off the current drive's root.
    if (m_normalBackupFolder.IsEmpty()) {
        g_log.PrintA("<failed> no backup folder");
        _NoteUnfinished();
        return FALSE;
    }
    return TRUE;
}

CString VLBackup::_KindFolderIn(const CString& backupFolder, int kind) const {
    const wchar_t* name = BackupFolderNameOf(kind);
    return name ? JoinPath(backupFolder, name) : backupFolder;
}

// Depth first, each folder's entries in the order the file system gives,
// as a recursion would visit them; the folders being walked are kept on a
// list of their own rather than on the thread's stack, so that no depth of
// tree can overflow it.
BOOL VLBackup::_CopyFolder(const CString& source, const CString& target) {
    if (IsSameFolderPath(source, target)) {
        // A copy onto itself would keep nothing apart from the original.
        g_log.PrintW(L"<failed> %s is its own target", source.GetString());
        _NoteUnfinished();
        return FALSE;
    }
    std::vector<WalkFolder> walk(1);
    if (!_OpenWalkFolder(source, target, TRUE, walk.back())) {
        _NoteUnfinished();
        return FALSE;
    }
    // Read once both exist, for the walk's checks against its own output.
    m_backupIdentity = ReadFolderIdentity(m_normalBackupFolder);
    m_targetIdentity = ReadFolderIdentity(target);
    m_sourceIdentity = ReadFolderIdentity(source);
    // The walk enters no link, so it never leaves the source's volume: a
    // folder in it can be the backup folder or the target only when that
    // lies on the same volume.
    m_checkIdentities =
        CanBeOnVolume(m_backupIdentity, m_sourceIdentity) || CanBeOnVolume(m_targetIdentity, m_sourceIdentity);
    if (IsSameFolderIdentity(m_sourceIdentity, m_targetIdentity)) {
        g_log.PrintW(L"<failed> %s is its own target", source.GetString());
        _CloseWalk(walk);
        _NoteUnfinished();
        return FALSE;
    }

    BOOL result = TRUE;
    while (!walk.empty()) {
        WIN32_FIND_DATAW entry;
        if (!_NextWalkEntry(walk.back(), entry)) {
            if (walk.back().find != INVALID_HANDLE_VALUE && GetLastError() != ERROR_NO_MORE_FILES) {
                // The rest of this folder cannot be listed.
                g_log.PrintW(L"<failed> enumerate %s, GetLastError = %d", walk.back().source.GetString(),
                             GetLastError());
                _NoteUnfinished();
                result = FALSE;
            }
            if (walk.back().find != INVALID_HANDLE_VALUE) FindClose(walk.back().find);
            walk.pop_back();
            continue;
        }
        if (IsDotEntry(entry.cFileName)) continue;
        if (_IsStopRequested()) {
            result = FALSE;
            break;
        }

        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const CString entrySource = JoinPath(walk.back().source, entry.cFileName);
            if (IsLinkedFolderEntry(entry)) {
                if (!_SkipLinkedFolder(entrySource)) result = FALSE;
                continue;
            }
            if (_IsExcludedFolder(entrySource)) continue;
            WalkFolder child;
            if (!_OpenWalkFolder(entrySource, JoinPath(walk.back().target, entry.cFileName), FALSE, child)) {
                _NoteUnfinished();
                result = FALSE;
                continue;
            }
            walk.push_back(child);
            continue;
        }
        if (IsShortcutFileName(entry.cFileName)) continue;
        if (!_CopyOneFile(walk.back(), entry.cFileName)) result = FALSE;
    }
    _CloseWalk(walk);
    return result;
}

void VLBackup::_CloseWalk(std::vector<WalkFolder>& walk) {
    for (size_t i = 0; i < walk.size(); ++i)
        if (walk[i].find != INVALID_HANDLE_VALUE) FindClose(walk[i].find);
    walk.clear();
}

BOOL VLBackup::_OpenWalkFolder(const CString& source, const CString& target, BOOL isRoot, WalkFolder& folder) {
    folder.find = INVALID_HANDLE_VALUE;
    folder.hasPending = FALSE;
    folder.source = source;
    folder.target = target;
    folder.extendedSource = ToExtendedPath(source);
    folder.extendedTarget = ToExtendedPath(target);
    if (isRoot) {
        // Below the root, the listing that found a folder says it is one.
        const DWORD attributes = GetFileAttributesW(folder.extendedSource);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            g_log.PrintW(L"<failed> no folder %s", source.GetString());
            return FALSE;
        }
    }
    if (!MakeTargetFolder(folder.extendedTarget)) {
        const DWORD error = GetLastError();
        g_log.PrintW(L"<failed> create folder %s, GetLastError = %d", target.GetString(), error);
        _NoteFullDrive(error);
        return FALSE;
    }
    folder.find = m_listing.first(JoinPath(folder.extendedSource, L"*"), &folder.pending);
    if (folder.find != INVALID_HANDLE_VALUE) {
        folder.hasPending = TRUE;
        return TRUE;
    }
    // A drive root without entries gives "not found": an empty folder.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return TRUE;
    g_log.PrintW(L"<failed> enumerate %s, GetLastError = %d", source.GetString(), GetLastError());
    return FALSE;
}

BOOL VLBackup::_NextWalkEntry(WalkFolder& folder, WIN32_FIND_DATAW& entry) {
    if (folder.find == INVALID_HANDLE_VALUE) return FALSE;
    if (folder.hasPending) {
        folder.hasPending = FALSE;
        entry = folder.pending;
        return TRUE;
    }
    return m_listing.next(folder.find, &entry);
}

BOOL VLBackup::_IsExcludedFolder(const CString& source) const {
    // The backup folder is never copied into itself, nor a copy's own
    // target walked as part of its source.
    if (IsSameFolderPath(source, m_normalBackupFolder) || IsSameFolderPath(source, m_normalTargetRoot)) return TRUE;
    // The same folder under another spelling (a junction or substituted
    // drive in the backup folder's path).
    if (!m_checkIdentities) return FALSE;
    const FolderIdentity identity = m_sourceIdentity.known
                                        ? ReadFolderIdentityOn(source, m_sourceIdentity.volume, m_nt)
                                        : ReadFolderIdentity(source);
    return IsSameFolderIdentity(identity, m_backupIdentity) || IsSameFolderIdentity(identity, m_targetIdentity);
}

void VLBackup::_ReadCoveredPlaces() {
    // The folders of the run, and every folder kind the backup knows (the
    // profile's compatibility links, "My Music" in the documents and the
    // like, lead to those, which the user backs up as kinds of their own).
    static const int kKnownKinds[] = {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_FAVORITES,
                                      CSIDL_MYMUSIC, CSIDL_MYVIDEO,  CSIDL_MYPICTURES};
    std::vector<int> kinds(m_kinds.begin(), m_kinds.end());
    kinds.insert(kinds.end(), kKnownKinds, kKnownKinds + sizeof(kKnownKinds) / sizeof(kKnownKinds[0]));
    m_coveredPlaces.clear();
    for (size_t i = 0; i < kinds.size(); ++i) {
        CString folder;
        DWORD error = ERROR_SUCCESS;
        if (!m_resolver(kinds[i], folder)) continue;
        const FolderPlace place = ReadFolderPlace(folder, m_nt, &error);
        if (place.known) m_coveredPlaces.push_back(place);
    }
    // And the backup folder: its content is the copy itself.
    if (!m_normalBackupFolder.IsEmpty()) {
        DWORD error = ERROR_SUCCESS;
        const FolderPlace place = ReadFolderPlace(m_normalBackupFolder, m_nt, &error);
        if (place.known) m_coveredPlaces.push_back(place);
    }
}

BOOL VLBackup::_SkipLinkedFolder(const CString& link) {
    // A junction or link leads elsewhere: into a folder that is copied on
    // its own, to one of its own parents, or to content that this copy
    // would leave behind on the disk being reinstalled.
    DWORD error = ERROR_SUCCESS;
    const FolderPlace place = ReadFolderPlace(link, m_nt, &error);
    if (!place.known && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
        g_log.PrintW(L"skipped link %s, it leads nowhere", link.GetString());
        return TRUE;
    }
    for (size_t i = 0; i < m_coveredPlaces.size(); ++i) {
        if (IsPlaceInside(place, m_coveredPlaces[i])) {
            g_log.PrintW(L"skipped link %s", link.GetString());
            return TRUE;
        }
    }
    g_log.PrintW(L"<failed> link %s leads outside the copied folders (%s), GetLastError = %d; not copied",
                 link.GetString(), place.path.GetString(), error);
    _NoteUnfinished();
    return FALSE;
}

BOOL VLBackup::_CopyOneFile(const WalkFolder& folder, const wchar_t* name) {
    const size_t capacity = sizeof(m_progress.fileName) / sizeof(m_progress.fileName[0]);
    wcsncpy(m_progress.fileName, name, capacity - 1);
    m_progress.fileName[capacity - 1] = 0;
    NotifyEvent(EVT_BACKUP_FILE, &m_progress, sizeof(m_progress));
    // A listener may have asked for the stop.
    if (_IsStopRequested()) return FALSE;

    DWORD error = ERROR_SUCCESS;
    const FileCopyResult copied = m_copier->Copy(JoinPath(folder.extendedSource, name),
                                                 JoinPath(folder.extendedTarget, name), &m_stopRequested, &error);
    switch (copied) {
    case FILE_COPY_DONE:
        return TRUE;
    case FILE_COPY_CANCELLED:
        _IsStopRequested();
        return FALSE;
    default:
        g_log.PrintW(L"<failed> copy %s, GetLastError = %d", JoinPath(folder.source, name).GetString(), error);
        _NoteUnfinished();
        _NoteFullDrive(error);
        return FALSE;
    }
}

void VLBackup::_NoteFullDrive(DWORD error) {
    // The walk goes on: a smaller file may still fit, and every file left
    // behind is counted as before.
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) m_targetDriveFull = TRUE;
}

void VLBackup::_PollExitEvent() {
    CSyncLockGuard guard(&m_eventLock);
    if (m_exitEvent && WaitForSingleObject(m_exitEvent, 0) == WAIT_OBJECT_0) m_stopRequested = TRUE;
}

BOOL VLBackup::_IsStopRequested() {
    // StopFiles sets the flag before the exit event, so between files the
    // flag alone tells: a wait on the event would be one more round trip to
    // the system for every file.
    if (!m_stopRequested) return FALSE;
    if (!m_abortRaised) {
        m_abortRaised = TRUE;
        m_abortKindIndex = m_kindIndex;
        g_log.PrintA("<failed> backup files exit by user");
        NotifyEvent(EVT_BACKUP_ABORTED, nullptr, 0);
    }
    return TRUE;
}

}  // namespace velmarch
