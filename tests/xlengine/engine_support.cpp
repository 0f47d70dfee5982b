/*
 * Gives each engine test its own copy of the engine's fixture files, keeps tests in different
 * processes from changing the shared registration value at once, and puts a time limit on every
 * wait for the engine. A test makes a bed, writes its settings, takes the lock, starts the engine
 * and waits for it before making tasks. The end of a task is established in two steps: the
 * engine's library is polled until it shows the end, then a probe task is sent through the same
 * engine. Waits return assertion results whose text names the step that failed.
 */
#include "engine_support.h"

#include <process.h>

#include "../http/http_peers.h"
#include "download/xl_downloader.h"
#include "testbed.h"

namespace enginetest {

namespace {

// Creates one folder level, so the parent of the target must exist. An existing target is kept and
// its files are overwritten; a missing source leaves just the empty folder.
void CopyTree(const CStringW& from, const CStringW& to) {
    CreateDirectoryW(to, nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(from + L"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const CStringW name = found.cFileName;
        // Following these two entries would make the recursion run in circles.
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW(from + L"\\" + name, to + L"\\" + name, FALSE);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

// The root ends with a backslash and the module folder does not: callers append a bare file name
// to the first, but need a leading backslash with the second.
EngineBed MakeEngineBed(const char* name) {
    EngineBed bed;
    bed.root = testbed::FreshFolder(CStringW(L"xlengine-") + CStringW(name)) + L"\\";
    bed.module = bed.root + L"xlmodule";
    CopyTree(testbed::FixturesFolder(L"xlengine") + L"\\engine", bed.module);
    return bed;
}

// The section header is added here, so callers pass only the settings, separated by line breaks if
// there are several. "stall=1" becomes 19 bytes: 10 for the header line, 7 for the setting, 2 for
// the last line break.
void WriteEngineSettings(const EngineBed& bed, const char* lines) {
    CStringA text = CStringA("[engine]\r\n") + lines + "\r\n";
    testbed::WriteFileBytes(bed.module + L"\\xlstandin.ini", text.GetString(), text.GetLength());
}

// Removes the value and leaves its key; a missing key or value is fine. Call it with the
// RegistrationFlagLock held.
void ClearRegistrationFlag() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Dornwell\\antivirus\\sysopt", 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValueW(key, L"register_xldownloader");
        RegCloseKey(key);
    }
}

RegistrationFlagLock::RegistrationFlagLock() : m_held(false) {
    // Created without ownership, so that the wait below is the one way to get the lock, whether
    // the mutex is new or another process made it. A mutex belongs to a thread: destroy the lock
    // on the thread that made it.
    m_mutex = CreateMutexW(nullptr, FALSE, L"BrenvoxEngineTestRegistrationFlag");
    if (!m_mutex) return;
    // An abandoned lock (its holder ended without releasing it) is had.
    const DWORD waited = WaitForSingleObject(m_mutex, kRegistrationLockWaitMs);
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

RegistrationFlagLock::~RegistrationFlagLock() {
    if (!m_mutex) return;
    // Only the owner may release a mutex, so a lock that timed out just closes its handle.
    if (m_held) ReleaseMutex(m_mutex);
    CloseHandle(m_mutex);
}

::testing::AssertionResult RegistrationFlagLock::Held() const {
    if (m_held) return ::testing::AssertionSuccess();
    // The error number is read here and not in the constructor, so ask Held right after making the
    // lock.
    if (!m_mutex)
        return ::testing::AssertionFailure() << "the registration flag's lock could not be made (" << GetLastError()
                                             << ")";
    return ::testing::AssertionFailure() << "the registration flag's lock was not had within "
                                         << kRegistrationLockWaitMs / 1000 << " s: another test holds it";
}

::testing::AssertionResult EngineReady(DWORD milliseconds) {
    const DWORD started = GetTickCount();
    if (DxlDownloader::Instance().WaitUntilReady(milliseconds)) return ::testing::AssertionSuccess();
    const DWORD waited = GetTickCount() - started;
    // Giving up before the limit means the start itself failed. With a limit of 30000 ms, false
    // after 200 ms gives this message, and false after 30000 ms the one below.
    if (waited < milliseconds)
        return ::testing::AssertionFailure() << "the stand-in engine's start ended after " << waited
                                             << " ms with no engine (its files differ from the program's archive,"
                                                " or its host did not start)";
    return ::testing::AssertionFailure() << "the stand-in engine did not become ready within " << milliseconds
                                         << " ms";
}

std::string EngineCalls(const EngineBed& bed) {
    return std::string(testbed::ReadFileBytes(bed.module + L"\\xlstandin-calls.txt").GetString());
}

namespace {

// The engine's own view of a task, read from its library as the program's
// poll reads it.
bool EngineShowsTheEnd(const EngineBed& bed, LONG engineId) {
    typedef BOOL(__cdecl * QueryFn)(DWORD, XLTaskInfo*);
    // The full path picks this bed's copy among libraries of the same name. The call neither loads
    // the library nor adds a reference to it.
    HMODULE library = GetModuleHandleW(bed.module + L"\\xldl.dll");
    QueryFn query = library ? reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
                                  GetProcAddress(library, "XL_QueryTaskInfoEx")))
                            : nullptr;
    // Without the library or its export the task counts as still running, so the caller's wait
    // runs to its limit.
    if (!query) return false;
    XLTaskInfo info = {};
    // An id the engine never knew looks the same as a deleted task, so pass only the id of a task
    // that was made.
    if (!query(static_cast<DWORD>(engineId), &info)) return true;  // deleted by the poll that saw its end
    return info.state == kXLTaskFinished || info.state == kXLTaskFailed;
}

class ProbeListener final : public DxlDownloader::CallBack {
public:
    // A manual-reset event stays set, so a report that comes before the wait is not lost and Ended
    // can be asked again.
    ProbeListener() : m_ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ProbeListener() { CloseHandle(m_ended); }
    int OnTaskProgress(int, LONGLONG, LONGLONG, int, int, float) override { return 0; }
    int OnTaskStatus(int, int) override {
        SetEvent(m_ended);
        return 0;
    }
    bool Ended(DWORD milliseconds) const { return WaitForSingleObject(m_ended, milliseconds) == WAIT_OBJECT_0; }

private:
    HANDLE m_ended;
};

}  // namespace

::testing::AssertionResult WaitUntilEngineReportedTheEnd(const EngineBed& bed, LONG engineId,
                                                         DWORD milliseconds) {
    // Checked first, so that a missing library fails at once instead of after the whole time
    // limit.
    if (!GetModuleHandleW(bed.module + L"\\xldl.dll"))
        return ::testing::AssertionFailure() << "the bed's engine library is not loaded";
    if (!httptest::WaitUntil([&] { return EngineShowsTheEnd(bed, engineId); }, milliseconds))
        return ::testing::AssertionFailure() << "the engine never ended task " << engineId;
    // A listener the engine may still call is never freed.
    ProbeListener* probe = new ProbeListener();
    volatile LONG probeId = 0;
    const CStringW url = httptest::UrlOn(httptest::TestServerPort(), "/http/small-64k.bin");
    // The library can show the end before the listeners have heard of it. The probe is made only
    // after the end is visible, and the wait relies on its report coming after the earlier task's.
    const int made = DxlDownloader::Instance().CreateTask(url, L"", bed.root + L"probe.tmp", probe, &probeId);
    if (made != DxlDownloader::kOk) {
        delete probe;
        return ::testing::AssertionFailure() << "the probe task was refused (" << made << ")";
    }
    // This wait gets the full limit again, so the function may take twice the time given, 120
    // seconds for 60000 ms.
    if (!probe->Ended(milliseconds))
        return ::testing::AssertionFailure() << "the engine never reported the probe task " << probeId;
    // Its report was the engine's last call of it.
    delete probe;
    return ::testing::AssertionSuccess();
}

// Blocks the thread that calls it until the wait is over, and leaves the outcome in the object for
// the test to check.
void HoldUntilTheEnd::Hook(LONG engineId, void* self) {
    HoldUntilTheEnd* hold = static_cast<HoldUntilTheEnd*>(self);
    const ::testing::AssertionResult reported = WaitUntilEngineReportedTheEnd(hold->bed, engineId, 60000);
    hold->failure = reported.message();
    hold->held = static_cast<bool>(reported);
}

BoundedDownload::BoundedDownload(CDTManager& manager, const wchar_t* url, const wchar_t* path, HANDLE exitEvent,
                                 LONGLONG sizeLimit)
    : m_manager(manager), m_url(url), m_path(path), m_exit(exitEvent), m_sizeLimit(sizeLimit), m_result(-1),
      m_elapsed(0) {
    // Set before the thread starts, because Run subtracts it to get the elapsed time.
    m_started = GetTickCount();
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Run, this, 0, nullptr));
}

BoundedDownload::~BoundedDownload() {
    // A hung wait is left behind (the test has failed already); the
    // process ends with the test.
    if (m_thread) CloseHandle(m_thread);
}

// False also when the thread could not be started. The result, -1 until then, and the elapsed time
// are settled only once this returns true.
bool BoundedDownload::Finished(DWORD milliseconds) {
    return m_thread && WaitForSingleObject(m_thread, milliseconds) == WAIT_OBJECT_0;
}

unsigned __stdcall BoundedDownload::Run(void* self) {
    BoundedDownload* run = static_cast<BoundedDownload*>(self);
    run->m_result = run->m_manager.DownloadAndWait(run->m_url, run->m_path, L"", run->m_exit, run->m_sizeLimit);
    run->m_elapsed = GetTickCount() - run->m_started;
    return 0;
}

}  // namespace enginetest
