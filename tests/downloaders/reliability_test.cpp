// Transfers that the server cuts at random points and the downloader
// resumes: every one must end in the served bytes under the image's name,
// and at no moment may a partial or wrong file bear that name.
#include <gtest/gtest.h>

#include <random>

#include "../http/http_peers.h"
#include "engine_events.h"
#include "image_download_harness.h"

namespace {

const char kFile[] = "step-1536000.bin";  // two requests: the cut one and its resumption
const LONGLONG kFileSize = 1536000;

// Two halves of the run, so that each stays far inside the test time limit.
class ReliabilityRun : public ImageDownloadTest, public ::testing::WithParamInterface<unsigned> {};

}  // namespace

TEST_P(ReliabilityRun, CutTransfersResumeToTheServedBytes) {
    const int kTransfers = 25;
    std::mt19937 random(GetParam());
    std::uniform_int_distribution<LONGLONG> cutPoint(1, kFileSize - 1);
    const CStringW image = ImagePath(L"step-1536000.bin");
    volatile LONG wrongNameSeen = 0;
    m_events.hook = [&](const LoggedEvent& event) {
        // Until the digest matched, nothing may stand under the image's name.
        if (event.id != EVT_MD5_RESULT && httptest::FileExists(image)) InterlockedExchange(&wrongNameSeen, 1);
    };

    for (int i = 0; i < kTransfers; ++i) {
        const LONGLONG cut = cutPoint(random);
        SCOPED_TRACE(testing::Message() << "transfer " << i << ", cut after " << cut << " bytes (seed "
                                        << GetParam() << ")");
        ASSERT_TRUE(DeleteFileW(image) || GetLastError() == ERROR_FILE_NOT_FOUND);
        m_events.Clear();
        char path[96];
        snprintf(path, sizeof(path), "/fault/plainclose/%lld/http/%s", cut, kFile);
        ASSERT_TRUE(m_downloader->Start(Entry(path, kFile)));
        WaitForEnd();

        EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
        EXPECT_EQ(0, wrongNameSeen);
        EXPECT_EQ(kFileSize, httptest::FileSize(image));
        EXPECT_EQ(HostDigest(kFile), httptest::FileMd5(image));
        EXPECT_TRUE(OtherFilesThan({L"step-1536000.bin"}).empty());
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, ReliabilityRun, ::testing::Values(20240611u, 77u));
