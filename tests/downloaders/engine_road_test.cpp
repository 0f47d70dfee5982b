// The image downloader through the stand-in download engine: the engine's
// transfer is verified and placed like an HTTP one, an engine that gives up
// hands the same transfer to HTTP, and pause, resume and stop reach the
// engine's task.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../http/http_peers.h"
#include "../xlengine/engine_support.h"
#include "engine_events.h"
#include "image_download_harness.h"
#include "testbed.h"

namespace {

const char kEngineAgent[] = "BrenvoxStandinEngine";
const char kHttpAgent[] = "Mozilla/4.0";

// The stand-in engine's settings of each test (none when not listed).
const std::map<std::string, const char*> kEngineSettings = {
    {"EngineErrorFallsBackToHttp", "fail=5"},
    {"RefusedEngineTaskFallsBackToHttp", "create=fail"},
    {"EngineWithoutRouteFallsBackToHttp", "fail=64"},
    {"PauseAndResumeReachTheEnginesTask", "throttle=600000"},
    {"StopDuringAnEngineTransferLeavesNothingBehind", "throttle=300000"},
    {"PauseBeforeTheHandOverHoldsTheFallBack", "fail=5"},
    {"ResumeDuringTheHandOverIsKept", "fail=5"},
};

class EngineRoadTest : public ImageDownloadTest {
protected:
    // The downloader over a released stand-in engine of its own.
    void PrepareEngine() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_bed = enginetest::MakeEngineBed(("road-" + name).c_str());
        ASSERT_TRUE(testbed::IsInsideScratch(m_bed.root));
        const std::map<std::string, const char*>::const_iterator settings = kEngineSettings.find(name);
        if (settings != kEngineSettings.end()) enginetest::WriteEngineSettings(m_bed, settings->second);
        m_downloader->SetEngineFolder(m_bed.module);
        m_flag.reset(new enginetest::RegistrationFlagLock());
    }
    void TearDown() override {
        m_flag.reset();
        ImageDownloadTest::TearDown();
    }
    void ExpectFallBackToHttp(bool engineStarted);
    // The stand-in engine's record of the task calls it was given.
    std::string EngineCalls() const {
        return std::string(testbed::ReadFileBytes(m_bed.module + L"\\xlstandin-calls.txt").GetString());
    }
    // How many recorded requests carried that user agent.
    static int RequestsBy(const std::string& record, const char* agent) {
        int count = 0;
        for (int i = 1; i <= httptest::RecordCount(record); ++i)
            if (httptest::RecordHead(record, i).find(agent) != std::string::npos) ++count;
        return count;
    }

    enginetest::EngineBed m_bed;
    std::unique_ptr<enginetest::RegistrationFlagLock> m_flag;
};

const char kFile[] = "random-3m.bin";

}  // namespace

// The engine does the whole transfer: its file is verified and placed like
// an HTTP one, and nothing of it goes over the program's own HTTP.
TEST_F(EngineRoadTest, EngineTransferIsVerifiedAndPlaced) {
    const std::string record = httptest::UniqueName("road-ok");
    ASSERT_TRUE(m_downloader->Start(Entry("/fault/record/" + record + "/http/" + kFile, kFile)));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(OtherFilesThan({L"random-3m.bin"}).empty());
    EXPECT_GE(RequestsBy(record, kEngineAgent), 1);
    EXPECT_EQ(0, RequestsBy(record, kHttpAgent)) << "the engine did the whole transfer";
}

TEST_F(EngineRoadTest, EngineTransferWithWrongDigestIsNotPlaced) {
    velmarch::SystemImageInfo image = Entry(std::string("/http/") + kFile, kFile);
    image.md5 = L"00000000000000000000000000000000";
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(0,0)", m_events.Sequence());
    EXPECT_TRUE(OtherFilesThan({}).empty());
}

// An engine that gives up raises no event of its own; the same transfer
// then runs over HTTP. The engine was asked first: for a task of the URL,
// and to start it when it took the task.
void EngineRoadTest::ExpectFallBackToHttp(bool engineStarted) {
    const std::string record = httptest::UniqueName("road-fallback");
    const velmarch::SystemImageInfo image = Entry("/fault/record/" + record + "/http/" + kFile, kFile);
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    const std::string calls = EngineCalls();
    EXPECT_NE(std::string::npos, calls.find("create " + std::string(CW2A(image.url, CP_UTF8)) + "\r\n"))
        << "the engine was never asked for the task: " << calls;
    EXPECT_EQ(engineStarted, calls.find("start ") != std::string::npos) << calls;
    const std::string sequence = m_events.Sequence();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", sequence);
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(OtherFilesThan({L"random-3m.bin"}).empty());
    EXPECT_GE(RequestsBy(record, kHttpAgent), 2) << "length query and body over HTTP";
}

