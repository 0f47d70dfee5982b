// The header-only length query: which "content-length" answers give a
// length, and what the download does with it.
#include <gtest/gtest.h>

#include "download_probe.h"
#include "http_peers.h"

using namespace httptest;

TEST(LengthQuery, ReadsTheContentLengthOfTheHeadAnswer) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("length");
    const struct {
        const char* fault;  // HEAD misbehaviour in front of /http/small-64k.bin
        int result;
        int transferCode;
        LONGLONG announced;  // the total of the progress reports; -1: none
    } cases[] = {
        {"", 0, 200, 65536},
        {"/fault/headlength/%2012345%20", 0, 200, 12345},  // blanks around the value
        {"/fault/headlength/12345abc", 0, 200, 12345},     // leading digits count
        {"/fault/headstatus/404", 0, 200, 0},               // a 404 status line means 0
        {"/fault/headlength/none", 89, 0, -1},
        {"/fault/xlength/0", 89, 0, -1},                    // only its own name matches
        {"/fault/headlength/99999999999999999999", 89, 0, -1},  // past 64 bits
        // libcurl itself rejects a length that does not start with a digit.
        {"/fault/headlength/abc", 88, 8, -1},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        CStringW target;
        target.Format(L"%slength-%d.bin", folder.GetString(), ++index);
        RecordingCallback callback;
        const std::string path = std::string(c.fault) + "/http/small-64k.bin";
        const Outcome outcome = Fetch(UrlOn(TestServerPort(), path.c_str()), target, &callback);
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(c.transferCode, outcome.transferCode);
        EXPECT_EQ(c.announced, callback.firstTotal);
        if (c.result == 0)
            EXPECT_TRUE(MatchesManifest(target, "small-64k.bin"));
        else
            EXPECT_TRUE(NothingLeftAt(target)) << "nothing is created before the length is known";
    }
}

// One request per 1,536,000 bytes of announced length, and no more than for
// 64 GiB: a false length of up to 2^63-1 once bought millions of requests,
// 500 ms apart, after the body had arrived.
TEST(LengthQuery, TriesFollowTheLengthUpToABound) {
    const struct {
        LONGLONG length;
        UINT tries;
    } cases[] = {
        {-1, 1},
        {0, 1},
        {1535999, 1},
        {1536000, 2},
        {3145728, 3},
        {4700000000LL, 3060},
        {64LL << 30, 44740},
        {(64LL << 30) + 1, 44740},
        {1LL << 40, 44740},
        {0x7FFFFFFFFFFFFFFFLL, 44740},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.tries, DCurlDownloader::TryCountForLength(c.length));
    }
}

// A size limit holds a length query too: an announced length past it ends
// the download before any body request, whatever its size.
TEST(LengthQuery, LengthPastTheSizeLimitEndsTheDownloadBeforeTheBody) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("limit");
    const char* faults[] = {"/fault/headlength/65537", "/fault/headlength/9223372036854775807"};
    int index = 0;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        CStringW target;
        target.Format(L"%slimit-%d.bin", folder.GetString(), ++index);
        const std::string record = UniqueName("limit");
        const std::string path = "/fault/record/" + record + fault + "/http/small-64k.bin";
        RecordingCallback callback;
        DCurlDownloader downloader;
        downloader.LimitFileSize(65536);
        int transferCode = kUntouchedTransferCode;
        EXPECT_EQ(DCurlDownloader::kFileTooLarge,
                  downloader.Download(UrlOn(TestServerPort(), path.c_str()), target, transferCode, &callback));
        EXPECT_EQ(1, RecordCount(record)) << "a body was asked for";
        EXPECT_EQ(0, callback.sectionCalls);
        EXPECT_TRUE(NothingLeftAt(target));
    }
}
