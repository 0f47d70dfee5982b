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
#include "small_drive.h"
#include "testbed.h"

namespace {

const char kEngineAgent[] = "BrenvoxStandinEngine";
const char kHttpAgent[] = "Mozilla/4.0";

// The stand-in engine's settings of each test (none when not listed).
const std::map<std::string, const char*> kEngineSettings = {
    {"EngineErrorFallsBackToHttp", "fail=5"},
    {"RefusedEngineTaskFallsBackToHttp", "create=fail"},
    {"EngineWithoutRouteFallsBackToHttp", "fail=64"},
    {"PauseBeforeTheHandOverHoldsTheFallBack", "fail=5"},
    {"ResumeDuringTheHandOverIsKept", "fail=5"},
    {"AnEngineFailureReportedBeforeTheWaitBeganStillFallsBackToHttp", "fail=5"},
    // The engine keeps a stopped transfer's working file open 2.5 s longer.
    {"TheEndDuringAnEngineTransferWaitsForTheEngineToLetGoOfItsFile", "stopLagMs=2500"},
};

class EngineRoadTest : public ImageDownloadTest {
protected:
    // The engine is ready before the test begins: the downloader gives it
    // only the program's own 2000 ms before it takes HTTP, and these tests
    // are about what the engine does.
    void SetUp() override {
        // The downloader's Init writes the registration flag.
        enginetest::RegistrationFlagLock flag;
        ASSERT_TRUE(flag.Held());
        ImageDownloadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(enginetest::EngineReady());
    }
    // The downloader over a released stand-in engine of its own.
    void PrepareEngine() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_bed = enginetest::MakeEngineBed(("road-" + name).c_str());
        ASSERT_TRUE(testbed::IsInsideScratch(m_bed.root));
        const std::map<std::string, const char*>::const_iterator settings = kEngineSettings.find(name);
        if (settings != kEngineSettings.end()) enginetest::WriteEngineSettings(m_bed, settings->second);
        m_downloader->SetEngineFolder(m_bed.module);
    }
    void ExpectFallBackToHttp(bool engineStarted);
    std::string EngineCalls() const { return enginetest::EngineCalls(m_bed); }
    // The engine has stopped its task and no more bytes move for it.
    bool WaitUntilEngineStopped() const {
        return httptest::WaitUntil([this] { return EngineCalls().find("stop ") != std::string::npos; }, 30000);
    }
    // How many recorded requests carried that user agent.
    static int RequestsBy(const std::string& record, const char* agent) {
        int count = 0;
        for (int i = 1; i <= httptest::RecordCount(record); ++i)
            if (httptest::RecordHead(record, i).find(agent) != std::string::npos) ++count;
        return count;
    }

