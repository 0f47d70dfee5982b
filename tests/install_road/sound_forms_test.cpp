// The install road where it can go wrong: a catalogue with nothing to
// offer, an image the machine cannot take, a download that fails or does
// not verify, a question open while the image comes, no data drive but the
// system's partition, a boot preparation that fails or is refused, and the
// restart put off.
#include <gtest/gtest.h>

#include <functional>

#include "../engine_spine/fake_drive_facts.h"
#include "../http/http_peers.h"
#include "core_wrap.h"
#include "engine_events.h"
#include "event_hub.h"
#include "path_provider.h"
#include "road_bed.h"
#include "road_steps.h"
#include "seams/drive_facts.h"
#include "testbed.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_rules.h"
#include "vl_message_box.h"

using namespace roadtest;

namespace {

class RoadFaults : public RoadBed {
protected:
    // Start, and wait for the end of the check; answers the action text.
    std::string StartAndCheck(UiAgent& a, HWND& main, HWND& check) {
        main = a.WaitForHost(HOST_MAIN);
        if (!main) return std::string();
        a.Click(main, 30001);
        check = a.WaitForHost(HOST_CHECK);
        EXPECT_TRUE(WaitForCheckEnd(a, main, check));
        return TextOf(a, main, kActionButton);
    }
    // From the start to the reboot step with the one image of the catalogue.
    HWND ToRebootStep(UiAgent& a, HWND& main) {
        HWND check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        a.Click(main, kActionButton);
        if (!WaitForStep(a, VLInstallSysDlg::StepReboot, 90000)) return nullptr;
        return a.WaitForHost(HOST_REBOOT);
    }
    void Close(UiAgent& a, HWND main) {
        a.Click(main, 1000);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    }
    std::string DownloadPost() {
        const std::vector<std::string> posts = ReportPosts();
        return posts.size() == 2 ? posts[1] : std::string();
    }
    // A machine without a data drive, as a person meets it: the check says
    // what is missing and what to do, on the item that failed, and offers a
    // new check. The user then adds a partition (addPartition, on the
    // interface thread while the engine rests) and checks again: the
    // folders come, and the road goes on from there to the reboot step.
    void ExpectNoDataDriveUntilOneIsAdded(const std::function<void()>& addPartition) {
        EXPECT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());
        // What the start makes in the data folder, made by the check that
        // finds it.
        const CStringW readme = CStringW(L"D:\\Brenvox\\") + kVLReadmeName;
        ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
        DeleteFileW(readme);
        Run([&](UiAgent& a) {
            HWND main = a.WaitForHost(HOST_MAIN);
            ASSERT_TRUE(main);
            a.Click(main, 30001);
            HWND check = a.WaitForHost(HOST_CHECK);
            ASSERT_TRUE(check);
            ASSERT_TRUE(WaitForActionText(a, main, L"重新检测"));
            EXPECT_EQ("wrong", SkinOf(a, check, 3123011)) << "the hardware item";
            EXPECT_EQ("right", SkinOf(a, check, 3123021)) << "the system software item";
            EXPECT_EQ("empty_circle", SkinOf(a, check, 3123031)) << "the cloud, never asked, shown as failed";
            EXPECT_TRUE(a.Visible(check, 30016));
            EXPECT_EQ("需要本机硬盘上系统分区以外的NTFS或FAT分区，请准备好后点击“重新检测”！", TextOf(a, check, 30015));
            EXPECT_EQ("未连接", TextOf(a, main, 4007));
            EXPECT_FALSE(a.Visible(check, 30012));
            EXPECT_FALSE(a.Enabled(check, 30013));
            Shot(a, main, ::testing::UnitTest::GetInstance()->current_test_info()->name());
            EXPECT_FALSE(Exists(readme));

            ASSERT_TRUE(a.WaitUntil([] { return velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(0) != FALSE; }));
            a.RunOnUi(addPartition);
            a.Click(main, kActionButton);
            ASSERT_TRUE(WaitForActionText(a, main, L"下一步"));
            EXPECT_EQ("right", SkinOf(a, check, 3123011));
            EXPECT_EQ("right", SkinOf(a, check, 3123031));
            EXPECT_FALSE(a.Visible(check, 30016));
            EXPECT_TRUE(a.Visible(check, 30012));
            EXPECT_EQ("Win10 64位", TextOf(a, check, 30012));
            EXPECT_EQ("已连接", TextOf(a, main, 4007));
            EXPECT_EQ(CString(L"D:\\Brenvox"), VLPathProvider::GetInstance()->GetPath(PATH_ROOT));
            EXPECT_TRUE(Exists(readme));
            // The backup page shows the data folder's backup folder.
            const HWND backup = a.FindHost(kBackupPage);
            ASSERT_TRUE(backup);
            EXPECT_EQ("D:\\Brenvox\\DocBackup", TextOf(a, backup, 312414));
            EXPECT_EQ("D:\\Brenvox\\DocBackup", TextOf(a, backup, 312419));

            a.Click(main, kActionButton);
            EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot, 90000));
            EXPECT_TRUE(ImageVerified(a));
            Close(a, main);
        });
        EXPECT_TRUE(Exists(ImagePath(L"road.GHO")));
        EXPECT_EQ(0, Restarts());
    }
    // The end of a check that ends on this action text, the button enabled.
    bool WaitForActionText(UiAgent& a, HWND main, const wchar_t* text) {
        const CString wanted(text);
        const BOOL ended = a.WaitUntil(
            [&] {
                CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
                return button && !button->IsDisabled(TRUE) && button->GetInnerText() == wanted;
            },
            60000);
        EXPECT_TRUE(ended) << "the check did not end on " << Utf8(wanted) << "; the action button reads "
                           << TextOf(a, main, kActionButton);
        return ended != FALSE;
    }
    static const UINT kBackupPage = 3002;
};

