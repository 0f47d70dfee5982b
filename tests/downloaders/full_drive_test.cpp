// The image downloader on a data drive without room for the image, over
// HTTP: the test bed's small drive (E:, a file system of its own) holds the
// image folder, filled for real. A download that cannot fit fetches
// nothing; one that fills the drive ends at once with that cause, keeps
// what it fetched, and goes on from there once there is room.
#include <gtest/gtest.h>

#include "../http/http_peers.h"
#include "download/curl_downloader.h"
#include "engine_events.h"
#include "image_download_harness.h"
#include "small_drive.h"
#include "testbed.h"

using velmarch::SystemImageInfo;
using velmarch::VLSystemDownloader;

namespace {

const char kImage[] = "random-3m.bin";
const LONGLONG kImageSize = 3145728;
const ULONGLONG kBlock = 4096;

ULONGLONG RoundedUp(ULONGLONG bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

// How many GET requests the record holds, and the Range header of the last.
int GetRequests(const std::string& record, std::string* lastRange = nullptr) {
    int gets = 0;
    for (int i = 1; i <= httptest::RecordCount(record); ++i) {
        const std::string head = httptest::RecordHead(record, i);
        if (head.compare(0, 4, "GET ") != 0) continue;
        ++gets;
        if (!lastRange) continue;
        const size_t at = head.find("Range: ");
        const size_t end = head.find_first_of("\r\n", at);
        *lastRange = at == std::string::npos ? std::string() : head.substr(at + 7, end - at - 7);
    }
    return gets;
}

}  // namespace

class FullDriveDownload : public ImageDownloadTest {
protected:
    void SetUp() override {
        ImageDownloadTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string missing = testbed::SmallDriveMissing();
        ASSERT_TRUE(missing.empty()) << missing;
        ASSERT_TRUE(testbed::EmptySmallDrive());
        m_folder = L"E:\\Ghost";
        ASSERT_TRUE(CreateDirectoryW(m_folder, nullptr));
        m_downloader->SetImageFolder(m_folder);
    }
    void TearDown() override {
        ImageDownloadTest::TearDown();
        EXPECT_TRUE(testbed::EmptySmallDrive());
    }
    CStringW HttpPart(const SystemImageInfo& image) const {
        CStringW name = image.md5;
        name.MakeLower();
        return m_folder + L"\\" + name + L".tmp.part";
    }

    const CStringW m_filler = L"E:\\filler.bin";
};

// The drive has less room than the image: nothing is asked of the server,
// nothing written, and the figures of the shortage are kept for the
// windows. Room freed, the next start fetches and verifies the image.
TEST_F(FullDriveDownload, ImageLargerThanTheRoomIsNotFetchedUntilThereIsRoom) {
    const std::string record = httptest::UniqueName("full-before");
    const SystemImageInfo image = Entry("/fault/record/" + record + "/http/" + kImage, kImage);
    const ULONGLONG room = 2 << 20;
    ASSERT_TRUE(testbed::FillSmallDrive(m_filler, room));

    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("FAILED(25)", m_events.Sequence());
    EXPECT_EQ(VLSystemDownloader::kNoRoom, m_downloader->LastCode());
    EXPECT_EQ(0, httptest::RecordCount(record)) << "the server was asked";
    EXPECT_TRUE(OtherFilesThan({}).empty()) << "something was written to the image folder";
    DownloadRoom shortage;
    ASSERT_TRUE(m_downloader->LastRoomShortage(shortage));
    EXPECT_EQ(kImageSize, shortage.neededBytes);
    EXPECT_EQ(room, shortage.freeBytes);
    EXPECT_EQ(0, shortage.keptBytes);
    EXPECT_EQ(m_folder, shortage.folder);

    ASSERT_TRUE(DeleteFileW(m_filler));
    m_events.Clear();
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_FALSE(m_downloader->LastRoomShortage(shortage)) << "a shortage of the download before";
    EXPECT_EQ(HostDigest(kImage), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(OtherFilesThan({L"random-3m.bin"}).empty());
}

// The drive fills while the image comes (the server holds the body after
// 1 MiB while something else takes the room): the transfer ends at once,
// with the full drive as its cause, and keeps the bytes it wrote. With room
// for what is still missing (not for the whole image), the next start
// counts the kept part, resumes it where it stopped and verifies the image.
TEST_F(FullDriveDownload, TransferThatFillsTheDriveKeepsItsPartAndResumesIt) {
    const std::string record = httptest::UniqueName("full-during");
    httptest::HeldTransfer hold("full-during");
    const SystemImageInfo image =
        Entry("/fault/record/" + record + hold.Fault(1 << 20) + "/http/" + kImage, kImage);
    ASSERT_TRUE(m_downloader->Start(image));
    ASSERT_TRUE(hold.WaitUntilHeld(30000)) << "the transfer never came to the hold";
    // The bytes before the hold are on the drive before anything else
    // takes the room.
    const CStringW part = HttpPart(image);
    ASSERT_TRUE(httptest::WaitUntil([&] { return httptest::FileSize(part) == 1 << 20; }, 30000));
    ASSERT_TRUE(testbed::FillSmallDrive(m_filler, 512 << 10));
    ASSERT_TRUE(hold.Release());
    WaitForEnd();

    EXPECT_EQ("P FAILED(94)", m_events.Sequence());
    EXPECT_EQ(DCurlDownloader::kDiskFull, m_downloader->LastCode());
    EXPECT_EQ(1, GetRequests(record)) << "a full drive was tried again";
    const LONGLONG kept = httptest::FileSize(part);
    EXPECT_GT(kept, 1 << 20) << "the part was not kept";
    EXPECT_LT(kept, kImageSize);
    EXPECT_EQ(ServedBytes(kImage).substr(0, static_cast<size_t>(kept)),
              std::string(testbed::ReadFileBytes(part).GetString(), testbed::ReadFileBytes(part).GetLength()))
        << "the part is not the image's beginning";
    EXPECT_TRUE(OtherFilesThan({part.Mid(m_folder.GetLength() + 1)}).empty());
    DownloadRoom shortage;
    ASSERT_TRUE(m_downloader->LastRoomShortage(shortage));
    EXPECT_EQ(kept, shortage.keptBytes);
    EXPECT_EQ(kImageSize - kept, shortage.neededBytes);
    EXPECT_LT(shortage.freeBytes, kBlock);

    // Room for the rest only.
    ASSERT_TRUE(DeleteFileW(m_filler));
    const ULONGLONG room = RoundedUp(static_cast<ULONGLONG>(kImageSize - kept));
    ASSERT_LT(room, static_cast<ULONGLONG>(kImageSize));
    ASSERT_TRUE(testbed::FillSmallDrive(m_filler, room));
    m_events.Clear();
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    std::string range;
    EXPECT_EQ(2, GetRequests(record, &range));
    EXPECT_EQ("bytes=" + std::to_string(kept) + "-", range) << "the kept part was not resumed";
    EXPECT_EQ(HostDigest(kImage), httptest::FileMd5(ImagePath(L"random-3m.bin")));
    EXPECT_TRUE(OtherFilesThan({L"random-3m.bin"}).empty()) << "the part stayed beside the image";
}
