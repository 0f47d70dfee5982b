// What a download is given: URLs of other protocols, empty arguments, and
// local paths whose folders are missing or cannot be made.
#include <gtest/gtest.h>

#include "download_probe.h"
#include "http_peers.h"

using namespace httptest;

// The refusal shows up as a failed length request, with libcurl's own code passed on, and no file
// may remain at the target.
TEST(DownloadArguments, OnlyHttpAddressesAreFetched) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("protocols");
    const std::string ftpUrl = "ftp://127.0.0.1:" + std::to_string(TestServerPort()) + "/http/small-64k.bin";
    // Upper-case FILE is listed too, because URL schemes are compared without regard to case.
    const CStringW urls[] = {
        L"file:///C:/windows/win.ini",
        L"FILE:///T:/http/MD5SUMS",
        CStringW(ftpUrl.c_str()),
        L"dict://127.0.0.1/d:x",
    };
    for (const CStringW& url : urls) {
        SCOPED_TRACE(CW2A(url).operator const char*());
        const CStringW target = folder + L"copy.bin";
        const Outcome outcome = Fetch(url, target);
        EXPECT_EQ(DCurlDownloader::kLengthRequestFailed, outcome.result);
        EXPECT_EQ(1, outcome.transferCode) << "libcurl's unsupported-protocol";
        EXPECT_TRUE(NothingLeftAt(target));
    }
}

// The transfer code starts at a marker value and must still hold it afterwards, which shows that a
// refused call does not write to it.
TEST(DownloadArguments, EmptyUrlOrPathIsRefusedBeforeAnyRequest) {
    const CStringW target = FreshScratchFolder("empty") + L"file.bin";
    // The rows hold plain pointers into target's buffer, so target must outlive them and stay
    // unchanged.
    const struct {
        const wchar_t* url;
        const wchar_t* path;
    } cases[] = {
        {L"", target},
        {nullptr, target},
        {L"http://127.0.0.1:1/x", L""},
        {L"http://127.0.0.1:1/x", nullptr},
    };
    for (const auto& c : cases) {
        DCurlDownloader downloader;
        int transferCode = kUntouchedTransferCode;
        EXPECT_EQ(DCurlDownloader::kSetupFailed, downloader.Download(c.url, c.path, transferCode, nullptr));
        EXPECT_EQ(kUntouchedTransferCode, transferCode);
    }
    EXPECT_TRUE(NothingLeftAt(target));
}

// Three missing levels, a, b and c, have to be made in turn, so creating just the last folder
// would not be enough.
TEST(DownloadArguments, MissingFoldersOfThePathAreMade) {
    REQUIRE_HTTP_PEERS();
    const CStringW target = FreshScratchFolder("folders") + L"a\\b\\c\\small-64k.bin";
    const Outcome outcome = Fetch(UrlOn(NginxPort(), "/http/small-64k.bin"), target);
    EXPECT_EQ(0, outcome.result);
    EXPECT_TRUE(MatchesManifest(target, "small-64k.bin"));
}

// Uses a URL that downloads well in the test above, so the failure comes from the local path
// alone. The marker left in the transfer code tells this case from a failed transfer.
TEST(DownloadArguments, FolderThatCannotBeMadeGives90) {
    REQUIRE_HTTP_PEERS();
    const CStringW folder = FreshScratchFolder("blocked");
    // A file stands where a folder of the path would have to be.
    ASSERT_TRUE(WriteFileBytes(folder + L"taken", "a file"));
    const CStringW target = folder + L"taken\\sub\\small-64k.bin";
    const Outcome outcome = Fetch(UrlOn(NginxPort(), "/http/small-64k.bin"), target);
    EXPECT_EQ(DCurlDownloader::kFileNotCreated, outcome.result);
    EXPECT_EQ(kUntouchedTransferCode, outcome.transferCode) << "no body request was made";
    EXPECT_FALSE(FileExists(folder + L"taken\\sub"));
}
