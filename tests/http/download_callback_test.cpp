// How the owner's callback steers a download: stopping from a progress
// report, ending or allowing the retries, and what the reports say.
#include <gtest/gtest.h>

#include "download_probe.h"
#include "http_peers.h"

using namespace httptest;

TEST(DownloadCallback, NonZeroProgressAnswerStopsAtOnce) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("cancel") + L"random-3m.bin";
    RecordingCallback callback;
    int callsAfterStop = 0;
    bool stopped = false;
    callback.onProgress = [&](LONGLONG, LONGLONG done, double) -> HRESULT {
        if (stopped) ++callsAfterStop;
        if (done > 0) stopped = true;
        return stopped ? E_FAIL : 0;
    };
    const Outcome outcome = Fetch(UrlOn(TestServerPort(), "/fault/slow/300000/http/random-3m.bin"), target, &callback);
    EXPECT_EQ(DCurlDownloader::kStoppedByCallback, outcome.result);
    EXPECT_EQ(42, outcome.transferCode) << "libcurl's aborted-by-callback";
    EXPECT_EQ(0, callsAfterStop) << "no further request after the stop";
    EXPECT_EQ(0, callback.sectionCalls);
    EXPECT_TRUE(NothingLeftAt(target));
}

TEST(DownloadCallback, SectionAnswerDecidesOnTheNextTry) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("sections");
    const struct {
        HRESULT answer;
        int result;
        int sectionCalls;
    } cases[] = {
        {-1, DCurlDownloader::kStoppedByCallback, 1},  // negative: no retry
        {E_FAIL, DCurlDownloader::kStoppedByCallback, 1},
        {0, DCurlDownloader::kTriesExhausted, 3},       // asked after each of the three
        {1, DCurlDownloader::kTriesExhausted, 3},       // positive is not a stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const CStringW target = folder + L"random-3m.bin";
        RecordingCallback callback;
        callback.sectionAnswer = c.answer;
        const Outcome outcome = Fetch(UrlOn(TestServerPort(), "/fault/status/500/http/random-3m.bin"), target, &callback);
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(500, outcome.transferCode);
        EXPECT_EQ(c.sectionCalls, callback.sectionCalls);
        EXPECT_TRUE(NothingLeftAt(target));
    }
}

// Reports carry the announced length, the bytes on disk (never going back
// across resumed requests) and a speed made of this download's own bytes:
// the server never sends faster than its limit, resumed requests included.
TEST(DownloadCallback, ReportsLengthBytesOnDiskAndTrueSpeed) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("reports") + L"random-3m.bin";
    const double limit = 400000;  // bytes per second
    RecordingCallback callback;
    callback.watchedTarget = target;
    double maxSpeedAfterFirstResume = 0;
    callback.onProgress = [&](LONGLONG, LONGLONG done, double speed) -> HRESULT {
        if (done > 1100000 && speed > maxSpeedAfterFirstResume) maxSpeedAfterFirstResume = speed;
        return 0;
    };
    const Outcome outcome =
        Fetch(UrlOn(TestServerPort(), "/fault/slow/400000/fault/close/1100000/http/random-3m.bin"), target, &callback);
    ASSERT_EQ(0, outcome.result);
    EXPECT_TRUE(MatchesManifest(target, "random-3m.bin"));
    EXPECT_EQ(2, callback.sectionCalls);
    EXPECT_EQ(3145728, callback.firstTotal);
    EXPECT_FALSE(callback.totalChanged);
    EXPECT_FALSE(callback.doneWentBack);
    EXPECT_EQ(3145728, callback.lastDone);
    EXPECT_FALSE(callback.targetSeenEarly);
    EXPECT_GT(callback.maxSpeed, 0.0);
    EXPECT_LE(callback.maxSpeed, limit * 1.5);
    EXPECT_LE(maxSpeedAfterFirstResume, limit * 1.5);
}

// libcurl calls its progress function for every block it receives; the
// owner hears of the transfer at most about every 100 ms, and once more
// with the last byte. nginx sends the file at loopback speed and at its own
// pace of 1 MB/s; the test server sends it in small pieces at 1.5 MB/s.
TEST(DownloadCallback, ReportsAtMostEveryTenthOfASecondAndOnceAtTheEnd) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("report-rate");
    const struct {
        int port;
        const char* path;
    } cases[] = {
        {NginxPort(), "/http/random-3m.bin"},
        {NginxPort(), "/throttled/http/random-3m.bin"},
        {TestServerPort(), "/fault/slow/1500000/http/random-3m.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const CStringW target = folder + L"random-3m.bin";
        RecordingCallback callback;
        const DWORD start = GetTickCount();
        const Outcome outcome = Fetch(UrlOn(c.port, c.path), target, &callback);
        const DWORD elapsed = GetTickCount() - start;
        ASSERT_EQ(0, outcome.result);
        EXPECT_TRUE(MatchesManifest(target, "random-3m.bin"));
        EXPECT_EQ(3145728, callback.lastDone) << "the last report carries the last byte";
        // However slow the machine, reports 100 ms apart fit this many
        // times into the transfer, with the first and the last beside them.
        const int bound = static_cast<int>(elapsed / 100) + 2;
        EXPECT_LE(callback.progressCalls, bound) << callback.progressCalls << " reports in " << elapsed << " ms";
    }
}