    enginetest::EngineBed m_bed;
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

// The catalogue's size holds the engine's transfer too: a body announced or
// sent past it ends the download as failed (93) at the engine's first look,
// while the server still holds the answer after the image and 64 KiB of
// filler, with nothing kept, no figure past the size and no HTTP attempt.
// A little filler that arrives within one look ends the same way.
TEST_F(EngineRoadTest, EngineTransferPastTheCataloguesSizeFailsAtOnce) {
    struct Case {
        const char* faults;  // in front of the image's path
        bool held;           // the server holds the answer after 128 KiB
    } cases[] = {
        {"/fault/pad/1073741824", true},
        {"/fault/nolength/0/fault/pad/1073741824", true},
        {"/fault/pad/1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        m_events.Clear();
        httptest::HeldTransfer hold("road-large");
        const std::string record = httptest::UniqueName("road-large");
        const std::string path = (c.held ? hold.Fault(131072) : std::string()) + "/fault/record/" + record + c.faults +
                                 "/http/small-64k.bin";
        ASSERT_TRUE(m_downloader->Start(Entry(path, "small-64k.bin")));
        WaitForEnd();
        // The server's thread reaches the hold after it handed the bytes
        // over, so now and then after the download already ended.
        if (c.held) {
            EXPECT_TRUE(hold.WaitUntilHeld(30000)) << "the server never reached the hold";
            EXPECT_EQ(1, hold.Waiting()) << "the download went on past the catalogue's size";
        }
        const std::string sequence = m_events.Sequence();
        EXPECT_EQ("FAILED(93)", sequence.substr(sequence.rfind(' ') + 1)) << sequence;
        EXPECT_EQ(0, m_events.CountOf(EVT_DOWNLOAD_DONE));
        EXPECT_EQ(0, m_events.CountOf(EVT_MD5_BEGIN));
        for (const LoggedEvent& event : m_events.Events()) {
            if (event.id != EVT_DOWNLOAD_PROGRESS) continue;
            EXPECT_LE(event.progress.progress.total, 65536) << "a figure past the catalogue's size was shown";
            EXPECT_LE(event.progress.progress.done, 65536) << "a figure past the catalogue's size was shown";
        }
        EXPECT_TRUE(OtherFilesThan({}).empty()) << "nothing of the transfer is kept";
        EXPECT_GE(RequestsBy(record, kEngineAgent), 1);
        EXPECT_EQ(0, RequestsBy(record, kHttpAgent)) << "a file past the size was tried over HTTP as well";
    }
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

// The engine's failure, reported while the worker was held between the
// engine's taking the task and the wait for its end (as a busy machine can
// hold it there), hands the download over to HTTP all the same.
TEST_F(EngineRoadTest, AnEngineFailureReportedBeforeTheWaitBeganStillFallsBackToHttp) {
    enginetest::HoldUntilTheEnd hold(m_bed);
    m_downloader->SetEngineTaskHook(&enginetest::HoldUntilTheEnd::Hook, &hold);
    ExpectFallBackToHttp(true);
    EXPECT_TRUE(hold.held) << hold.failure;
}

// The server holds the body halfway, so the pause comes while the engine's
// transfer is under way. The pause stops the engine's request: with the
// rest of the body released meanwhile, the resume asks for exactly the
// bytes the engine did not have.
TEST_F(EngineRoadTest, PauseAndResumeReachTheEnginesTask) {
    httptest::HeldTransfer hold("road-pause");
    const std::string record = httptest::UniqueName("road-pause");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/fault/record/" + record + "/http/" + kFile, kFile)));
    ASSERT_TRUE(m_events.WaitUntil(
        [](const std::vector<LoggedEvent>& events) {
            return !events.empty() && events.back().id == EVT_DOWNLOAD_PROGRESS &&
                   events.back().progress.progress.done > 0;
        },
        30000))
        << "the engine's transfer never moved";
    EXPECT_TRUE(m_downloader->Pause());
    ASSERT_TRUE(WaitUntilEngineStopped()) << "the pause never reached the engine's task";
    const LONGLONG held = m_events.Events().back().progress.progress.done;
    EXPECT_LT(held, 3145728);
    EXPECT_TRUE(m_downloader->IsWorkerRunning());
    ASSERT_TRUE(hold.Release());

    EXPECT_TRUE(m_downloader->Resume());
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    ASSERT_EQ(2, RequestsBy(record, kEngineAgent)) << "the paused request did not end, or no request resumed it";
    const std::string resumed = httptest::RecordHead(record, 2);
    const size_t range = resumed.find("Range: bytes=");
    ASSERT_NE(std::string::npos, range) << resumed;
    const LONGLONG from = _atoi64(resumed.c_str() + range + 13);
    EXPECT_GE(from, held) << resumed;
    EXPECT_LT(from, 3145728) << resumed;
}

TEST_F(EngineRoadTest, StopDuringAnEngineTransferLeavesNothingBehind) {
    httptest::HeldTransfer hold("road-stop");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kFile, kFile)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000)) << "the engine's transfer never reported progress";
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

// The program's end during an engine transfer, as its close does it: a
// stop, then at once the downloader's end. An engine that takes its time to
// let go of its working file is waited for, so that the file is deleted and
// the worker is not terminated in the middle of the engine's calls.
TEST_F(EngineRoadTest, TheEndDuringAnEngineTransferWaitsForTheEngineToLetGoOfItsFile) {
    httptest::HeldTransfer hold("road-end");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kFile, kFile)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000)) << "the engine's transfer never reported progress";
    // The engine's host is inside the transfer, so the stop finds it busy.
    ASSERT_TRUE(httptest::WaitUntil([&] { return hold.Waiting() == 1; }, 30000)) << "the server never held it";
    EXPECT_TRUE(m_downloader->Stop());
    m_downloader->Uninit();
    EXPECT_EQ(0, m_downloader->WorkerTerminations()) << "the worker had to be terminated";
    EXPECT_TRUE(OtherFilesThan({}).empty()) << "no image, no temporary or engine working file";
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
// folder; empty when there is none.
CStringW PartialFile(const CStringW& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"\\*.part", &found);
    if (search == INVALID_HANDLE_VALUE) return CStringW();
    FindClose(search);
    return folder + L"\\" + found.cFileName;
}

}  // namespace

