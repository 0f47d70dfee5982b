/*
 * Records what a VLBackup run reports and steers the run into scratch folders. PointKindAt fills a
 * process-wide map that ResolveKindFolder answers from; BackupCase::SetUp hands that resolver and
 * the EventLog to the backup object, and Run starts a run and blocks until it is over. Meanwhile
 * the worker thread calls EventLog::OnEvent, which stores a decoded copy of the event under a lock
 * and signals the end, so that the test thread can read the results through locked getters. SetUp
 * empties the map, so a test has to map its kinds in its own body.
 */
#include "backup_harness.h"

#include <map>

#include "testbed.h"
#include "tree_files.h"

namespace testbackup {

namespace {

CSyncLock g_kindLock;
std::map<int, CStringW> g_kindFolders;

// Milliseconds for a single wait. Run waits twice, so a hung run can hold a test for 180 seconds.
const DWORD kRunLimit = 90000;

}  // namespace

// Manual-reset and never reset by this class: after the first end event WaitForEnd returns at
// once, and in later runs of the same test it is WaitUntilIdle that does the waiting.
EventLog::EventLog() : m_wrongSizes(0), m_ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

EventLog::~EventLog() { CloseHandle(m_ended); }

int EventLog::OnEvent(int eventId, const void* data, int size) {
    RecordedEvent event = {eventId, -1, -1, std::wstring(), 0, GetCurrentThreadId(), {}};
    if (eventId == EVT_BACKUP_FILE) {
        if (size != static_cast<int>(sizeof(velmarch::BackupProgressEvent)) || !data) {
            CSyncLockGuard guard(&m_lock);
            ++m_wrongSizes;
        } else {
            const velmarch::BackupProgressEvent* progress = static_cast<const velmarch::BackupProgressEvent*>(data);
            event.kind = progress->kind;
            event.mode = progress->mode;
            // Takes at most 260 characters, so a name that fills the field without a terminator is
            // not read past its end.
            event.name.assign(progress->fileName, wcsnlen(progress->fileName, 260));
        }
    } else if (eventId == EVT_BACKUP_DONE || eventId == EVT_RECOVER_DONE) {
        if (size != static_cast<int>(sizeof(velmarch::BackupEndEvent)) || !data) {
            CSyncLockGuard guard(&m_lock);
            ++m_wrongSizes;
        } else {
            const velmarch::BackupEndEvent* end = static_cast<const velmarch::BackupEndEvent*>(data);
            event.value = velmarch::BackupUnfinishedCount(data);
            for (int i = 0; i < end->kindCount && i < velmarch::kBackupEndKinds; ++i)
                event.kindsLeft.push_back(std::make_pair(end->kinds[i], end->kindsLeft[i]));
        }
    } else {
        // The other events carry a number in the pointer itself and no payload, so a size other
        // than 0 counts as wrong.
        event.value = EventValueFromData(data);
        if (size != 0) {
            CSyncLockGuard guard(&m_lock);
            ++m_wrongSizes;
        }
    }
    {
        // Stored before the end is signalled, so a thread woken by WaitForEnd finds the end event
        // in the log. The lock is released before onFile runs, which may therefore block or read
        // the log.
        CSyncLockGuard guard(&m_lock);
        m_events.push_back(event);
    }
    if (eventId == EVT_BACKUP_FILE && onFile) onFile(event);
    if (eventId == EVT_BACKUP_DONE || eventId == EVT_RECOVER_DONE) SetEvent(m_ended);
    return 1;
}

bool EventLog::WaitForEnd(DWORD milliseconds) const {
    return WaitForSingleObject(m_ended, milliseconds) == WAIT_OBJECT_0;
}

std::vector<RecordedEvent> EventLog::Events() const {
    CSyncLockGuard guard(&m_lock);
    return m_events;
}

int EventLog::CountOf(int eventId) const {
    CSyncLockGuard guard(&m_lock);
    int count = 0;
    for (const RecordedEvent& event : m_events)
        if (event.id == eventId) ++count;
    return count;
}

std::vector<std::wstring> EventLog::FileNames() const {
    CSyncLockGuard guard(&m_lock);
    std::vector<std::wstring> names;
    for (const RecordedEvent& event : m_events)
        if (event.id == EVT_BACKUP_FILE) names.push_back(event.name);
    return names;
}

int EventLog::WrongSizes() const {
    CSyncLockGuard guard(&m_lock);
    return m_wrongSizes;
}

void PointKindAt(int kind, const CStringW& folder) {
    CSyncLockGuard guard(&g_kindLock);
    g_kindFolders[kind] = folder;
}

void ClearKindFolders() {
    CSyncLockGuard guard(&g_kindLock);
    g_kindFolders.clear();
}

BOOL ResolveKindFolder(int kind, CString& path) {
    CSyncLockGuard guard(&g_kindLock);
    auto found = g_kindFolders.find(kind);
    // An empty folder counts like a missing entry, and path is left untouched in both cases.
    if (found == g_kindFolders.end() || found->second.IsEmpty()) return FALSE;
    path = found->second;
    return TRUE;
}

::testing::AssertionResult AllInsideScratch(std::initializer_list<CStringW> paths) {
    for (const CStringW& path : paths)
        if (!testbed::IsInsideScratch(path))
            return ::testing::AssertionFailure() << CStringA(path).GetString() << " is outside the scratch area";
    return ::testing::AssertionSuccess();
}

void BackupCase::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    CStringW name;
    name.Format(L"backup-%S-%S", info->test_suite_name(), info->name());
    // Typed and parameterised tests have a slash in their names, which would split the folder name
    // in two.
    name.Replace(L'/', L'_');
    m_root = CStringW(L"D:\\tests\\") + name;
    CreateDirectoryW(L"D:\\tests", nullptr);
    ASSERT_TRUE(testbed::IsInsideScratch(m_root));
    // testbed::FreshFolder cannot remove what an earlier run left past MAX_PATH.
    RemoveTreeLong(m_root);
    ASSERT_TRUE(MakeFolder(m_root));
    ClearKindFolders();
    m_backup.SetUserFolderResolver(&ResolveKindFolder);
    m_backup.AddListener(&m_events);
}

