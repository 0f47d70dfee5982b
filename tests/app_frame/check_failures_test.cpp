// The check step after an engine start that did not go well, as a person
// meets it: the main window over module doubles, the start button, the
// check's animation on its real timers, the action button. A module of the
// program's own that could not be initialised, or an inspection that could
// not read the machine, never reads as a passed check.
#include "main_window_fixture.h"

#include <string>

#include "vxwin/controls/vx_image_wnd.h"
#include "../engine_spine/fake_drive_facts.h"
#include "core_wrap.h"
#include "path_provider.h"
#include "testbed.h"
#include "vl_check_env_dlg.h"

namespace {

const UINT kStartButton = 30001, kActionButton = 4001, kCloseButton = 1000;
const UINT kHardwareMark = 3123011, kSoftwareMark = 3123021, kServiceMark = 3123031;
const UINT kErrorLine = 30016, kErrorText = 30015, kSuggestion = 30012;

std::string SkinNow(HWND host, UINT id) {
    CVxWindow* element = UiAgent::ElementOf(host, id);
    if (element && element->IsClass(CVxImageWnd::StaticTagName()))
        return static_cast<CVxImageWnd*>(element)->GetSkinName().GetString();
    return std::string();
}

std::string Utf8(const CString& text) { return std::string(CW2A(text, CP_UTF8)); }

velmarch::SystemImageInfo SuitableImage() {
    velmarch::SystemImageInfo image;
    image.id = 7;
    image.title = L"Windows 7 旗舰版 64位";
    image.tinyTitle = L"Win7 64位";
    image.url = L"http://127.0.0.1:9/win7.GHO";
    image.minMemory = 1024;
    image.is32 = 0;
    return image;
}

// What the detector holds after a first run that failed early: the
// processor and memory were read, nothing after them (no partition style).
velmarch::SystemEnvInfo FactsOfAnInspectionThatFailedEarly() {
    velmarch::SystemEnvInfo facts;
    lstrcpynW(facts.memory.totalMB, L"4095.700", 200);
    return facts;
}

class CheckFailures : public MainWindowTest {
protected:
    // Waits for the end of the check's animation: its last mark turned and
    // the action button enabled again.
    bool WaitForCheckEnd(UiAgent& a, HWND check) {
        const BOOL ended = a.WaitUntil(
            [&] {
                CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
                return button && !button->IsDisabled(TRUE) && SkinNow(check, kServiceMark) != "empty_circle";
            },
            30000);
        EXPECT_TRUE(ended) << "the check did not end";
        return ended != FALSE;
    }
    std::string Skin(UiAgent& a, HWND host, UINT id) {
        std::string skin;
        a.RunOnUi([&] { skin = SkinNow(host, id); });
        return skin;
    }
    std::string ErrorLine(UiAgent& a, HWND check) {
        return a.Visible(check, kErrorLine) ? Utf8(a.Text(check, kErrorText)) : std::string();
    }
};

}  // namespace

// Each module failure in turn, each found by a re-detect that tries the
// failed module again, and at last a re-detect that finds them all ready.
TEST_F(CheckFailures, AModuleThatFailedShowsAFailedCheckUntilARedetectFindsItReady) {
    modules.systemList.push_back(SuitableImage());
    struct Step {
        const char* name;
        BOOL backup, downloader, reboot;
        const char* softwareSkin;
        const char* line;
        const char* action;
        const wchar_t* shot;
    } steps[] = {
        {"backup module failed", FALSE, TRUE, TRUE, "wrong", "备份模块初始化失败，请重新检测或重启本程序后再试！",
         "重新检测", L"6-check-backup-module-failed"},
        {"image downloader failed", TRUE, FALSE, TRUE, "wrong", "下载模块初始化失败，请重新检测或重启本程序后再试！",
         "重新检测", L"7-check-downloader-failed"},
        {"boot preparation failed", TRUE, TRUE, FALSE, "wrong",
         "重装准备模块初始化失败，请重新检测或重启本程序后再试！", "重新检测", L"8-check-boot-preparation-failed"},
        {"every module ready", TRUE, TRUE, TRUE, "right", "", "下一步", NULL},
    };
    // The engine's first run starts with the window.
    modules.backupInit = steps[0].backup;
    modules.downloaderInit = steps[0].downloader;
    modules.rebootInit = steps[0].reboot;
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        HWND check = a.WaitForHost(VLCheckEnvDlg::kLayoutId);
        ASSERT_TRUE(check);
        for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
            const Step& s = steps[i];
            SCOPED_TRACE(s.name);
            if (i > 0) {
                modules.backupInit = s.backup;
                modules.downloaderInit = s.downloader;
                modules.rebootInit = s.reboot;
                ASSERT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(10000));
                ASSERT_STREQ(L"重新检测", a.Text(main, kActionButton).GetString());
                const int tried = modules.CountOf("BackupInit");
                a.Click(main, kActionButton);
                ASSERT_TRUE(a.WaitUntil([&] { return modules.CountOf("BackupInit") > tried; }))
                    << "the re-detect did not try the failed module again";
            }
            ASSERT_TRUE(WaitForCheckEnd(a, check));
            EXPECT_EQ("right", Skin(a, check, kHardwareMark));
            EXPECT_EQ(s.softwareSkin, Skin(a, check, kSoftwareMark));
            EXPECT_EQ(s.line, ErrorLine(a, check));
            EXPECT_EQ(s.action, Utf8(a.Text(main, kActionButton)));
            EXPECT_EQ(*s.line == 0, a.Visible(check, kSuggestion) != FALSE) << "the suggestion of a check that failed";
            if (s.shot) apptest::SaveShot(a, main, s.shot);
        }
        EXPECT_EQ(0, modules.CountOf("DownloaderStartDownload"));
    });
}

