// The engine host's set-up and shutdown against the system: the
// registration flag in the registry, the firewall command, ending a stale
// host process by its image path, and the task table's report routing.
#include <gtest/gtest.h>

#include "engine_support.h"
#include "../engine_spine/fake_drive_facts.h"
#include "../http/http_peers.h"
#include "download/dl_manager_xl.h"
#include "download/vl_system_downloader.h"
#include "download/xl_downloader.h"
#include "path_provider.h"
#include "../../standins/xlengine/standin_area.h"
#include "testbed.h"

using namespace enginetest;

namespace {

// The return value means nothing unless present comes back true: a missing key, a missing value
// and a stored zero all return 0. A value that is not a REG_DWORD counts as absent here, although
// the engine host treats it as set.
DWORD ReadFlag(bool& present) {
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof(value), type = 0;
    present = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Dornwell\\antivirus\\sysopt", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    present = RegQueryValueExW(key, L"register_xldownloader", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size) == ERROR_SUCCESS && type == REG_DWORD;
    RegCloseKey(key);
    return value;
}

TEST(EngineRegistration, MissingFlagIsWrittenAndTheFirewallRuleAdded) {
    EngineBed bed = MakeEngineBed("flag");
    // The flag is one machine-wide registry value, so the lock must be held before it is cleared.
    // Declared ahead of the host's Init and Uninit, it is let go only after both are done.
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    ClearRegistrationFlag();
    DxlDownloader& host = DxlDownloader::Instance();
    host.Init(bed.module);
    bool present = false;
    EXPECT_EQ(1u, ReadFlag(present));
    EXPECT_TRUE(present);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    // Both paths carry their own quotes, since either may contain spaces. With a system directory
    // of C:\windows\system32 the command starts with "C:\windows\system32\netsh.exe" in quotes,
    // followed by firewall add allowedprogram.
    const CStringW expected = CStringW(L"\"") + system + L"\\netsh.exe\" firewall add allowedprogram \"" +
                              bed.module + L"\\download\\minithunderplatform.exe\" \"minithunderplatform\" enable";
    EXPECT_EQ(expected, host.LastFirewallCommand());
    host.Uninit();
}

TEST(EngineRegistration, FlagOfAnyContentSkipsTheFirewall) {
    EngineBed bed = MakeEngineBed("flagset");
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Dornwell\\antivirus\\sysopt", 0, nullptr,
                                             0, KEY_SET_VALUE, nullptr, &key, nullptr));
    const wchar_t text[] = L"x";
    // A string is stored where Init itself writes a number, so the test shows that the value's
    // presence decides, not its type or content. The size is 4 bytes: the letter and the
    // terminator, two bytes each.
    RegSetValueExW(key, L"register_xldownloader", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    RegCloseKey(key);
    DxlDownloader& host = DxlDownloader::Instance();
    host.Init(bed.module);
    EXPECT_TRUE(host.LastFirewallCommand().IsEmpty());
    host.Uninit();
    // Left in place, the string would make the next Init on this machine skip the firewall too.
    ClearRegistrationFlag();
}