std::vector<CatalogueImage> OneImage() { return {Image(301, "Win10 64位", "/install_road/road.GHO", "road.GHO", 1024, 0)}; }

// The files a prepared boot leaves on C:.
const wchar_t* const kPreparedBootFiles[] = {L"C:\\bcd.bk", L"C:\\tqdos.ima", L"C:\\tqgo.dat", L"C:\\tqldr",
                                             L"C:\\tqldr.mbr"};

// A question of the program opened while the image comes (the server
// holding the transfer halfway until then) and left open until the image
// has come and passed its check behind it.
class QuestionWhileTheImageComes : public RoadFaults {
protected:
    enum Question { kGiveUp, kClose };
    void SetUp() override {
        RoadFaults::SetUp();
        m_hold = NewHold("road-question");
        UseCatalogue({Image(901, "Win10 64位", (HoldPath(m_hold) + "/install_road/bad.GHO").c_str(), "bad.GHO", 1024, 0)});
    }
    void TearDown() override {
        m_events.Stop();
        RoadFaults::TearDown();
    }
    // Answers the download step's window, or null.
    HWND AskWhileTheImageVerifies(UiAgent& a, HWND& main, Question question) {
        HWND check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        m_events.Listen(a, {EVT_MD5_RESULT});
        CatchNextCountdown(a);
        a.Click(main, kActionButton);
        const HWND download = a.WaitForHost(HOST_DOWNLOAD);
        if (!download || !WaitForStep(a, VLInstallSysDlg::StepDownload) || !WaitForTransferAt(a, m_hold)) return nullptr;
        if (question == kGiveUp) {
            a.Click(download, 31257);
            EXPECT_NE(std::string::npos, std::string(CW2A(a.MessageBoxText(), CP_UTF8)).find("放弃当前下载"));
        } else {
            a.Click(main, 1000);
            EXPECT_EQ("确定要退出程序吗？", std::string(CW2A(a.MessageBoxText(), CP_UTF8)));
        }
        Release(m_hold);
        EXPECT_TRUE(a.WaitUntil([&] { return m_events.Count(EVT_MD5_RESULT) > 0; }, 60000)) << "no digest result came";
        EXPECT_EQ(1, MessageBoxesOpen(a));
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a)) << "the result went on behind the question";
        EXPECT_FALSE(RebootPrepared(a)) << "the boot was prepared behind the question";
        EXPECT_TRUE(BcdeditCalls().empty()) << "the boot was prepared behind the question";
        EXPECT_FALSE(Exists(L"C:\\tqgo.dat")) << "the boot was prepared behind the question";
        return download;
    }
    // A "no": the result goes on as if it had just come.
    void ExpectTheRebootStep(UiAgent& a, HWND main) {
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot));
        EXPECT_TRUE(ImageVerified(a));
        EXPECT_EQ("立即重启(60)", StoppedCountdownText(a, main));
        EXPECT_TRUE(RebootPrompt(a));
        EXPECT_TRUE(RebootPrepared(a));
    }
    std::string m_hold;
    HubEvents m_events;
};

