// Downloads from the fault-injecting test server: every misbehaviour ends in
// the downloader's own code, and the target either holds exactly the served
// bytes or does not exist.
#include <gtest/gtest.h>

#include "download_probe.h"
#include "http_peers.h"

using namespace httptest;

namespace {

struct FaultCase {
    const char* path;
    int result;
    int transferCode;
    int failedTries;        // OnSectionDownloadFinish calls
    const char* servedAs;   // the file the target must equal; null: no target
};

}  // namespace

TEST(FaultDownload, EveryFaultEndsInItsCodeWithNothingCorrupted) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("faults");
    const FaultCase cases[] = {
        // Cut connections: each request resumes where the last one stopped.
        {"/fault/close/1200000/http/random-3m.bin", 0, 206, 2, "random-3m.bin"},
        {"/fault/close/800000/http/step-1536000.bin", 0, 206, 1, "step-1536000.bin"},
        {"/fault/close/800000/http/below-1535999.bin", 91, 18, 1, nullptr},
        {"/fault/close/1000000/http/random-3m.bin", 91, 18, 3, nullptr},
        // An error page is never taken for file bytes, so nothing is resumed.
        {"/fault/status/500/http/small-64k.bin", 91, 500, 1, nullptr},
        {"/fault/status/500/http/random-3m.bin", 91, 500, 3, nullptr},
        // Were the first answer's error page kept, the next request would
        // resume behind it and the server's true bytes would follow it.
        {"/fault/plainstatus/503/http/random-3m.bin", 91, 503, 3, nullptr},
        // A body shorter than the announced file is not the file.
        {"/fault/length/-1000/http/small-64k.bin", 91, 200, 1, nullptr},
        {"/fault/length/-1000/http/random-3m.bin", 91, 206, 3, nullptr},
        // A length above the bytes sent: libcurl's partial-file code; once
        // every byte is there, the server's 416 to the resumed range says so.
        {"/fault/length/+10/http/small-64k.bin", 91, 18, 1, nullptr},
        {"/fault/length/+10/http/step-1536000.bin", 0, 416, 1, "step-1536000.bin"},
        // Range refused while bytes are missing.
        {"/fault/close/1000000/fault/range416/0/http/random-3m.bin", 91, 416, 3, nullptr},
        // A 200 to a resumed range: libcurl 7.88 refuses it with its range
        // error (33) before writing anything, so the tries run out.
        {"/fault/close/1000000/fault/range200/0/http/random-3m.bin", 91, 33, 3, nullptr},
    };
    int index = 0;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.path);
        CStringW target;
        target.Format(L"%sfault-%d.bin", folder.GetString(), ++index);
        RecordingCallback callback;
        callback.watchedTarget = target;
        const Outcome outcome = Fetch(UrlOn(TestServerPort(), c.path), target, &callback);
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(c.transferCode, outcome.transferCode);
        EXPECT_EQ(c.failedTries, callback.sectionCalls);
        EXPECT_FALSE(callback.targetSeenEarly);
        EXPECT_FALSE(FileExists(DCurlDownloader::WorkPathFor(target)));
        if (c.servedAs)
            EXPECT_TRUE(MatchesManifest(target, c.servedAs));
        else
            EXPECT_TRUE(NothingLeftAt(target));
    }
}

TEST(FaultDownload, ResumedRequestsAskForExactlyTheMissingBytes) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("ranges") + L"random-3m.bin";
    const std::string name = UniqueName("ranges");
    const std::string path = "/fault/record/" + name + "/fault/close/1200000/http/random-3m.bin";
    const Outcome outcome = Fetch(UrlOn(TestServerPort(), path.c_str()), target);
    ASSERT_EQ(0, outcome.result);
    EXPECT_TRUE(MatchesManifest(target, "random-3m.bin"));

    ASSERT_EQ(4, RecordCount(name)) << "one length query and three body requests";
    const std::string lengthQuery = RecordHead(name, 1);
    EXPECT_EQ(0u, lengthQuery.find("HEAD ")) << lengthQuery;
    EXPECT_NE(std::string::npos, lengthQuery.find("Content-Type: application/octet-stream")) << lengthQuery;
    EXPECT_NE(std::string::npos, lengthQuery.find("User-Agent: Mozilla/4.0")) << lengthQuery;
    EXPECT_NE(std::string::npos, lengthQuery.find("Accept: */*")) << lengthQuery;

    const char* expectedRange[] = {nullptr, "Range: bytes=1200000-", "Range: bytes=2400000-"};
    for (int i = 0; i < 3; ++i) {
        const std::string request = RecordHead(name, i + 2);
        SCOPED_TRACE(request);
        EXPECT_EQ(0u, request.find("GET "));
        EXPECT_NE(std::string::npos, request.find("Accept: */*"));
        EXPECT_NE(std::string::npos, request.find("Accept-Encoding: *"));
        EXPECT_NE(std::string::npos, request.find("User-Agent: Mozilla/4.0"));
        if (expectedRange[i])
            EXPECT_NE(std::string::npos, request.find(expectedRange[i]));
        else
            EXPECT_EQ(std::string::npos, request.find("Range:"));
    }
}

// A slow link: the first request runs into its 30-second limit, the next one
// starts at once and resumes at the bytes written so far.
TEST(FaultDownload, TimeLimitEndsARequestAndTheNextResumes) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("slow") + L"step-1536000.bin";
    const std::string name = UniqueName("slow");
    const std::string path = "/fault/record/" + name + "/fault/slow/40000/http/step-1536000.bin";
    // Remembers how many bytes were on disk when the first request ended.
    struct SectionProbe : RecordingCallback {
        LONGLONG doneAtTimeLimit = -1;
        HRESULT OnSectionDownloadFinish() override {
            doneAtTimeLimit = lastDone;
            return RecordingCallback::OnSectionDownloadFinish();
        }
    } probe;
    const DWORD started = GetTickCount();
    const Outcome outcome = Fetch(UrlOn(TestServerPort(), path.c_str()), target, &probe);
    const DWORD elapsed = GetTickCount() - started;

    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(206, outcome.transferCode);
    EXPECT_EQ(1, probe.sectionCalls);
    EXPECT_TRUE(MatchesManifest(target, "step-1536000.bin"));
    EXPECT_GE(elapsed, 30000u);
    const LONGLONG doneAtTimeLimit = probe.doneAtTimeLimit;
    ASSERT_GT(doneAtTimeLimit, 0);
    ASSERT_EQ(3, RecordCount(name));
    const std::string resumed = RecordHead(name, 3);
    EXPECT_NE(std::string::npos, resumed.find("Range: bytes=" + std::to_string(doneAtTimeLimit) + "-")) << resumed;
}

TEST(FaultDownload, StalledAnswerUsesUpTheOnlyTry) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("stall") + L"small-64k.bin";
    const Outcome outcome = Fetch(UrlOn(TestServerPort(), "/fault/stall/40/http/small-64k.bin"), target);
    EXPECT_EQ(DCurlDownloader::kTriesExhausted, outcome.result);
    EXPECT_EQ(28, outcome.transferCode) << "libcurl's time-out";
    EXPECT_TRUE(NothingLeftAt(target));
}
