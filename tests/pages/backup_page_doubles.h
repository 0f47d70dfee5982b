// What the backup page's tests share: the page's element ids, the engine as
// the program has it for backups, and a gate that holds the backup worker
// before a file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "backup/backup_progress_event.h"
#include "backup/vl_backup.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "system/sync_lock.h"

namespace pagetest {

const UINT kPage = 3002;
const UINT kBackupBoxes[] = {312411, 312412, 312413};
const UINT kRestoreBoxes[] = {312416, 312417, 312418};
const UINT kBackupFolderText = 312414;
const UINT kRestoreFolderText = 312419;
const UINT kBackupBrowse = 312415;
const UINT kRestoreBrowse = 3124110;
const UINT kBackupButton = 3124112;
const UINT kRestoreButton = 3124111;

// The engine as the program has it for backups: the façade with the real
// backup module; the other modules are not in this test.
class BackupModules : public velmarch::VLEngineModules {
public:
    BackupModules() : stopAsked(CreateEventW(NULL, TRUE, FALSE, NULL)) {}
    ~BackupModules() override { CloseHandle(stopAsked); }
    velmarch::VLEventDispatcher* BackupEvents() override { return velmarch::VLBackup::GetInstance(); }
    BOOL BackupInit() override { return velmarch::VLBackup::GetInstance()->Init(); }
    BOOL BackupStartBackupFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override {
        return velmarch::VLBackup::GetInstance()->StartBackupFiles(folder, kinds);
    }
    BOOL BackupStartRecoverFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override {
        return velmarch::VLBackup::GetInstance()->StartRecoverFiles(folder, kinds);
    }
    void BackupStop() override {
        velmarch::VLBackup::GetInstance()->StopFiles();
        SetEvent(stopAsked);
    }
    BOOL BackupWaitUntilIdle(DWORD milliseconds) override {
        return velmarch::VLBackup::GetInstance()->WaitUntilIdle(milliseconds);
    }
    // The boot is prepared (the boot module itself is not in this test), so
    // that the reboot step arms its countdown and its restart; with a hold
    // set, only once it is released (at most a minute).
    BOOL RebootRun() override {
        if (holdPreparation) WaitForSingleObject(holdPreparation, 60000);
        return TRUE;
    }
    // Set once the interface has asked the engine to stop.
    HANDLE stopAsked;
    HANDLE holdPreparation = NULL;
};

// Engine-side, on the backup worker before each file: holds the worker
// before the n-th file until the release is set (the interface's stop
// request, or the test's own event), so that what the test does comes
// exactly while the run is on that file. Held at most for the bound.
class FileGate : public velmarch::VLEventListener {
public:
    FileGate(int holdAt, HANDLE release, DWORD boundMs = 60000)
        : m_holdAt(holdAt), m_release(release), m_boundMs(boundMs), m_seen(0) {}
    int OnEvent(int eventId, const void* data, int) override {
        if (eventId != EVT_BACKUP_FILE || !data) return 1;
        const velmarch::BackupProgressEvent* progress = static_cast<const velmarch::BackupProgressEvent*>(data);
        {
            CSyncLockGuard guard(&m_lock);
            m_names.push_back(progress->fileName);
        }
        if (InterlockedIncrement(&m_seen) == m_holdAt) WaitForSingleObject(m_release, m_boundMs);
        return 1;
    }
    LONG Seen() const { return m_seen; }
    std::vector<std::wstring> Names() {
        CSyncLockGuard guard(&m_lock);
        return m_names;
    }

private:
    const LONG m_holdAt;
    HANDLE m_release;
    const DWORD m_boundMs;
    volatile LONG m_seen;
    CSyncLock m_lock;
    std::vector<std::wstring> m_names;
};

}  // namespace pagetest
