// The install road through the real windows, against the real engine and
// the project's test server, on a described machine with the stand-in
// bcdedit: start, the staged check, the suggestion, a choice from the list,
// its download given up, the suggested image paused, resumed, downloaded
// and verified, the boot prepared on C:, the countdown and the restart. The
// server holds each transfer halfway until the test lets it go, so every
// step is taken while the transfer is where the test expects it.
#include <gtest/gtest.h>

#include "../http/http_peers.h"
#include "config/embedded_resources.h"
#include "engine_events.h"
#include "moved_clock.h"
#include "road_bed.h"
#include "road_steps.h"
#include "vl_install_sys_dlg.h"
#include "vl_message_box.h"

using namespace roadtest;

namespace {

const int kSuggested = 201;
const int kChosen = 202;
const int kTooBig = 203;

std::string ResourceBytes(const wchar_t* type, UINT id) {
    std::vector<BYTE> bytes;
    ReadModuleResource(nullptr, type, id, bytes);
    return std::string(bytes.begin(), bytes.end());
}

class InstallRoad : public RoadBed {
protected:
    void SetUp() override {
        RoadBed::SetUp();
        m_chosenHold = NewHold("road-chosen");
        m_suggestedHold = NewHold("road-suggested");
        UseCatalogue({
            Image(kSuggested, "Win10 64位", (HoldPath(m_suggestedHold) + "/install_road/road.GHO").c_str(), "road.GHO",
                  1024, 0),
            Image(kChosen, "Win7 32位", (HoldPath(m_chosenHold) + "/install_road/slow.GHO").c_str(), "slow.GHO", 512, 1),
            Image(kTooBig, "Win11 64位", "/install_road/road.GHO", "road.GHO", 99999999, 0),
        });
    }
    void TearDown() override {
        m_events.Stop();
        RoadBed::TearDown();
    }
    std::string m_chosenHold;
    std::string m_suggestedHold;
    HubEvents m_events;
};

}  // namespace

