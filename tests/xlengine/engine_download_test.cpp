// Downloads through the stand-in engine against the local test server: the
// file arrives byte for byte, and every failure the engine can be made to
// show ends in the engine's success or in a 0 that sends the caller to HTTP,
// within a bounded time.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine_support.h"
#include "../http/http_peers.h"
#include "download/curl_downloader.h"
#include "download/xl_downloader.h"
#include "testbed.h"

using namespace enginetest;

namespace {

const DWORD kHangGuardMs = 90000;  // far above the slowest case (about 12 s)

class EngineDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, httptest::TestServerPort());
        m_exit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_digests = httptest::ReadManifest();
        ASSERT_FALSE(m_digests["random-3m.bin"].empty());
    }
    void TearDown() override {
        if (m_setUp) m_manager.Shutdown();
        CloseHandle(m_exit);
    }
    // ready: the test is about what the engine does, so it begins only
    // once the engine is ready (a task waits only the program's own 2000 ms
    // for it before it falls back).
    void Start(const char* name, const char* settings, bool ready = true) {
        m_bed = MakeEngineBed(name);
        ASSERT_TRUE(testbed::IsInsideScratch(m_bed.root));
        if (settings) WriteEngineSettings(m_bed, settings);
        {
            RegistrationFlagLock flag;
            ASSERT_TRUE(flag.Held());
            m_manager.Setup(m_bed.module, &m_progress);
            m_setUp = true;
        }
        m_target = m_bed.root + L"image.tmp";
        if (ready) { ASSERT_TRUE(EngineReady()); }
    }
    CStringW Url(const char* path) { return httptest::UrlOn(httptest::TestServerPort(), path); }
    // Runs one download; fails the test on a hang.
    int Download(const CStringW& url, LONGLONG sizeLimit = 0) {
        BoundedDownload run(m_manager, url, m_target, m_exit, sizeLimit);
        EXPECT_TRUE(run.Finished(kHangGuardMs)) << "the download did not end";
        return run.Result();
    }
    void ExpectFallBack(const char* name, const char* settings, const char* path, int state, bool ready = true);
    // The engine has stopped its task and no more bytes move for it.
    bool WaitUntilEngineStopped() const {
        return httptest::WaitUntil([this] { return EngineCalls(m_bed).find("stop ") != std::string::npos; }, 30000);
    }
    void ExpectTargetIs(const char* name) {
        EXPECT_EQ(m_digests[name], httptest::FileMd5(m_target)) << "target differs from " << name;
    }

    CDTManager m_manager;
    CountingCallback m_progress;
    EngineBed m_bed;
    CStringW m_target;
    HANDLE m_exit = nullptr;
    bool m_setUp = false;
    std::map<std::string, std::string> m_digests;
};

TEST_F(EngineDownloadTest, EngineTaskMovesTheFileByteForByte) {
    ASSERT_NO_FATAL_FAILURE(Start("bytes", nullptr));
    EXPECT_EQ(1, Download(Url("/http/random-3m.bin")));
    ExpectTargetIs("random-3m.bin");
    EXPECT_EQ(0, m_manager.LastState());
    EXPECT_GT(m_progress.calls, 0);
    // The finished task has left the table, so pause and resume go nowhere.
    EXPECT_EQ(0, m_manager.GetTaskCount());
    EXPECT_FALSE(httptest::FileExists(m_target + L".xlpart"));
}

TEST_F(EngineDownloadTest, SecondDownloadOfTheSameManagerWorksAfterTheFirst) {
    ASSERT_NO_FATAL_FAILURE(Start("twice", nullptr));
    EXPECT_EQ(1, Download(Url("/http/small-64k.bin")));
    ExpectTargetIs("small-64k.bin");
    EXPECT_EQ(1, Download(Url("/http/random-3m.bin")));
    ExpectTargetIs("random-3m.bin");
}

TEST_F(EngineDownloadTest, InstantFinishIsStillReported) {
    // The task is over before the host first looks at it.
    ASSERT_NO_FATAL_FAILURE(Start("instant", "instant=finish"));
    EXPECT_EQ(1, Download(Url("/http/small-64k.bin")));
    ExpectTargetIs("small-64k.bin");
}

}  // namespace