// An image downloader set up on a machine without a data drive has no
// engine folder: the registration, made once for good, waits for the set-up
// that has the folder, instead of naming a host in the current directory.
TEST(EngineRegistration, ADownloaderWithoutItsEngineFolderLeavesTheRegistrationForTheOneWithIt) {
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    ClearRegistrationFlag();
    // The fake installs itself when constructed and takes itself out when destroyed, so an ASSERT
    // that leaves the test early does not leave a pointer to a dead object behind. The shift gives
    // 50 GiB, 53,687,091,200, which needs the ull suffix because it does not fit in an int.
    struct OnlyTheSystemDrive : FakeDriveFacts {
        OnlyTheSystemDrive() {
            Add(L'C', FixedDrive(50ull << 30));
            SetDriveFacts(this);
        }
        ~OnlyTheSystemDrive() override { SetDriveFacts(nullptr); }
    } onlyC;
    // Released after the fake is installed, so that the provider GetInstance hands out next sees
    // only drive C.
    VLPathProvider::ReleaseInstance();
    ASSERT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());

    {
        // The inner scope destroys the downloader before the flag is cleared and the provider
        // released below.
        velmarch::VLSystemDownloader downloader;
        ASSERT_TRUE(downloader.Init());
        bool present = true;
        ReadFlag(present);
        EXPECT_FALSE(present) << "registered without the engine's folder";
        EXPECT_TRUE(DxlDownloader::Instance().LastFirewallCommand().IsEmpty())
            << CW2A(DxlDownloader::Instance().LastFirewallCommand()).operator const char*();

        // A partition is added, and the engine's next run finds it.
        SetDriveFacts(nullptr);
        // The provider is kept, not released, so this checks that a live one picks up a new drive.
        // With the fake gone, the machine running the test has to offer a data drive of its own.
        ASSERT_TRUE(VLPathProvider::GetInstance()->EnsureDataDrive());
        const CStringW module = VLPathProvider::GetInstance()->GetPath(PATH_XL_MODULE);
        ASSERT_FALSE(module.IsEmpty());
        // The second Init comes with no Uninit between: a repeated set-up has to succeed, and has
        // to make the registration that the first one put off.
        ASSERT_TRUE(downloader.Init());
        EXPECT_EQ(1u, ReadFlag(present));
        EXPECT_TRUE(present);
        const CStringW command = DxlDownloader::Instance().LastFirewallCommand();
        // Find returns -1 when the text is absent. The opening quote in the pattern pins the start
        // of the path, so a module folder that appeared only as the tail of a longer path would
        // not match.
        EXPECT_NE(-1, command.Find(L"\"" + module + L"\\download\\minithunderplatform.exe\""))
            << CW2A(command).operator const char*();
        downloader.Uninit();
    }
    ClearRegistrationFlag();
    VLPathProvider::ReleaseInstance();
}

// A host process serving an area of the test's own, so it stays up until
// it is ended.
class RunningHost {
public:
    // How long a Wine process may take to start serving, or to end: seconds
    // on a loaded machine. A process that ended is not waited for.
    static const DWORD kProcessWaitMs = 60000;

    // The area and the mutex exist before the process starts, because the host gets the area's
    // name on its command line. The constructor returns once the host serves, has ended, could not
    // start or has used up the time limit; Ready tells which.
    explicit RunningHost(const CStringW& exe) : m_process(nullptr), m_startError(0) {
        wchar_t name[96];
        // Process id, tick count and object address together keep names apart: two hosts made in
        // the same tick by one test still differ by their addresses.
        wsprintfW(name, L"Local\\BrenvoxHostTest-%lu-%lu", GetCurrentProcessId(), GetTickCount() + (DWORD)(INT_PTR)this);
        m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StandinArea), name);
        m_area = static_cast<StandinArea*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(StandinArea)));
        // Cleared before the process starts, since Serving takes any nonzero hostReady as the
        // host's answer.
        memset(m_area, 0, sizeof(StandinArea));
        m_area->magic = kStandinMagic;
        wchar_t mutexName[128];
        // The mutex name is derived from the area's name, so the command line needs to carry only
        // the latter.
        StandinMutexName(name, mutexName, 128);
        m_mutex = CreateMutexW(nullptr, FALSE, mutexName);
        CStringW command;
        command.Format(L"\"%ls\" %ls %lu", exe.GetString(), name, GetCurrentProcessId());
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        // CreateProcessW may write into its command line, hence the writable buffer, which
        // ReleaseBuffer hands back to the string afterwards.
        if (CreateProcessW(exe, command.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            m_process = info.hProcess;
        } else {
            // Read at once, before another call can replace the error number.
            m_startError = GetLastError();
        }
        command.ReleaseBuffer();
        // Each look waits on the process, so its end stops the wait at once.
        const DWORD started = GetTickCount();
        // The 10 ms wait also paces the loop. The tick difference is unsigned and stays right when
        // the counter wraps: from 4294967290 to 4 is 10 ms.
        while (m_process && !Serving() && GetTickCount() - started < kProcessWaitMs &&
               WaitForSingleObject(m_process, 10) == WAIT_TIMEOUT)
            continue;
    }
    // The host is asked to quit first and ended by force only after 5 seconds. One that has
    // already ended, as in the stale host test, passes the wait at once.
    ~RunningHost() {
        if (m_area) m_area->quit = 1;
        if (m_process) {
            if (WaitForSingleObject(m_process, 5000) == WAIT_TIMEOUT) TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        UnmapViewOfFile(m_area);
        CloseHandle(m_mapping);
        CloseHandle(m_mutex);
    }
    ::testing::AssertionResult Ready() const {
        // Ready does not wait; it only names the outcome the constructor reached. Serving is asked
        // before the exit status, and STILL_ACTIVE leaves the time limit as the only explanation.
        if (!m_process) return ::testing::AssertionFailure() << "the host did not start (error " << m_startError << ")";
        if (Serving()) return ::testing::AssertionSuccess();
        DWORD status = 0;
        if (GetExitCodeProcess(m_process, &status) && status != STILL_ACTIVE)
            return ::testing::AssertionFailure() << "the host ended with status " << status << " before it served";
        return ::testing::AssertionFailure() << "the host did not serve within " << kProcessWaitMs << " ms";
    }
    // Zero milliseconds makes this a plain look at the process. It needs a started process, so
    // assert Ready first.
    bool Ended(DWORD milliseconds) const { return WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0; }

private:
    // Comparing with 0 and exchanging for 0 leaves the value as it was, which makes this an atomic
    // read of a flag another process sets.
    bool Serving() const { return InterlockedCompareExchange(&m_area->hostReady, 0, 0) != 0; }

    HANDLE m_mapping, m_mutex, m_process;
    DWORD m_startError;
    StandinArea* m_area;
};