// A pause that came while the engine held the transfer holds the fall-back:
// it comes to rest at its first progress report, its partial file short of
// the image, and reports nothing until the resume.
TEST_F(EngineRoadTest, PauseBeforeTheHandOverHoldsTheFallBack) {
    HandOver handOver = {m_downloader, true, false, 0};
    m_downloader->SetHandOverHook(&ActAtHandOver, &handOver);
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_downloader->PausesHeld() == 1; }, 60000))
        << "the fall-back never came to rest at the pause";
    ASSERT_TRUE(handOver.reached);
    const CStringW part = PartialFile(m_folder);
    ASSERT_FALSE(part.IsEmpty()) << "the fall-back made no partial file";
    EXPECT_LT(httptest::FileSize(part), HostSize(kFile)) << "a paused fall-back kept moving";
    EXPECT_TRUE(m_downloader->IsWorkerRunning());
    EXPECT_FALSE(httptest::FileExists(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(m_downloader->Resume());
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.SequenceFrom("P DONE"));
}

// A resume that arrives just as the engine hands the transfer over is not
// lost: the fall-back runs to its end without another click.
TEST_F(EngineRoadTest, ResumeDuringTheHandOverIsKept) {
    HandOver handOver = {m_downloader, true, true, 0};
    m_downloader->SetHandOverHook(&ActAtHandOver, &handOver);
    ASSERT_TRUE(m_downloader->Start(Entry(std::string("/http/") + kFile, kFile)));
    WaitForEnd();
    EXPECT_TRUE(handOver.reached);
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.SequenceFrom("P DONE"));
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
}

// The engine's transfer fills the drive (the server holds the body after
// 1 MiB while something else takes the room; well within the engine's
// stall limit): the download ends with the full drive as its cause, HTTP
// does not begin the image again beside the engine's part on the same
// drive, and the part stays. With room for the rest, the next start has
// the engine resume its part, and the image verifies.
TEST_F(EngineRoadTest, EngineTransferThatFillsTheDriveKeepsItsPartAndResumesIt) {
    const std::string missing = testbed::SmallDriveMissing();
    ASSERT_TRUE(missing.empty()) << missing;
    ASSERT_TRUE(testbed::EmptySmallDrive());
    struct Emptied {
        ~Emptied() { EXPECT_TRUE(testbed::EmptySmallDrive()); }
    } emptied;
    m_folder = L"E:\\Ghost";
    ASSERT_TRUE(CreateDirectoryW(m_folder, nullptr));
    m_downloader->SetImageFolder(m_folder);
    const CStringW filler = L"E:\\filler.bin";

    httptest::HeldTransfer hold("road-full");
    const std::string record = httptest::UniqueName("road-full");
    const velmarch::SystemImageInfo image =
        Entry("/fault/record/" + record + hold.Fault(1 << 20) + "/http/" + kFile, kFile);
    ASSERT_TRUE(m_downloader->Start(image));
    ASSERT_TRUE(hold.WaitUntilHeld(30000)) << "the engine's transfer never came to the hold";
    CStringW partName = image.md5 + L".tmp.xlpart";
    partName.MakeLower();
    const CStringW part = m_folder + L"\\" + partName;
    // The bytes before the hold are on the drive before anything else
    // takes the room.
    ASSERT_TRUE(httptest::WaitUntil([&] { return httptest::FileSize(part) == 1 << 20; }, 30000));
    ASSERT_TRUE(testbed::FillSmallDrive(filler, 256 << 10));
    ASSERT_TRUE(hold.Release());
    WaitForEnd();

    EXPECT_EQ("P FAILED(94)", m_events.Sequence());
    EXPECT_EQ(0, RequestsBy(record, kHttpAgent)) << "HTTP began the image again on the full drive";
    const LONGLONG kept = httptest::FileSize(part);
    EXPECT_GT(kept, 1 << 20) << "the engine's part was not kept";
    EXPECT_LT(kept, 3145728);
    EXPECT_TRUE(OtherFilesThan({partName}).empty());
    DownloadRoom shortage;
    ASSERT_TRUE(m_downloader->LastRoomShortage(shortage));
    EXPECT_EQ(kept, shortage.keptBytes);
    EXPECT_EQ(3145728 - kept, shortage.neededBytes);

    // Room for the rest only: the kept part is counted.
    ASSERT_TRUE(DeleteFileW(filler));
    ASSERT_TRUE(testbed::FillSmallDrive(filler, (3145728 - kept + 4095) / 4096 * 4096));
    m_events.Clear();
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(0, RequestsBy(record, kHttpAgent));
    std::string resumed;
    for (int i = 1; i <= httptest::RecordCount(record); ++i) {
        const std::string head = httptest::RecordHead(record, i);
        if (head.compare(0, 4, "GET ") == 0 && head.find(kEngineAgent) != std::string::npos) resumed = head;
    }
    EXPECT_NE(std::string::npos, resumed.find("Range: bytes=" + std::to_string(kept) + "-")) << resumed;
    EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(OtherFilesThan({L"random-3m.bin"}).empty());
}