TEST_F(EngineRoadTest, EngineErrorFallsBackToHttp) { ExpectFallBackToHttp(true); }
TEST_F(EngineRoadTest, RefusedEngineTaskFallsBackToHttp) { ExpectFallBackToHttp(false); }
TEST_F(EngineRoadTest, EngineWithoutRouteFallsBackToHttp) { ExpectFallBackToHttp(true); }

TEST_F(EngineRoadTest, PauseAndResumeReachTheEnginesTask) {
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 2, 30000));
    Sleep(500);
    EXPECT_TRUE(m_downloader->Pause());
    Sleep(1500);
    const LONGLONG held = m_events.Events().back().progress.progress.done;
    Sleep(1500);
    EXPECT_LT(held, 3145728);
    EXPECT_EQ(held, m_events.Events().back().progress.progress.done) << "a paused task kept moving";
    EXPECT_TRUE(m_downloader->IsWorkerRunning());

    EXPECT_TRUE(m_downloader->Resume());
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
}

TEST_F(EngineRoadTest, StopDuringAnEngineTransferLeavesNothingBehind) {
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 2, 30000));
    EXPECT_TRUE(m_downloader->Stop());
    WaitForEnd();
    EXPECT_EQ("P STOPPED FAILED(14)", m_events.Sequence());
    EXPECT_TRUE(OtherFilesThan({}).empty()) << "no image, no temporary or engine working file";

    // The next download is not stopped by the last one's stop.
    m_events.Clear();
    ASSERT_TRUE(m_downloader->Start(Entry("/http/small-64k.bin", "small-64k.bin")));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
}

namespace {

// Acts on the downloader at the moment the engine has given up and the HTTP
// fall-back is about to begin, as a user's click can.
struct HandOver {
    velmarch::VLSystemDownloader* downloader;
    bool pauseFirst;
    bool resume;
    volatile LONG reached;
};

void ActAtHandOver(void* data) {
    HandOver* handOver = static_cast<HandOver*>(data);
    if (handOver->pauseFirst) handOver->downloader->Pause();
    if (handOver->resume) handOver->downloader->Resume();
    InterlockedExchange(&handOver->reached, 1);
}

// The HTTP transfer's partial file (<temporary>.tmp.part) in the image
// folder once it is there and its size has settled (a transfer that holds
// may have written its first block); empty when no such file came.
CStringW SettledPartialFile(const CStringW& folder, LONGLONG* size) {
    for (int i = 0; i < 300; ++i, Sleep(100)) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(folder + L"\\*.part", &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        FindClose(search);
        const CStringW path = folder + L"\\" + found.cFileName;
        const LONGLONG before = httptest::FileSize(path);
        Sleep(100);
        *size = httptest::FileSize(path);
        if (before >= 0 && *size == before) return path;
    }
    return CStringW();
}

}  // namespace

// A pause that came while the engine held the transfer holds the fall-back:
// its partial file stays as it is across the pause.
TEST_F(EngineRoadTest, PauseBeforeTheHandOverHoldsTheFallBack) {
    HandOver handOver = {m_downloader, true, false, 0};
    m_downloader->SetHandOverHook(&ActAtHandOver, &handOver);
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    LONGLONG held = -1;
    const CStringW part = SettledPartialFile(m_folder, &held);
    ASSERT_FALSE(part.IsEmpty()) << "the fall-back never made its partial file";
    ASSERT_TRUE(handOver.reached);
    Sleep(1500);  // the span across which a held transfer must not move
    EXPECT_EQ(held, httptest::FileSize(part)) << "a paused fall-back kept moving";
    EXPECT_LT(held, HostSize(kFile));
    EXPECT_TRUE(m_downloader->IsWorkerRunning());
    EXPECT_FALSE(httptest::FileExists(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(m_downloader->Resume());
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence().substr(m_events.Sequence().find("P DONE")));
}

// A resume that arrives just as the engine hands the transfer over is not
// lost: the fall-back runs to its end without another click.
TEST_F(EngineRoadTest, ResumeDuringTheHandOverIsKept) {
    HandOver handOver = {m_downloader, true, true, 0};
    m_downloader->SetHandOverHook(&ActAtHandOver, &handOver);
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    WaitForEnd();
    EXPECT_TRUE(handOver.reached);
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence().substr(m_events.Sequence().find("P DONE")));
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
}