class GiveUpQuestion : public QuestionWhileTheImageComes {};
class CloseQuestion : public QuestionWhileTheImageComes {};

}  // namespace

// An empty catalogue fails the configuration: the check offers a new check,
// nothing is downloaded, and the new check runs.
TEST_F(RoadFaults, EmptyCatalogueOffersANewCheckAndDownloadsNothing) {
    UseCatalogue({}, false);
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("重新检测", StartAndCheck(a, main, check));
        EXPECT_EQ("wrong", SkinOf(a, check, 3123031));
        EXPECT_TRUE(a.Visible(check, 30016));
        EXPECT_EQ("云服务器连接失败，请访问官网联系客服！", TextOf(a, check, 30015));
        EXPECT_FALSE(a.Visible(check, 30012));
        EXPECT_FALSE(a.Enabled(check, 30013));
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        Shot(a, main, "fault-empty-catalogue");

        a.Click(main, kActionButton);
        EXPECT_EQ(VLInstallSysDlg::StepCheck, CurrentStep(a));
        EXPECT_EQ("empty_circle", SkinOf(a, check, 3123031)) << "the view was not reset for the new check";
        EXPECT_TRUE(a.WaitUntil([&] { return SkinNow(check, 3123031) == "wrong"; }, 60000))
            << "the new check did not run";
        EXPECT_TRUE(WaitForText(a, main, kActionButton, L"重新检测"));
        EXPECT_FALSE(DownloadActive(a));
        EXPECT_NE(2, UiState(a));
        Close(a, main);
    });
    EXPECT_FALSE(Exists(L"D:\\Brenvox\\Ghost\\road.GHO"));
    EXPECT_EQ(0, Restarts());
}

// Nothing suits the machine: "下一步" opens the choice instead of a
// download of nothing, and the choice wants an image picked.
TEST_F(RoadFaults, NoSuitableImageLeadsToTheChoiceNotToADownload) {
    UseCatalogue({Image(401, "Win10 64位", "/install_road/road.GHO", "road.GHO", 0, 0),
                  Image(402, "Win11 64位", "/install_road/road.GHO", "road.GHO", 99999999, 0)});
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        EXPECT_FALSE(a.Visible(check, 30012));
        EXPECT_TRUE(a.Visible(check, 30016));
        EXPECT_EQ("未找到适合本机的推荐系统，请点击“更换系统”手动选择！", TextOf(a, check, 30015));
        EXPECT_TRUE(a.Enabled(check, 30013));

        a.Click(main, kActionButton);
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_FALSE(DownloadActive(a));
        EXPECT_EQ(2, RowCount(a, check));
        EXPECT_EQ("frame_uncheck", RowMarkSkin(a, check, 0));
        EXPECT_EQ("frame_uncheck", RowMarkSkin(a, check, 1));
        Shot(a, main, "fault-nothing-suits");

        a.Click(main, kActionButton);
        EXPECT_NE(std::string::npos, std::string(CW2A(a.MessageBoxText(), CP_UTF8)).find("请先在列表中选择"));
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_EQ(VLInstallSysDlg::StepSystemChoice, CurrentStep(a));

        ClickRow(a, check, 0);
        EXPECT_EQ(401, SelectedImageId(a));
        a.Click(main, kActionButton);
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        EXPECT_TRUE(a.WaitUntil([&] { return UiState(a) == 2; }));
        Close(a, main);
    });
}

