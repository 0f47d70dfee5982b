/*
 * Lets a test stop the engine thread at a chosen module call and check what was called.
 * Initialisation calls pass through EngineCall, which remembers the calling thread, records the
 * name and, if that name is held, waits at a gate. The test calls Hold before the engine gets
 * there, then WaitUntilHeld, then ReleaseHeldCall. The lock guards the call list, the held name
 * and the thread handle, which both threads use.
 */
#include "module_doubles.h"

// Must run on the test's own thread, whose id tells it from the engine's. The events are
// manual-reset: once set they stay set, so a wait that starts late still succeeds.
ModuleDoubles::ModuleDoubles()
    : envInit(TRUE), configInit(TRUE), backupInit(TRUE), downloaderInit(TRUE), rebootInit(TRUE),
      startBackup(TRUE), startRecover(TRUE), pause(TRUE), resume(TRUE), stop(TRUE), rebootRun(TRUE), startDownload(TRUE),
      envWaitsForCancel(false),
      m_heldEntered(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_gate(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_engineThread(nullptr),
      m_testThreadId(GetCurrentThreadId()),
      m_releasedUnderThread(false) {}

ModuleDoubles::~ModuleDoubles() {
    // A held call of a thread that was stopped never returns; one that is
    // still waiting is let go so that it does not outlive the doubles.
    SetEvent(m_gate);
    // The events are closed only after the thread has ended, since it may still be using them.
    if (m_engineThread) {
        WaitForSingleObject(m_engineThread, INFINITE);
        CloseHandle(m_engineThread);
    }
    CloseHandle(m_heldEntered);
    CloseHandle(m_gate);
    CloseHandle(m_cancel);
}

// Only one name is held at a time. Both events are reset so that an earlier hold cannot satisfy
// this one. After a release the gate stays open, and the same call passes freely until the next
// Hold.
void ModuleDoubles::Hold(const char* call) {
    CSyncLockGuard guard(&m_lock);
    m_held = call;
    ResetEvent(m_heldEntered);
    ResetEvent(m_gate);
}

bool ModuleDoubles::WaitUntilHeld() { return WaitForSingleObject(m_heldEntered, 30000) == WAIT_OBJECT_0; }

void ModuleDoubles::ReleaseHeldCall() { SetEvent(m_gate); }

std::string ModuleDoubles::Calls() const {
    CSyncLockGuard guard(&m_lock);
    std::string joined;
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if (i) joined += ' ';
        joined += m_calls[i];
    }
    return joined;
}

int ModuleDoubles::CountOf(const char* call) const {
    CSyncLockGuard guard(&m_lock);
    int count = 0;
    for (size_t i = 0; i < m_calls.size(); ++i)
        if (m_calls[i] == call) ++count;
    return count;
}

void ModuleDoubles::ResetCalls() {
    CSyncLockGuard guard(&m_lock);
    m_calls.clear();
}

void ModuleDoubles::Record(const char* call) {
    CSyncLockGuard guard(&m_lock);
    m_calls.push_back(call);
}

BOOL ModuleDoubles::Answer(const char* call, BOOL result) {
    Record(call);
    return result;
}

void ModuleDoubles::NoteEngineThread() {
    if (GetCurrentThreadId() == m_testThreadId) return;
    HANDLE self = nullptr;
    // GetCurrentThread returns a pudo-handle that means whichever thread uses it, so a real one is
    // duplicated for the test thread to wait on.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE, 0);
    CSyncLockGuard guard(&m_lock);
    if (m_engineThread) CloseHandle(m_engineThread);
    m_engineThread = self;
}

BOOL ModuleDoubles::EngineCall(const char* call, BOOL result) {
    NoteEngineThread();
    Record(call);
    // The name is compared under the lock but the wait happens outside it; otherwise Calls and
    // Release would block for as long as the call is held.
    bool hold;
    {
        CSyncLockGuard guard(&m_lock);
        hold = m_held == call;
    }
    if (hold) {
        SetEvent(m_heldEntered);
        WaitForSingleObject(m_gate, INFINITE);
    }
    return result;
}

BOOL ModuleDoubles::EnvDetectorInit() {
    if (!envWaitsForCancel) return EngineCall("EnvDetectorInit", envInit);
    NoteEngineThread();
    Record("EnvDetectorInit");
    SetEvent(m_heldEntered);
    // The call is recorded and reported as entered before it blocks. A cancel set earlier lets it
    // through at once, since nothing resets that event.
    WaitForSingleObject(m_cancel, INFINITE);
    return FALSE;
}

void ModuleDoubles::EnvDetectorSetCancel(int cancel) {
    Record("EnvDetectorSetCancel");
    if (cancel) SetEvent(m_cancel);
}

BOOL ModuleDoubles::BackupStartBackupFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) {
    lastFolder = folder;
    lastKinds = kinds;
    return Answer("BackupStartBackupFiles", startBackup);
}

BOOL ModuleDoubles::BackupStartRecoverFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) {
    lastFolder = folder;
    lastKinds = kinds;
    return Answer("BackupStartRecoverFiles", startRecover);
}

void ModuleDoubles::Release(const char* call) {
    Record(call);
    CSyncLockGuard guard(&m_lock);
    // A zero timeout only polls: a thread's handle is signalled once the thread has ended. The
    // flag stays set after the first such release.
    if (m_engineThread && WaitForSingleObject(m_engineThread, 0) != WAIT_OBJECT_0) m_releasedUnderThread = true;
}
