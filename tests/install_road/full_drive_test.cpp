// The install road on a machine whose only data drive is small: the test
// bed's E: (a file system of its own, tools/lib/session.sh), filled for
// real, is the data drive (D: is taken away behind the drive-facts seam).
// An image the drive cannot hold is refused before any byte, with how much
// is needed and how much is free; a drive that fills during the download
// is named as the cause, and once room is freed the next click resumes the
// download and the image verifies.
#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>

#include "../http/http_peers.h"
#include "path_provider.h"
#include "road_bed.h"
#include "road_steps.h"
#include "small_drive.h"
#include "testbed.h"
#include "vl_install_sys_dlg.h"
#include "vl_message_box.h"

using namespace roadtest;

namespace {

const LONGLONG kImageSize = 6291456;  // road.GHO
const wchar_t kGhost[] = L"E:\\Brenvox\\Ghost";
const wchar_t kFiller[] = L"E:\\filler.bin";

// A figure as a person reads it on the page: two decimals and the unit.
std::string Megabytes(LONGLONG bytes) {
    char text[32];
    snprintf(text, sizeof(text), "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// The files of the image folder, by name.
std::vector<std::string> GhostFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(CStringW(kGhost) + L"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(std::string(CW2A(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class FullDataDrive : public RoadBed {
protected:
    void SetUp() override {
        RoadBed::SetUp();
        if (HasFatalFailure()) return;
        const std::string missing = testbed::SmallDriveMissing();
        ASSERT_TRUE(missing.empty()) << missing;
        ASSERT_TRUE(testbed::EmptySmallDrive());
        m_drives.reset(new testbed::SmallDataDriveFacts());
        VLPathProvider::ReleaseInstance();
        ASSERT_EQ(CString(L"E:\\Brenvox"), VLPathProvider::GetInstance()->GetPath(PATH_ROOT))
            << "the small drive is not the data drive";
    }
    void TearDown() override {
        RoadBed::TearDown();
        m_drives.reset();
        EXPECT_TRUE(testbed::EmptySmallDrive());
    }
    // Start and the check, at whose end the program has put its copy and
    // its read-me into the data folder.
    HWND StartAndCheck(UiAgent& a) {
        const HWND main = a.WaitForHost(HOST_MAIN);
        if (!main) return nullptr;
        a.Click(main, 30001);
        const HWND check = a.WaitForHost(HOST_CHECK);
        EXPECT_TRUE(WaitForCheckEnd(a, main, check));
        EXPECT_EQ("下一步", TextOf(a, main, kActionButton));
        return main;
    }
    // The box's answer leads back to the choice, the action button usable.
    void ExpectTheChoiceAgain(UiAgent& a, HWND main) {
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        EXPECT_FALSE(DownloadActive(a));
    }
    void ShotWithBox(UiAgent& a, HWND main, const char* name) {
        Shot(a, main, name);
        if (const HWND box = a.FindHost(HOST_MESSAGE_BOX)) Shot(a, box, (std::string(name) + "-box").c_str());
    }
    static std::string Utf8Of(const CString& text) { return std::string(CW2A(text, CP_UTF8)); }

    std::unique_ptr<testbed::SmallDataDriveFacts> m_drives;
};

}  // namespace

// 6 MB of image, 2 MB free: the download step says so at once and asks
// nothing of the server; with the room freed, the next click downloads.
TEST_F(FullDataDrive, ImageLargerThanTheDriveIsRefusedBeforeAnyByteUntilThereIsRoom) {
    const std::string record = httptest::UniqueName("road-room");
    CatalogueImage image = Image(311, "Win10 64位", "", "road.GHO", 1024, 0);
    image.path = "/fault/record/" + record + "/install_road/road.GHO";
    UseCatalogue({image});
    Run([&](UiAgent& a) {
        const HWND main = StartAndCheck(a);
        ASSERT_TRUE(main);
        ASSERT_TRUE(testbed::FillSmallDrive(kFiller, 2 << 20));
        a.Click(main, kActionButton);
        EXPECT_EQ("E: 盘空间不足，请清理后重试。\n需要 6.00 MB，可用 2.00 MB。", Utf8Of(a.MessageBoxText(30000)));
        ShotWithBox(a, main, "full-drive-refused");
        EXPECT_EQ(0, httptest::RecordCount(record)) << "the server was asked for the image";
        EXPECT_TRUE(GhostFiles().empty()) << "something was written to the image folder";
        ExpectTheChoiceAgain(a, main);

        ASSERT_TRUE(DeleteFileW(kFiller));
        a.Click(main, kActionButton);
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot, 90000));
        EXPECT_TRUE(ImageVerified(a));
        a.Click(main, 1000);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    });
    EXPECT_EQ(ManifestMd5("road.GHO"), httptest::FileMd5(CStringW(kGhost) + L"\\road.GHO"));
    EXPECT_EQ(std::vector<std::string>{"road.GHO"}, GhostFiles());
}

