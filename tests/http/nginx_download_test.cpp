// Downloads from a real nginx: whole files, a missing file, an earlier file
// of the same name, a transfer held up past its time limit, a closed port.
#include <gtest/gtest.h>

#include "download_probe.h"
#include "http_peers.h"

using namespace httptest;

TEST(NginxDownload, FetchesWholeFilesOfEverySize) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("whole");
    const struct {
        const char* name;
        LONGLONG size;
    } cases[] = {
        {"random-3m.bin", 3145728},    // three requests allowed
        {"step-1536000.bin", 1536000},
        {"small-64k.bin", 65536},
        {"empty.bin", 0},              // a length of 0 is a file too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CStringW target = folder + CStringW(c.name);
        RecordingCallback callback;
        callback.watchedTarget = target;
        const Outcome outcome = Fetch(UrlOn(NginxPort(), (std::string("/http/") + c.name).c_str()), target, &callback);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ(200, outcome.transferCode);
        EXPECT_EQ(c.size, FileSize(target));
        EXPECT_TRUE(MatchesManifest(target, c.name));
        EXPECT_FALSE(FileExists(DCurlDownloader::WorkPathFor(target)));
        EXPECT_FALSE(callback.targetSeenEarly) << "the final name appeared before the file was complete";
        EXPECT_EQ(0, callback.sectionCalls);
    }
}

TEST(NginxDownload, MissingFileUsesItsOneTryAndLeavesNothing) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("missing") + L"missing.bin";
    // An earlier file of the name must not survive as if it were the answer.
    ASSERT_TRUE(WriteFileBytes(target, "stale bytes"));
    RecordingCallback callback;
    const Outcome outcome = Fetch(UrlOn(NginxPort(), "/http/no-such-file.bin"), target, &callback);
    EXPECT_EQ(DCurlDownloader::kTriesExhausted, outcome.result);
    EXPECT_EQ(404, outcome.transferCode);
    EXPECT_EQ(1, callback.sectionCalls);
    EXPECT_EQ(0, callback.firstTotal) << "a 404 status line counts as length 0";
    EXPECT_TRUE(NothingLeftAt(target));
}

TEST(NginxDownload, ReplacesALongerEarlierFileOfTheSameName) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("replace") + L"small-64k.bin";
    ASSERT_TRUE(WriteFileBytes(target, std::string(200000, 'x')));
    const Outcome outcome = Fetch(UrlOn(NginxPort(), "/http/small-64k.bin"), target);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(65536, FileSize(target));
    EXPECT_TRUE(MatchesManifest(target, "small-64k.bin"));
}

// The owner blocks in the progress report (a paused download) for longer than
// a request may last: that request ends with libcurl's time-out and the next
// one resumes at the bytes already written. nginx paces this one, so that the
// owner sees the transfer half done.
TEST(NginxDownload, ResumesAfterBeingHeldPastTheTimeLimit) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("held") + L"random-3m.bin";
    RecordingCallback callback;
    bool held = false;
    LONGLONG doneWhenHeld = 0;
    callback.onProgress = [&](LONGLONG total, LONGLONG done, double) -> HRESULT {
        // Not at the last report: a request that already has every byte
        // ends without checking its time limit again.
        if (!held && done > 0 && done < total) {
            held = true;
            doneWhenHeld = done;
            Sleep(DCurlDownloader::kBodyTimeLimitSeconds * 1000 + 1000);
        }
        return 0;
    };
    const Outcome outcome = Fetch(UrlOn(NginxPort(), "/throttled/http/random-3m.bin"), target, &callback);
    ASSERT_TRUE(held);
    EXPECT_GT(doneWhenHeld, 0);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(206, outcome.transferCode) << "the last request was a resumed range";
    EXPECT_EQ(1, callback.sectionCalls) << "one request timed out";
    EXPECT_FALSE(callback.doneWentBack);
    EXPECT_TRUE(MatchesManifest(target, "random-3m.bin"));
}

TEST(NginxDownload, ClosedPortFailsTheLengthQuery) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("refused") + L"file.bin";
    const RefusingPort port;
    ASSERT_NE(0, port.Number());
    const Outcome outcome = Fetch(UrlOn(port.Number(), "/http/small-64k.bin"), target);
    EXPECT_EQ(DCurlDownloader::kLengthRequestFailed, outcome.result);
    EXPECT_EQ(7, outcome.transferCode) << "libcurl's could-not-connect";
    EXPECT_TRUE(NothingLeftAt(target));
}