// The failure branches, one test each so each runs in a process of its own
// (the engine host is one per process and counts failed start-ups): each
// must answer 0, which sends the caller to HTTP, and the HTTP fall-back then
// writes the same path from byte 0. state is the engine's state code of the
// end, -1 when no task could be created; ready tells whether the engine
// becomes ready (then the test waits for it first).
void EngineDownloadTest::ExpectFallBack(const char* name, const char* settings, const char* path, int state,
                                        bool ready) {
    ASSERT_NO_FATAL_FAILURE(Start(name, settings, ready));
    EXPECT_EQ(0, Download(Url(path)));
    if (state >= 0) {
        EXPECT_EQ(state, m_manager.LastState());
    }
    EXPECT_EQ(0, m_manager.GetTaskCount());
    int code = 0;
    DCurlDownloader http;
    EXPECT_EQ(0, http.Download(Url("/http/small-64k.bin"), m_target, code));
    ExpectTargetIs("small-64k.bin");
}

TEST_F(EngineDownloadTest, FailedInitFallsBack) {
    ExpectFallBack("init", "init=fail", "/http/small-64k.bin", -1, false);
}
// Past the program's 2000 ms the download does not wait for the engine.
TEST_F(EngineDownloadTest, SlowInitFallsBack) {
    ExpectFallBack("slowinit", "initDelayMs=4000", "/http/small-64k.bin", -1, false);
}
TEST_F(EngineDownloadTest, RefusedTaskFallsBack) {
    ExpectFallBack("create", "create=fail", "/http/small-64k.bin", -1);
}
TEST_F(EngineDownloadTest, EngineErrorFallsBack) { ExpectFallBack("fail5", "fail=5", "/http/small-64k.bin", 4); }
TEST_F(EngineDownloadTest, NoRouteKindFallsBack) { ExpectFallBack("fail64", "fail=64", "/http/small-64k.bin", 12); }
TEST_F(EngineDownloadTest, StallAtStartFallsBack) { ExpectFallBack("stall", "stall=1", "/http/small-64k.bin", 12); }
TEST_F(EngineDownloadTest, StallMidTransferFallsBack) {
    ExpectFallBack("hold", "holdAfter=1000000", "/http/random-3m.bin", 12);
}
TEST_F(EngineDownloadTest, FailingQueriesFallBack) {
    ExpectFallBack("queryfail", "queryfail=1", "/http/small-64k.bin", 4);
}
TEST_F(EngineDownloadTest, ServerErrorFallsBack) {
    ExpectFallBack("status404", nullptr, "/fault/status/404/http/small-64k.bin", 4);
}
TEST_F(EngineDownloadTest, CutConnectionFallsBack) {
    ExpectFallBack("cut", nullptr, "/fault/close/100000/http/random-3m.bin", 4);
}

TEST_F(EngineDownloadTest, StoppedWhileWaitingReturnsOneAndDeletesTheTask) {
    ASSERT_NO_FATAL_FAILURE(Start("stop", nullptr));
    // The server holds the body halfway: the task runs until the stop.
    httptest::HeldTransfer hold("xlstop");
    BoundedDownload run(m_manager, Url((hold.Fault() + "/http/random-3m.bin").c_str()), m_target, m_exit);
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_progress.calls > 0; }, 30000))
        << "the engine's task never reported progress";
    EXPECT_EQ(1, m_manager.GetTaskCount());
    SetEvent(m_exit);
    ASSERT_TRUE(run.Finished(kHangGuardMs));
    EXPECT_EQ(1, run.Result());
    EXPECT_EQ(0, m_manager.GetTaskCount());
    EXPECT_FALSE(httptest::FileExists(m_target + L".xlpart"));
    // The stop does not leak into the next download.
    ResetEvent(m_exit);
    EXPECT_EQ(1, Download(Url("/http/small-64k.bin")));
    ExpectTargetIs("small-64k.bin");
}

// The second wait answers without waiting for the first download's end:
// that one is still on its way (the server holds it halfway) when the second
// has answered, and no second task was made.
TEST_F(EngineDownloadTest, SecondWaitWhileOneRunsAnswersZeroAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start("second", nullptr));
    httptest::HeldTransfer hold("xlsecond");
    BoundedDownload first(m_manager, Url((hold.Fault() + "/http/random-3m.bin").c_str()), m_target, m_exit);
    // Progress comes only for the wait's own task: the first wait holds it.
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_progress.calls > 0; }, 30000))
        << "the first download never moved";
    EXPECT_EQ(0, m_manager.DownloadAndWait(Url("/http/small-64k.bin"), m_bed.root + L"other.tmp", L"", m_exit));
    EXPECT_FALSE(first.Finished(0)) << "the second wait waited for the first download";
    EXPECT_EQ(1, m_manager.GetTaskCount());
    EXPECT_FALSE(httptest::FileExists(m_bed.root + L"other.tmp"));
    SetEvent(m_exit);
    EXPECT_TRUE(first.Finished(kHangGuardMs));
}