// On a 32-bit machine the 64-bit image is passed over although it asks for
// more memory; the footer names the machine's bitness.
TEST_F(RoadFaults, SuggestionKeepsToTheMachinesBitness) {
    Machine machine;
    machine.is64 = false;
    UseMachine(machine);
    UseCatalogue({Image(501, "Win10 64位", "/install_road/road.GHO", "road.GHO", 2048, 0),
                  Image(502, "Win7 32位", "/install_road/road.GHO", "road.GHO", 1024, 1)});
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        EXPECT_EQ("Win7 32位", TextOf(a, check, 30012));
        EXPECT_EQ(502, SelectedImageId(a));
        EXPECT_NE(std::string::npos, TextOf(a, main, 4003).find("32位")) << TextOf(a, main, 4003);
        Shot(a, main, "fault-32-bit-machine");
        Close(a, main);
    });
}

// An XP image on a newer system asks first; only a confirmation goes on.
TEST_F(RoadFaults, XpImageOnANewerSystemAsksFirst) {
    UseCatalogue({Image(801, "WinXP SP3", "/install_road/road.GHO", "road.GHO", 256, 1)});
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        a.Click(main, kActionButton);
        EXPECT_EQ("您的硬盘模式可能不被XP系统支持，\n可能出现7B错误蓝屏，是否继续？",
                  std::string(CW2A(a.MessageBoxText(), CP_UTF8)));
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_EQ(VLInstallSysDlg::StepCheck, CurrentStep(a));
        EXPECT_FALSE(DownloadActive(a));
        a.Click(main, kActionButton);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        Close(a, main);
    });
}

// A 404: the retry question; no returns to the choice with the action
// button on.
TEST_F(RoadFaults, MissingImageEndsInTheRetryQuestion) {
    UseCatalogue({Image(601, "Win10 64位", "/install_road/missing.GHO", "road.GHO", 1024, 0)});
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        a.Click(main, kActionButton);
        EXPECT_EQ("下载失败\n是否重新下载？", std::string(CW2A(a.MessageBoxText(30000), CP_UTF8)));
        Shot(a, main, "fault-retry-question");
        if (const HWND box = a.FindHost(HOST_MESSAGE_BOX)) Shot(a, box, "fault-retry-question-box");
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        EXPECT_FALSE(DownloadActive(a));
        Close(a, main);
    });
    const std::string post = DownloadPost();
    const size_t at = post.find("\"result\":\"");
    ASSERT_NE(std::string::npos, at) << post;
    const int result = atoi(post.c_str() + at + 10);
    EXPECT_GE(result, 86) << post;
    EXPECT_LE(result, 92) << post;
}

// A digest that does not match: the question; a retry starts a new transfer
// (once the last worker has ended) and ends in the question again.
TEST_F(RoadFaults, WrongDigestAsksAndRetriesWithANewTransfer) {
    const std::string record = httptest::UniqueName("road-bad");
    CatalogueImage image = Image(701, "Win10 64位", "", "bad.GHO", 1024, 0);
    image.path = "/fault/record/" + record + "/install_road/bad.GHO";
    image.md5 = "00000000000000000000000000000000";
    UseCatalogue({image});
    Run([&](UiAgent& a) {
        HWND main = nullptr, check = nullptr;
        EXPECT_EQ("下一步", StartAndCheck(a, main, check));
        a.Click(main, kActionButton);
        EXPECT_EQ("下载失败\n是否重新下载？", std::string(CW2A(a.MessageBoxText(60000), CP_UTF8)));
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        // The second transfer, and its own question.
        EXPECT_EQ("下载失败\n是否重新下载？", std::string(CW2A(a.MessageBoxText(60000), CP_UTF8)));
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        EXPECT_FALSE(ImageVerified(a));
        Close(a, main);
    });
    int transfers = 0;
    for (int i = 1; i <= httptest::RecordCount(record); ++i)
        if (httptest::RecordHead(record, i).compare(0, 4, "GET ") == 0) ++transfers;
    EXPECT_GE(transfers, 2) << "the retry did not download again";
    EXPECT_FALSE(Exists(ImagePath(L"bad.GHO"))) << "an image that does not verify stays under its name";
    EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
    EXPECT_NE(std::string::npos, DownloadPost().find("\"result\":\"16\"")) << DownloadPost();
}