void BackupCase::TearDown() {
    // The worker has to be idle before its listener goes and before the tree it writes to is
    // removed. After a failure the tree stays until the next SetUp of the same test.
    m_backup.StopFiles();
    m_backup.WaitUntilIdle(kRunLimit);
    m_backup.RemoveListener(&m_events);
    if (!HasFailure()) RemoveTreeLong(m_root);
}

CStringW BackupCase::Scratch(const wchar_t* name, bool create) const {
    CStringW path = m_root + L"\\" + name;
    if (create) MakeFolder(path);
    return path;
}

bool BackupCase::Run(int mode, const CStringW& backupFolder, const velmarch::VLFolderKindList& kinds) {
    if (!m_backup.Init()) return false;
    const BOOL started = mode == velmarch::BACKUP_MODE_BACKUP ? m_backup.StartBackupFiles(backupFolder, kinds)
                                                              : m_backup.StartRecoverFiles(backupFolder, kinds);
    if (!started) return false;
    const bool ended = m_events.WaitForEnd(kRunLimit);
    // WaitUntilIdle stands first so that it runs even when the end event timed out.
    return m_backup.WaitUntilIdle(kRunLimit) && ended;
}

intptr_t BackupCase::Unfinished() const {
    const std::vector<RecordedEvent> events = m_events.Events();
    // Searched from the back because the runs of one test share the log: after ends with 1 and
    // then 2 the answer is 2.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->id == EVT_BACKUP_DONE || it->id == EVT_RECOVER_DONE) return it->value;
    return -1;
}

}  // namespace testbackup