// The server holds the body halfway, so the pause comes while the task is
// under way; once the engine has stopped it, the rest of the body is
// released, and the resume asks for exactly the bytes the task did not have:
// a paused task that had gone on would have ended in its first request.
TEST_F(EngineDownloadTest, PauseAndResumeContinueFromTheBytesHeld) {
    ASSERT_NO_FATAL_FAILURE(Start("pause", nullptr));
    httptest::HeldTransfer hold("xlpause");
    const std::string record = httptest::UniqueName("xlpause");
    const CStringW url = Url((hold.Fault() + "/fault/record/" + record + "/http/random-3m.bin").c_str());
    BoundedDownload run(m_manager, url, m_target, m_exit);
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_progress.lastDone > 0; }, 30000))
        << "the engine's task never moved";
    m_manager.PauseCurrentTask();
    ASSERT_TRUE(WaitUntilEngineStopped()) << "the pause never reached the engine's task";
    const LONGLONG held = httptest::FileSize(m_target + L".xlpart");
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 3145728);
    EXPECT_FALSE(run.Finished(0));
    ASSERT_TRUE(hold.Release());
    m_manager.ResumeCurrentTask();
    ASSERT_TRUE(run.Finished(kHangGuardMs));
    EXPECT_EQ(1, run.Result());
    ExpectTargetIs("random-3m.bin");
    ASSERT_EQ(2, httptest::RecordCount(record)) << "the paused request did not end, or no request resumed it";
    EXPECT_NE(std::string::npos, httptest::RecordHead(record, 2).find("bytes=" + std::to_string(held) + "-"))
        << httptest::RecordHead(record, 2);
}

// A task held to a size ends its wait as too large at the first look that
// shows it past the size (announced or received), while the server still
// holds the answer after the file and 64 KiB of filler; nothing of it is
// kept and no figure past the size is reported. Filler that arrives within
// one look ends the same way; the exact size passes.
TEST_F(EngineDownloadTest, TaskPastItsSizeEndsTheWaitAtOnceWithNothingKept) {
    ASSERT_NO_FATAL_FAILURE(Start("limit", nullptr));
    struct Case {
        const char* faults;  // in front of /http/small-64k.bin
        bool held;           // the server holds the answer after 128 KiB
        int result;
    } cases[] = {
        {"/fault/pad/1073741824", true, CDTManager::kTooLarge},
        {"/fault/nolength/0/fault/pad/1073741824", true, CDTManager::kTooLarge},
        {"/fault/pad/1000", false, CDTManager::kTooLarge},
        {"", false, CDTManager::kEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        m_progress.mostDone = m_progress.mostTotal = 0;
        httptest::HeldTransfer hold("xllimit");
        const std::string path =
            (c.held ? hold.Fault(131072) : std::string()) + c.faults + "/http/small-64k.bin";
        EXPECT_EQ(c.result, Download(Url(path.c_str()), 65536));
        if (c.held) { EXPECT_EQ(1, hold.Waiting()) << "the task went on past its size"; }
        EXPECT_LE(m_progress.mostTotal, 65536) << "a figure past the size was reported";
        EXPECT_LE(m_progress.mostDone, 65536) << "a figure past the size was reported";
        EXPECT_EQ(0, m_manager.GetTaskCount());
        EXPECT_FALSE(httptest::FileExists(m_target + L".xlpart"));
        if (c.result == CDTManager::kEnded) {
            EXPECT_EQ(0, m_manager.LastState());
            ExpectTargetIs("small-64k.bin");
        } else {
            EXPECT_EQ(DxlDownloader::kStatusTooLarge, m_manager.LastState());
            EXPECT_FALSE(httptest::FileExists(m_target)) << "a file past the size was kept";
        }
    }
}

// The end of a task that the engine reported before the wait took the task
// for its own still ends the wait, with that end: a failure sends the
// caller to HTTP, a finished file is the engine's, a file past its size
// fails.
TEST_F(EngineDownloadTest, AnEndReportedBeforeTheWaitTookItsTaskEndsTheWait) {
    struct Case {
        const char* settings;
        const char* path;
        LONGLONG sizeLimit;
        int result;
        int state;
    } cases[] = {
        {"fail=5", "/http/small-64k.bin", 0, CDTManager::kUseHttp, DxlDownloader::kStatusEngineError},
        {"", "/http/small-64k.bin", 0, CDTManager::kEnded, DxlDownloader::kStatusFinished},
        {"", "/fault/pad/1000/http/small-64k.bin", 65536, CDTManager::kTooLarge, DxlDownloader::kStatusTooLarge},
    };
    ASSERT_NO_FATAL_FAILURE(Start("endfirst", nullptr));
    HoldUntilTheEnd hold(m_bed);
    m_manager.SetTaskMadeHook(&HoldUntilTheEnd::Hook, &hold);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.path);
        // Read by the engine at each task's start.
        WriteEngineSettings(m_bed, c.settings);
        hold.held = false;
        EXPECT_EQ(c.result, Download(Url(c.path), c.sizeLimit));
        EXPECT_TRUE(hold.held) << hold.failure;
        EXPECT_EQ(c.state, m_manager.LastState());
        EXPECT_EQ(0, m_manager.GetTaskCount());
        if (c.result == CDTManager::kEnded) ExpectTargetIs("small-64k.bin");
    }
    m_manager.SetTaskMadeHook(nullptr, nullptr);
}