// bcdedit refuses the entry: the step says so, no countdown, the action
// button stays off, leaving the step shows no balloon, and closing restarts
// nothing.
TEST_F(RoadFaults, FailedBootPreparationArmsNothing) {
    BcdeditSettings("reply /create 1 The entry {11111111-2222-3333-4444-555555555555} was not created. Access is "
                    "denied.\r\n");
    UseCatalogue(OneImage());
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        const HWND reboot = ToRebootStep(a, main);
        ASSERT_TRUE(reboot);
        EXPECT_TRUE(a.WaitUntil([&] { return UiAgent::ElementOf(reboot, 31264)->IsVisible(TRUE); }));
        EXPECT_FALSE(a.Visible(reboot, 31262));
        EXPECT_FALSE(a.Visible(reboot, 31261));
        EXPECT_EQ("重装准备失败，请重新启动本程序后再试！", TextOf(a, reboot, 31264));
        EXPECT_FALSE(a.Visible(reboot, 31265));
        // What the failed showing posted the main window has taken once it
        // takes a marker posted now.
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_FALSE(CountdownArmed(a, main));
        EXPECT_EQ(std::string::npos, TextOf(a, main, kActionButton).find("立即重启"));
        EXPECT_FALSE(a.Enabled(main, kActionButton));
        EXPECT_FALSE(RebootPrompt(a));
        Shot(a, main, "fault-boot-preparation");
        const size_t calls = BcdeditCalls().size();

        // Leaving the step: no word of a reinstall at the next start.
        a.Click(main, 2002);
        EXPECT_FALSE(RebootPrompt(a));
        EXPECT_EQ(std::string::npos, TextOf(a, main, kActionButton).find("立即重启"));
        a.Click(main, 2001);
        EXPECT_EQ(VLInstallSysDlg::StepReboot, CurrentStep(a));
        EXPECT_EQ(calls, BcdeditCalls().size()) << "prepared again";
        a.RunOnUi([] { VLInstallSysDlg::PeekInstance()->DoAction(); });
        EXPECT_EQ(0, Restarts());
        // Nor does a person's click on the action button.
        a.Click(main, kActionButton);
        EXPECT_EQ(0, Restarts());
        EXPECT_TRUE(IsWindow(main));
        EXPECT_EQ(0, MessageBoxesOpen(a));
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
    EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
}