// Both hosts run from files of the same name in different folders, so a match by file name alone
// would end the foreign one too.
TEST(EngineStaleHost, OnlyTheHostOfTheGivenPathIsEnded) {
    EngineBed ours = MakeEngineBed("stale-ours");
    EngineBed other = MakeEngineBed("stale-other");
    const CStringW ourHost = ours.module + L"\\download\\minithunderplatform.exe";
    const CStringW otherHost = other.module + L"\\download\\minithunderplatform.exe";
    RunningHost foreign(otherHost);
    RunningHost stale(ourHost);
    ASSERT_TRUE(foreign.Ready());
    ASSERT_TRUE(stale.Ready());
    EXPECT_TRUE(DxlDownloader::EndStaleHost(ourHost));
    EXPECT_TRUE(stale.Ended(RunningHost::kProcessWaitMs));
    EXPECT_FALSE(foreign.Ended(0));
    // Nothing runs from this path any more, as the wait for the stale host above made sure, so the
    // second call has nothing to end and says so.
    EXPECT_FALSE(DxlDownloader::EndStaleHost(ourHost));
}

struct ListenerLog {
    int calls = 0;
    int lastState = -1;
    LONG lastId = 0;
};

void RecordListener(int state, LONG engineId, void* user) {
    ListenerLog* log = static_cast<ListenerLog*>(user);
    ++log->calls;
    log->lastState = state;
    log->lastId = engineId;
}

// While a status is on its way to the listeners its task is deleted and a
// new one made, which the allocator may place at the deleted task's
// address: the report must still name the task it was about.
struct ReplacingListener {
    DLManagerXL* table;
    DTUrlList urls;
    CStringW path;
    DLTaskXL* replaced;
    // Null until the swap has been made; the listener uses it to act only once.
    DLTaskXL* replacement;
    LONG reportedId;
};

// Progress is ignored because the host's poll may send it at any time, even before the test has
// filled in replaced. The id is stored after the swap, when the task it names is already gone.
void ReplaceTaskThenRecord(int state, LONG engineId, void* user) {
    ReplacingListener* self = static_cast<ReplacingListener*>(user);
    if (state == DxlDownloader::kStatusProgress || self->replacement) return;
    self->table->DeleteTask(self->replaced);
    self->replacement = self->table->CreateTask(&self->urls, L"", self->path);
    self->reportedId = engineId;
}

TEST(EngineTaskTable, ReportsForUnknownTasksCallNoListener) {
    DLManagerXL table;
    DTListenerMap listeners;
    ListenerLog log;
    listeners[&RecordListener] = &log;
    EngineBed bed = MakeEngineBed("table");
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    // The table gets a pointer to the map, so the map must outlive it, and changes made to the map
    // later take effect.
    table.Start(bed.module, &listeners, nullptr);
    table.OnTaskStatus(0x7777, 0);
    table.OnTaskProgress(0x7777, 10, 5, 1, 0, 0.5f);
    table.OnTaskStatus(0, 0);  // id 0 is "not created yet" and matches nothing
    EXPECT_EQ(0, log.calls);
    DTUrlList none;
    // An empty address list is refused with null, and the count shows that no half-made task stays
    // in the table.
    EXPECT_EQ(nullptr, table.CreateTask(&none, L"", L"D:\\tests\\x.tmp"));
    EXPECT_EQ(0, table.GetTaskCount());
    table.Shutdown();
}