TEST_F(EngineDownloadTest, ReleasedLibraryThatDiffersFromTheArchiveIsNotLoaded) {
    m_bed = MakeEngineBed("changed");
    const CStringW dll = m_bed.module + L"\\xldl.dll";
    CStringA bytes = testbed::ReadFileBytes(dll);
    ASSERT_FALSE(bytes.IsEmpty());
    bytes += "x";
    ASSERT_TRUE(testbed::WriteFileBytes(dll, bytes.GetString(), bytes.GetLength()));
    {
        RegistrationFlagLock flag;
        ASSERT_TRUE(flag.Held());
        m_manager.Setup(m_bed.module, &m_progress);
    }
    m_setUp = true;
    m_target = m_bed.root + L"image.tmp";
    EXPECT_EQ(0, Download(Url("/http/small-64k.bin")));
    EXPECT_EQ(nullptr, GetModuleHandleW(dll));
}

// Every file the host loads from its folder is checked like the library:
// the compression library it loads as zlib1.dll, and any library of its
// own that was put beside it.
TEST_F(EngineDownloadTest, HostFolderThatDiffersFromTheArchiveIsNotUsed) {
    struct Case {
        const char* name;
        const wchar_t* file;  // in xlmodule\download
        bool append;          // change a released file, else add a new one
    } cases[] = {
        {"zlib-changed", L"xlzlib1.dll", true},
        {"planted", L"version.dll", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDTManager manager;
        EngineBed bed = MakeEngineBed(c.name);
        const CStringW path = bed.module + L"\\download\\" + c.file;
        CStringA bytes = c.append ? testbed::ReadFileBytes(path) : CStringA("MZ not a library");
        if (c.append) { ASSERT_FALSE(bytes.IsEmpty()); }
        bytes += "x";
        ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.GetString(), bytes.GetLength()));
        {
            RegistrationFlagLock flag;
            ASSERT_TRUE(flag.Held());
            manager.Setup(bed.module, &m_progress);
        }
        BoundedDownload run(manager, Url("/http/small-64k.bin"), bed.root + L"image.tmp", m_exit);
        EXPECT_TRUE(run.Finished(kHangGuardMs));
        EXPECT_EQ(0, run.Result()) << "the engine ran with a file that is not the archive's";
        EXPECT_EQ(nullptr, GetModuleHandleW(bed.module + L"\\xldl.dll"));
        manager.Shutdown();
    }
}

TEST_F(EngineDownloadTest, AfterUninitNothingIsCreated) {
    ASSERT_NO_FATAL_FAILURE(Start("uninit", nullptr));
    m_manager.Uninit();
    DTUrlList urls(1, Url("/http/small-64k.bin"));
    EXPECT_EQ(nullptr, m_manager.CreateTask(&urls, L"", m_target));
    EXPECT_EQ(0, m_manager.GetTaskCount());
    EXPECT_EQ(0, m_manager.DownloadAndWait(Url("/http/small-64k.bin"), m_target, L"", m_exit));
}

TEST_F(EngineDownloadTest, ForeignHandlesAndEmptyRequestsDoNothing) {
    ASSERT_NO_FATAL_FAILURE(Start("foreign", nullptr));
    DLTaskXL foreign;
    foreign.engineId = 0x1001;
    m_manager.PauseTask(&foreign);
    m_manager.ResumeTask(&foreign);
    m_manager.DeleteTask(&foreign);
    DTUrlList none;
    EXPECT_EQ(nullptr, m_manager.CreateTask(&none, L"", m_target));
    EXPECT_EQ(nullptr, m_manager.CreateTask(nullptr, L"", m_target));
    DTUrlList urls(1, Url("/http/small-64k.bin"));
    EXPECT_EQ(nullptr, m_manager.CreateTask(&urls, L"", L""));
    EXPECT_EQ(0, m_manager.GetTaskCount());
}