// Restart later: the program ends without a restart and leaves the
// prepared boot in place, so the next restart reinstalls.
TEST_F(RoadFaults, RestartLaterKeepsThePreparedBoot) {
    UseCatalogue(OneImage());
    const UINT code = Run([&](UiAgent& a) {
        HWND main = a.WaitForHost(HOST_MAIN);
        ASSERT_TRUE(main);
        CatchNextCountdown(a);
        const HWND reboot = ToRebootStep(a, main);
        ASSERT_TRUE(reboot);
        EXPECT_EQ("立即重启(60)", StoppedCountdownText(a, main));
        a.Click(reboot, 31261);
        WaitForMainEnd(a);
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(0, Restarts());
    EXPECT_TRUE(Exists(L"C:\\tqgo.dat"));
    EXPECT_TRUE(Exists(L"C:\\tqldr"));
    const std::string store = BcdeditStore();
    EXPECT_NE(std::string::npos, store.find("RerOra Rorudura")) << store;
    const std::string post = DownloadPost();
    EXPECT_NE(std::string::npos, post.find("\"rebootNow\":\"0\"")) << post;
    EXPECT_NE(std::string::npos, post.find("\"end\":\"1\"")) << post;
}

// A "yes" to the give-up question gives the download up even when the
// image verified while the question was open: the choice, nothing written
// for the boot, no countdown.
TEST_F(GiveUpQuestion, YesAfterTheImageVerifiedLeadsToTheChoiceWithNothingPrepared) {
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(AskWhileTheImageVerifies(a, main, kGiveUp));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        EXPECT_FALSE(DownloadActive(a));
        EXPECT_FALSE(RebootPrompt(a));
        EXPECT_EQ(std::string::npos, TextOf(a, main, kActionButton).find("立即重启"));
        EXPECT_FALSE(CountdownArmed(a, main));
        Shot(a, main, "give-up-after-verified");
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    EXPECT_TRUE(BcdeditCalls().empty());
    EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
    EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
}

// A "no" goes on as if the result had just come: the reboot step, the
// boot prepared and the countdown.
TEST_F(GiveUpQuestion, NoAfterTheImageVerifiedGoesOnToTheRebootStep) {
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(AskWhileTheImageVerifies(a, main, kGiveUp));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        ExpectTheRebootStep(a, main);
        Close(a, main);
    });
    EXPECT_TRUE(Exists(L"C:\\tqgo.dat"));
    EXPECT_NE(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
}

// The user closes the window while the image comes: "确定" ends the
// program, and the image that verified behind the question prepares
// nothing: no boot files, no boot entry, no countdown, no restart.
TEST_F(CloseQuestion, YesAfterTheImageVerifiedEndsTheProgramWithNothingPrepared) {
    const UINT code = Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(AskWhileTheImageVerifies(a, main, kClose));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        WaitForMainEnd(a);
        // The pages outlive the window until the test's end.
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a)) << "the reboot step came after the answer";
        EXPECT_FALSE(ImageVerified(a)) << "the held result went on after the answer";
        EXPECT_FALSE(RebootPrepared(a));
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(0, Restarts());
    EXPECT_TRUE(BcdeditCalls().empty());
    for (const wchar_t* file : kPreparedBootFiles) EXPECT_FALSE(Exists(file)) << CW2A(file).operator const char*();
    EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
}