TEST_F(InstallRoad, FromStartToTheCountdownAndTheRestart) {
    // The countdown's second passes when the test says.
    MovedClock clock;
    const UINT code = Run([&](UiAgent& a) {
        const HWND main = a.WaitForHost(HOST_MAIN);
        const HWND install = a.WaitForHost(HOST_INSTALL);
        ASSERT_TRUE(main && install);
        // Made at start-up, the steps have done nothing yet.
        EXPECT_FALSE(a.Visible(install, 3125));
        EXPECT_FALSE(a.Visible(install, 3126));
        EXPECT_FALSE(DownloadActive(a));
        EXPECT_EQ(0, UiState(a));
        EXPECT_TRUE(BcdeditCalls().empty());
        EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
        Shot(a, main, "0-start");

        a.Click(main, 30001);
        const HWND check = a.WaitForHost(HOST_CHECK);
        ASSERT_TRUE(check);
        EXPECT_TRUE(a.Visible(install, 3123));
        // The three items turn one after another.
        ASSERT_TRUE(a.WaitUntil([&] { return SkinNow(check, 3123011) != "empty_circle"; }));
        EXPECT_EQ("right", SkinOf(a, check, 3123011));
        EXPECT_EQ("empty_circle", SkinOf(a, check, 3123031)) << "the last item turned with the first";
        ASSERT_TRUE(WaitForCheckEnd(a, main, check));
        EXPECT_EQ("下一步", TextOf(a, main, kActionButton));
        EXPECT_EQ("right", SkinOf(a, check, 3123021));
        EXPECT_EQ("right", SkinOf(a, check, 3123031));
        EXPECT_FALSE(a.Visible(check, 30016)) << TextOf(a, check, 30015);
        // The image that suits a 64-bit machine with this memory.
        EXPECT_TRUE(a.Visible(check, 30012));
        EXPECT_EQ("Win10 64位", TextOf(a, check, 30012));
        EXPECT_EQ(kSuggested, SelectedImageId(a));
        EXPECT_NE(std::string::npos, TextOf(a, main, 4003).find("64位")) << TextOf(a, main, 4003);
        EXPECT_EQ(1, UiState(a));
        Shot(a, main, "1-check");

        // The choice: every image, the suggested one first and checked.
        EXPECT_TRUE(a.Enabled(check, 30013));
        a.Click(check, 30013);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        EXPECT_EQ(3, RowCount(a, check));
        EXPECT_EQ(kSuggested, RowImageId(a, check, 0));
        EXPECT_EQ("frame_check", RowMarkSkin(a, check, 0));
        const int chosenRow = RowOfImage(a, check, kChosen);
        ASSERT_GT(chosenRow, 0);
        ClickRow(a, check, chosenRow);
        EXPECT_EQ(kChosen, SelectedImageId(a));
        EXPECT_EQ("frame_check", RowMarkSkin(a, check, chosenRow));
        EXPECT_EQ("frame_uncheck", RowMarkSkin(a, check, 0));
        Shot(a, main, "2-list");
        // Another tab and back: the list again, from the suggestion.
        a.Click(main, 2002);
        a.Click(main, 2001);
        EXPECT_EQ(VLInstallSysDlg::StepSystemChoice, CurrentStep(a));
        EXPECT_EQ(kSuggested, SelectedImageId(a));
        EXPECT_EQ("frame_check", RowMarkSkin(a, check, 0));
        ClickRow(a, check, RowOfImage(a, check, kChosen));
        EXPECT_EQ(kChosen, SelectedImageId(a));

        // The chosen image: the figures move up to where the server holds
        // the transfer.
        m_events.Listen(a, {EVT_DOWNLOAD_FAILED, EVT_DOWNLOAD_DONE});
        CatchNextCountdown(a);
        a.Click(main, kActionButton);
        const HWND download = a.WaitForHost(HOST_DOWNLOAD);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        EXPECT_EQ("Win7 32位", TextOf(a, download, 31251));
        EXPECT_EQ("8.00 MB", TextOf(a, download, 31252));
        WaitForOtherText(a, download, 31254, "0.00 B");
        ASSERT_TRUE(WaitForTransferAt(a, m_chosenHold));
        EXPECT_TRUE(WaitForText(a, download, 31254, L"4.00 MB"));
        EXPECT_TRUE(WaitForText(a, download, 31255, L"50 %"));
        EXPECT_EQ("正在下载文件：", TextOf(a, download, 31262));
        EXPECT_EQ("D:\\Brenvox\\Ghost\\slow.GHO", TextOf(a, download, 31263));
        EXPECT_FALSE(a.Enabled(main, kActionButton)) << "the action button is off while downloading";
        EXPECT_EQ(2, UiState(a));
        Shot(a, main, "3-download");
        // The action of the download step leads nowhere without a verified image.
        a.RunOnUi([] { VLInstallSysDlg::PeekInstance()->DoAction(); });
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a));
        // Nor does a person's click on its button.
        a.Click(main, kActionButton);
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a));
        EXPECT_EQ(0, MessageBoxesOpen(a));

        // Given up there: back to the choice, no retry question.
        a.Click(download, 31257);
        EXPECT_NE(std::string::npos, std::string(CW2A(a.MessageBoxText(), CP_UTF8)).find("放弃当前下载"));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        // The stop's failure (14) comes after the stop. The listener hears
        // it after the step, so once it has, the step has handled it; a
        // retry question would have opened first.
        EXPECT_TRUE(a.WaitUntil([&] { return m_events.Count(EVT_DOWNLOAD_FAILED) > 0 || VLMessageBox::OpenCount() > 0; }))
            << "the stop's failure never came";
        EXPECT_EQ(0, MessageBoxesOpen(a)) << "the stop asked for a retry";
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        EXPECT_FALSE(Exists(ImagePath(L"slow.GHO")));
        // The choice starts from the suggestion again.
        EXPECT_EQ(kSuggested, SelectedImageId(a));
        EXPECT_EQ(kSuggested, RowImageId(a, check, 0));

        // The suggested image, paused where the server holds it: it stands
        // still once the rest is on offer, and resumed it goes on.
        a.Click(main, kActionButton);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        ASSERT_TRUE(WaitForTransferAt(a, m_suggestedHold));
        EXPECT_TRUE(WaitForText(a, download, 31254, L"3.00 MB"));
        a.Click(download, 31258);
        EXPECT_EQ("继续下载", TextOf(a, download, 31258));
        EXPECT_EQ("continue", SkinOf(a, download, 31259));
        Release(m_suggestedHold);
        // The rest is on offer now: the server hands the released file out
        // whole. Then whatever the engine raised is handled (the events go
        // through the window's queue ahead of the marker) and looked at.
        std::string whole;
        EXPECT_TRUE(httptest::HttpGetBody(m_port, HoldPath(m_suggestedHold) + "/install_road/road.GHO", whole));
        EXPECT_EQ(ServedSize("road.GHO"), static_cast<LONGLONG>(whole.size()));
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_EQ("3.00 MB", TextOf(a, download, 31254)) << "a paused download kept moving";
        EXPECT_EQ(0, m_events.Count(EVT_DOWNLOAD_DONE)) << "a paused download ended";
        a.Click(download, 31258);
        EXPECT_EQ("暂停下载", TextOf(a, download, 31258));
        EXPECT_EQ("pause", SkinOf(a, download, 31259));

        // Verified, and the boot prepared.
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot, 60000));
        EXPECT_EQ(1, m_events.Count(EVT_DOWNLOAD_DONE));
        const HWND reboot = a.WaitForHost(HOST_REBOOT);
        EXPECT_TRUE(ImageVerified(a));
        EXPECT_TRUE(a.Visible(install, 3126));
        EXPECT_EQ("step3", SkinOf(a, install, 31221));
        // The countdown's own timer was taken away in the turn that armed
        // it: no tick can come between; the picture then shows the same.
        EXPECT_EQ("立即重启(60)", StoppedCountdownText(a, main));
        Shot(a, main, "4-verified");
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        EXPECT_TRUE(RebootPrompt(a));
        EXPECT_TRUE(a.Visible(reboot, 31262));
        EXPECT_FALSE(a.Visible(reboot, 31264));

        EXPECT_EQ(ManifestMd5("road.GHO"), httptest::FileMd5(ImagePath(L"road.GHO")));
        EXPECT_EQ(ResourceBytes(L"BAT", 105), ReadFile(L"C:\\tqldr"));
        EXPECT_EQ(ResourceBytes(L"IMA", 104), ReadFile(L"C:\\tqdos.ima"));
        EXPECT_EQ(ResourceBytes(L"MBR", 102), ReadFile(L"C:\\tqldr.mbr"));
        EXPECT_EQ("ghost.exe -noide -nousb -clone,mode=pload,src=\"2:1\\Brenvox\\Ghost\\road.GHO:1\",dst=\"1:1\" "
                  "-fro -crcignore -sure -fx",
                  ReadFile(L"C:\\tqgo.dat"));
        const std::string store = BcdeditStore();
        EXPECT_NE(std::string::npos, store.find("RerOra Rorudura")) << store;
        const size_t defaultAt = store.find("default ");
        ASSERT_NE(std::string::npos, defaultAt) << store;
        const std::string id = store.substr(defaultAt + 8, store.find_first_of("\r\n", defaultAt) - defaultAt - 8);
        EXPECT_NE(std::string::npos, store.find("entry " + id + "\t")) << store;
        EXPECT_NE(std::string::npos, store.find(id + "\tbootsector\tRerOra Rorudura")) << store;

        // One tick of the countdown a second on, ours alone: its own timer
        // was stopped.
        clock.Move(1000);
        a.PostTimer(main, 100);
        EXPECT_EQ("立即重启(59)", TextOf(a, main, kActionButton));
        Shot(a, main, "5-countdown");

        // The way to the backup page stops the countdown for good; coming
        // back prepares nothing again.
        const size_t calls = BcdeditCalls().size();
        a.Click(reboot, 31263);
        EXPECT_TRUE(a.Visible(main, 3002));
        EXPECT_EQ("立即重启", TextOf(a, main, kActionButton));
        a.Click(main, 2001);
        EXPECT_EQ(VLInstallSysDlg::StepReboot, CurrentStep(a));
        EXPECT_TRUE(a.Visible(install, 3126));
        // A countdown started again comes with a message the showing posts:
        // once the main window has taken what was posted, look.
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_FALSE(CountdownArmed(a, main)) << "the countdown came back";
        EXPECT_EQ("立即重启", TextOf(a, main, kActionButton)) << "the countdown came back";
        EXPECT_EQ(calls, BcdeditCalls().size()) << "the boot was prepared again";
        EXPECT_EQ(0, Restarts());
        a.Click(main, kActionButton);
        WaitForMainEnd(a);
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(1, Restarts());
    const std::vector<std::string> posts = ReportPosts();
    ASSERT_EQ(2u, posts.size());
    const std::string& download = posts[1];
    EXPECT_NE(std::string::npos, download.find("\"tablename\":\"vrkm_sysDownload\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"rebootNow\":\"1\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"downloadSys\":\"Win10 64位 专业版\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"suggestSys\":\"Win10 64位 专业版\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"start\":\"1\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"result\":\"0\"")) << download;
    EXPECT_NE(std::string::npos, download.find("\"end\":\"1\"")) << download;
    EXPECT_NE(std::string::npos, posts[0].find("\"clickDownload\":\"1\"")) << posts[0];
}