// The drive fills while the image comes (the server holds the body after
// 2 MB while something else takes the room): the step names the full
// drive, with what is still missing, instead of the retry question. The
// part stays; with room, the next click goes on from it and the image
// verifies.
TEST_F(FullDataDrive, DriveThatFillsDuringTheDownloadIsNamedAndTheNextClickResumes) {
    const std::string record = httptest::UniqueName("road-full");
    const std::string hold = NewHold("road-full");
    CatalogueImage image = Image(312, "Win10 64位", "", "road.GHO", 1024, 0);
    image.path = "/fault/record/" + record + HoldPath(hold) + "/fault/holdat/2097152/install_road/road.GHO";
    UseCatalogue({image});
    LONGLONG kept = 0;
    Run([&](UiAgent& a) {
        const HWND main = StartAndCheck(a);
        ASSERT_TRUE(main);
        a.Click(main, kActionButton);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        ASSERT_TRUE(WaitForTransferAt(a, hold));
        // The bytes before the hold are on the drive before anything else
        // takes the room.
        const CStringW part = CStringW(kGhost) + L"\\" + CStringW(ManifestMd5("road.GHO").c_str()) + L".tmp.part";
        ASSERT_TRUE(a.WaitUntil([&] { return httptest::FileSize(part) == 2 << 20; }));
        ASSERT_TRUE(testbed::FillSmallDrive(kFiller, 1 << 20));
        Release(hold);
        const std::string text = Utf8Of(a.MessageBoxText(60000));
        EXPECT_EQ(1u, GhostFiles().size()) << "the part was not kept, or more than the part";
        kept = httptest::FileSize(part);
        EXPECT_GT(kept, 2 << 20);
        EXPECT_LT(kept, kImageSize);
        EXPECT_EQ("E: 盘已满，清理后可继续下载。\n还需 " + Megabytes(kImageSize - kept) + "，可用 0.00 B。", text);
        ShotWithBox(a, main, "full-drive-filled");
        ExpectTheChoiceAgain(a, main);

        ASSERT_TRUE(DeleteFileW(kFiller));
        a.Click(main, kActionButton);
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot, 90000));
        EXPECT_TRUE(ImageVerified(a));
        a.Click(main, 1000);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    });
    std::string resumed;
    int gets = 0;
    for (int i = 1; i <= httptest::RecordCount(record); ++i) {
        const std::string head = httptest::RecordHead(record, i);
        if (head.compare(0, 4, "GET ") != 0) continue;
        ++gets;
        resumed = head;
    }
    EXPECT_EQ(2, gets) << "one transfer until the drive was full, one that resumed";
    EXPECT_NE(std::string::npos, resumed.find("Range: bytes=" + std::to_string(kept) + "-")) << resumed;
    EXPECT_EQ(ManifestMd5("road.GHO"), httptest::FileMd5(CStringW(kGhost) + L"\\road.GHO"));
    EXPECT_EQ(std::vector<std::string>{"road.GHO"}, GhostFiles());
}