// "取消" keeps the program: what came behind the question goes on, to the
// reboot step, the boot prepared and the countdown.
TEST_F(CloseQuestion, NoAfterTheImageVerifiedGoesOnToTheRebootStep) {
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(AskWhileTheImageVerifies(a, main, kClose));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        ExpectTheRebootStep(a, main);
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    for (const wchar_t* file : kPreparedBootFiles) EXPECT_TRUE(Exists(file)) << CW2A(file).operator const char*();
    EXPECT_NE(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
}

// The only fixed drive besides the system's is C:'s own partition under
// another letter (what a subst drive, or a folder of C: made a drive,
// gives): the program is as on a machine whose only fixed drive is the
// system's, until D: is made a partition of its own.
TEST_F(RoadFaults, SecondLetterOfTheSystemsPartitionIsNoDataDrive) {
    Machine machine;
    machine.dataOnSystemPartition = true;
    UseMachine(machine);
    UseCatalogue(OneImage());
    ExpectNoDataDriveUntilOneIsAdded([&] { UseMachine(Machine()); });
}

TEST_F(RoadFaults, MachineWithOnlyTheSystemDriveHasNoDataDrive) {
    struct OneFixedDrive : FakeDriveFacts {
        OneFixedDrive() {
            Add(L'C', FixedDrive(50ull << 30));
            SetDriveFacts(this);
        }
        ~OneFixedDrive() override { SetDriveFacts(nullptr); }
    } drives;
    UseCatalogue(OneImage());
    // The test bed's drives: D: besides C:.
    ExpectNoDataDriveUntilOneIsAdded([] { SetDriveFacts(nullptr); });
}

// The data drive was chosen while D: was a drive of its own; by the check
// it has become C:'s partition under another letter (a subst made while
// the program runs). The imaging would lay the image over itself and the
// user's backup: the reboot step refuses, says why and what to do, and
// prepares and arms nothing.
TEST_F(RoadFaults, ImageOnTheSystemsPartitionIsRefusedAtTheRebootStep) {
    ASSERT_EQ(CString(L"D:\\Brenvox"), VLPathProvider::GetInstance()->GetPath(PATH_ROOT));
    Machine machine;
    machine.dataOnSystemPartition = true;
    UseMachine(machine);
    UseCatalogue(OneImage());
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        const HWND reboot = ToRebootStep(a, main);
        ASSERT_TRUE(reboot);
        EXPECT_TRUE(a.WaitUntil([&] { return UiAgent::ElementOf(reboot, 31264)->IsVisible(TRUE); }));
        EXPECT_EQ("镜像与系统在同一分区，无法重装。", TextOf(a, reboot, 31264));
        EXPECT_TRUE(a.Visible(reboot, 31265));
        EXPECT_EQ("请在其他分区留出空间后，重新启动本程序。", TextOf(a, reboot, 31265));
        EXPECT_FALSE(a.Visible(reboot, 31262));
        EXPECT_FALSE(a.Visible(reboot, 31261));
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_FALSE(CountdownArmed(a, main));
        EXPECT_EQ(std::string::npos, TextOf(a, main, kActionButton).find("立即重启"));
        EXPECT_FALSE(a.Enabled(main, kActionButton));
        EXPECT_FALSE(RebootPrompt(a));
        EXPECT_FALSE(RebootPrepared(a));
        Shot(a, main, "fault-image-on-system-partition");
        a.Click(main, kActionButton);
        EXPECT_EQ(0, Restarts());
        Close(a, main);
    });
    EXPECT_TRUE(Exists(ImagePath(L"road.GHO"))) << "the image stays for another try";
    EXPECT_EQ(0, Restarts());
    EXPECT_TRUE(BcdeditCalls().empty());
    for (const wchar_t* file : kPreparedBootFiles) EXPECT_FALSE(Exists(file)) << CW2A(file).operator const char*();
}

// Windows refuses the restart: the window stays on the reboot step and says
// so, the boot stays prepared, and the action button can ask again.
TEST_F(RoadFaults, RefusedRestartKeepsTheWindowAndThePreparedBoot) {
    RefuseRestarts();
    UseCatalogue(OneImage());
    Run([&](UiAgent& a) {
        HWND main = a.WaitForHost(HOST_MAIN);
        ASSERT_TRUE(main);
        CatchNextCountdown(a);
        ASSERT_TRUE(ToRebootStep(a, main));
        ASSERT_EQ("立即重启(60)", StoppedCountdownText(a, main));
        a.Click(main, kActionButton);
        EXPECT_EQ("系统重启失败，重装已准备就绪。\n请重试，或手动重启电脑。",
                  std::string(CW2A(a.MessageBoxText(), CP_UTF8)));
        // Off the screen while the statistics went out, back for the refusal.
        EXPECT_TRUE(IsWindowVisible(main)) << "the refused restart left the window off the screen";
        EXPECT_EQ(2u, ReportPosts().size()) << "the statistics were not out when the restart was refused";
        if (const HWND box = a.FindHost(HOST_MESSAGE_BOX)) Shot(a, box, "fault-restart-refused-box");
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_EQ(1, Restarts());
        EXPECT_EQ(VLInstallSysDlg::StepReboot, CurrentStep(a));
        EXPECT_TRUE(IsWindow(main));
        EXPECT_FALSE(CountdownArmed(a, main));
        EXPECT_EQ("立即重启", TextOf(a, main, kActionButton));
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        Shot(a, main, "fault-restart-refused");

        // Asked again, and refused again.
        a.Click(main, kActionButton);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        EXPECT_EQ(2, Restarts());
        Close(a, main);
        WaitForMainEnd(a);
    });
    EXPECT_TRUE(Exists(L"C:\\tqgo.dat"));
    EXPECT_NE(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
    EXPECT_EQ(2u, ReportPosts().size()) << "the statistics went more than once";
}