TEST(EngineTaskTable, AStatusNamesItsTaskByEngineIdEvenWhenTheTaskIsReplacedMeanwhile) {
    // Port 0 means there is no test server to download from.
    ASSERT_NE(0, httptest::TestServerPort());
    DLManagerXL table;
    DTListenerMap listeners;
    ReplacingListener replacing = {&table, DTUrlList(), CStringW(), nullptr, nullptr, 0};
    listeners[&ReplaceTaskThenRecord] = &replacing;
    EngineBed bed = MakeEngineBed("replaced");
    WriteEngineSettings(bed, "stall=1");
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    table.Start(bed.module, &listeners, nullptr);
    ASSERT_TRUE(EngineReady());
    replacing.urls = DTUrlList(1, httptest::UrlOn(httptest::TestServerPort(), "/http/small-64k.bin"));
    replacing.path = bed.root + L"r.tmp";
    DLTaskXL* first = table.CreateTask(&replacing.urls, L"", replacing.path);
    ASSERT_NE(nullptr, first);
    const LONG firstId = first->engineId;
    replacing.replaced = first;

    // Called directly on the test's thread, the report has run its listeners by the time it
    // returns, so the results can be checked without waiting.
    table.OnTaskStatus(firstId, DxlDownloader::kStatusEngineError);
    ASSERT_NE(nullptr, replacing.replacement);
    EXPECT_EQ(firstId, replacing.reportedId);
    EXPECT_NE(firstId, replacing.replacement->engineId) << "engine ids are not reused";

    // A late report of the deleted task reaches nobody; the new task's own does.
    ListenerLog log;
    // The running table sees this change through its pointer, and the replacing listener is out of
    // the way for the counts below.
    listeners.clear();
    listeners[&RecordListener] = &log;
    table.OnTaskStatus(firstId, DxlDownloader::kStatusFinished);
    EXPECT_EQ(0, log.calls);
    table.OnTaskStatus(replacing.replacement->engineId, DxlDownloader::kStatusFinished);
    EXPECT_EQ(1, log.calls);
    EXPECT_EQ(replacing.replacement->engineId, log.lastId);
    table.Shutdown();
}

TEST(EngineTaskTable, QueryHandsBackTheLastReportedCounters) {
    ASSERT_NE(0, httptest::TestServerPort());
    DLManagerXL table;
    DTListenerMap listeners;
    ListenerLog log;
    listeners[&RecordListener] = &log;
    EngineBed bed = MakeEngineBed("counters");
    WriteEngineSettings(bed, "stall=1");
    RegistrationFlagLock flag;
    ASSERT_TRUE(flag.Held());
    table.Start(bed.module, &listeners, nullptr);
    ASSERT_TRUE(EngineReady());
    DTUrlList urls(1, httptest::UrlOn(httptest::TestServerPort(), "/http/small-64k.bin"));
    DLTaskXL* task = table.CreateTask(&urls, L"", bed.root + L"t.tmp");
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(1, table.GetTaskCount());
    // The host's own poll reports the starting task too (every 500 ms).
    const int before = log.calls;
    // Total comes before done here, while the query callback gets done first: 1000 and 250 go in,
    // 250 and 1000 come back.
    table.OnTaskProgress(task->engineId, 1000, 250, 77, 3, 0.25f);
    // A lower bound, since a poll between the two readings may add calls of its own.
    EXPECT_LE(before + 1, log.calls);
    EXPECT_EQ(1, log.lastState);
    struct Seen { LONGLONG done, total, speed, second; } seen = {};
    // A lambda without captures converts to the plain function pointer, so the counters travel
    // through the user pointer.
    table.QueryTask(task, [](LONGLONG d, LONGLONG t, LONGLONG s, LONGLONG s2, void* u) {
        *static_cast<Seen*>(u) = Seen{d, t, s, s2};
    }, &seen);
    EXPECT_EQ(250, seen.done);
    EXPECT_EQ(1000, seen.total);
    EXPECT_EQ(77, seen.speed);
    EXPECT_EQ(3, seen.second);
    table.DeleteTask(task);
    EXPECT_EQ(0, table.GetTaskCount());
    table.Shutdown();
}

}  // namespace