// An inspection that failed before it read the disk's partition style: the
// check tells the inspection failed, not that the disk is GPT.
TEST_F(CheckFailures, AFailedInspectionIsToldAsSuch) {
    modules.envInit = FALSE;
    modules.facts = FactsOfAnInspectionThatFailedEarly();
    modules.systemList.push_back(SuitableImage());
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        HWND check = a.WaitForHost(VLCheckEnvDlg::kLayoutId);
        ASSERT_TRUE(check);
        ASSERT_TRUE(WaitForCheckEnd(a, check));
        EXPECT_EQ("wrong", Skin(a, check, kHardwareMark));
        EXPECT_EQ("本机硬件信息检测失败，请点击“重新检测”再试！", ErrorLine(a, check));
        EXPECT_EQ("重新检测", Utf8(a.Text(main, kActionButton)));
        EXPECT_FALSE(a.Visible(check, kSuggestion));
        apptest::SaveShot(a, main, L"9-check-inspection-failed");
    });
    EXPECT_EQ(0, modules.CountOf("DownloaderStartDownload"));
}

// The same start: the statistics the program sends at its end carry no
// disk type.
TEST_F(CheckFailures, AFailedInspectionReportsNoDiskType) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    modules.envInit = FALSE;
    modules.facts = FactsOfAnInspectionThatFailedEarly();
    const UINT code = Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        HWND check = a.WaitForHost(VLCheckEnvDlg::kLayoutId);
        ASSERT_TRUE(check);
        ASSERT_TRUE(WaitForCheckEnd(a, check));
        EXPECT_STREQ(L"", PublicField(L"diskType").GetString());
        a.Click(main, kCloseButton);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
    });
    EXPECT_EQ(8u, code);
    ASSERT_EQ(2, Posts()) << "both tables, once";
    for (int n = 1; n <= 2; ++n) {
        const std::string post = DecodedPost(n);
        EXPECT_NE(std::string::npos, post.find("\"diskType\":\"\"")) << post;
        EXPECT_EQ(std::string::npos, post.find("\"diskType\":\"gpt\"")) << post;
        EXPECT_EQ(std::string::npos, post.find("\"diskType\":\"mbr\"")) << post;
    }
}

// No drive but the system's qualifies for the data folder (the other one is
// a USB disk): the line says what the drive choice takes. A partition that
// is just that, with less room than any image, is then enough for the
// re-check to pass: the choice asks for no amount of free space.
TEST_F(CheckFailures, TheNoDataDriveLineAsksForWhatTheDriveChoiceTakes) {
    const ULONGLONG GiB = 1ull << 30;
    FakeDrive usbDisk = FixedDrive(500 * GiB);
    usbDisk.busType = 7;
    struct Drives : FakeDriveFacts {
        ~Drives() override { SetDriveFacts(NULL); }
    } drives;
    drives.Add(L'C', FixedDrive(50 * GiB));
    drives.Add(L'D', usbDisk);
    SetDriveFacts(&drives);
    ASSERT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());
    ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
    modules.systemList.push_back(SuitableImage());
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        HWND check = a.WaitForHost(VLCheckEnvDlg::kLayoutId);
        ASSERT_TRUE(check);
        ASSERT_TRUE(a.WaitUntil(
            [&] {
                CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
                return button && !button->IsDisabled(TRUE) && button->GetInnerText() == L"重新检测";
            },
            30000));
        EXPECT_EQ("wrong", Skin(a, check, kHardwareMark));
        EXPECT_EQ("需要本机硬盘上系统分区以外的NTFS或FAT分区，请准备好后点击“重新检测”！", ErrorLine(a, check));
        apptest::SaveShot(a, main, L"10-check-no-data-drive");

        ASSERT_TRUE(a.WaitUntil([] { return velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(0) != FALSE; }));
        a.RunOnUi([&] { drives.Add(L'D', FixedDrive(GiB)); });
        a.Click(main, kActionButton);
        ASSERT_TRUE(WaitForCheckEnd(a, check));
        EXPECT_EQ("right", Skin(a, check, kHardwareMark));
        EXPECT_EQ("", ErrorLine(a, check));
        EXPECT_EQ("下一步", Utf8(a.Text(main, kActionButton)));
    });
    EXPECT_EQ(CString(L"D:\\Brenvox"), VLPathProvider::GetInstance()->GetPath(PATH_ROOT));
}
