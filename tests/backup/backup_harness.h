// What the backup tests share: a listener that keeps every engine event of
// a run, kind-to-folder mapping in place of the shell's folders, and a test
// base that gives each test its own scratch folder and its own VLBackup.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "backup/vl_backup.h"
#include "cstring.h"
#include "system/sync_lock.h"

namespace testbackup {

struct RecordedEvent {
    int id;
    int kind;             // EVT_BACKUP_FILE only
    int mode;             // EVT_BACKUP_FILE only
    std::wstring name;    // EVT_BACKUP_FILE only
    intptr_t value;       // the end events' count; the data pointer's value for the others
    DWORD threadId;
    // The end events only: each kind of the run with what it left behind.
    std::vector<std::pair<int, int> > kindsLeft;
};

// Engine-side listener; runs on the worker thread.
class EventLog : public velmarch::VLEventListener {
public:
    EventLog();
    ~EventLog() override;
    int OnEvent(int eventId, const void* data, int size) override;

    // Called on the worker thread inside each EVT_BACKUP_FILE, before the copy.
    std::function<void(const RecordedEvent&)> onFile;

    // Waits for EVT_BACKUP_DONE or EVT_RECOVER_DONE.
    bool WaitForEnd(DWORD milliseconds) const;
    std::vector<RecordedEvent> Events() const;
    int CountOf(int eventId) const;
    std::vector<std::wstring> FileNames() const;
    // Sizes of the EVT_BACKUP_FILE payloads that were not 528.
    int WrongSizes() const;

private:
    mutable CSyncLock m_lock;
    std::vector<RecordedEvent> m_events;
    int m_wrongSizes;
    HANDLE m_ended;
};

// The folder a kind resolves to in the tests (empty: the kind has none).
void PointKindAt(int kind, const CStringW& folder);
void ClearKindFolders();
BOOL ResolveKindFolder(int kind, CString& path);

// True when every path lies in the scratch area and is reached through no
// link; names each one that does not.
::testing::AssertionResult AllInsideScratch(std::initializer_list<CStringW> paths);

class BackupCase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // D:\tests\backup-<test name>\<name> (made when create is true).
    CStringW Scratch(const wchar_t* name, bool create = true) const;
    // Init, start, wait for the end event and for the worker; false when
    // the start was refused or the end did not come.
    bool Run(int mode, const CStringW& backupFolder, const velmarch::VLFolderKindList& kinds);
    // The value that the run's end event carried.
    intptr_t Unfinished() const;

    CStringW m_root;
    EventLog m_events;  // outlives the backup object, whose worker calls it
    velmarch::VLBackup m_backup;
};

}  // namespace testbackup
