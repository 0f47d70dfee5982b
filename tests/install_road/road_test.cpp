// The install road through the real windows, against the real engine and
// the project's test server, on a described machine with the stand-in
// bcdedit: start, the staged check, the suggestion, a choice from the list,
// a slow download paused, resumed and given up, the suggested image
// downloaded and verified, the boot prepared on C:, the countdown and the
// restart.
#include <gtest/gtest.h>

#include "../http/http_peers.h"
#include "config/embedded_resources.h"
#include "road_bed.h"
#include "road_steps.h"
#include "vl_install_sys_dlg.h"
#include "vl_message_box.h"

using namespace roadtest;

namespace {

const int kSuggested = 201;
const int kSlow = 202;
const int kTooBig = 203;

std::vector<CatalogueImage> RoadCatalogue() {
    return {
        Image(kSuggested, "Win10 64位", "/install_road/road.GHO", "road.GHO", 1024, 0),
        Image(kSlow, "Win7 32位", "/fault/slow/400000/install_road/slow.GHO", "slow.GHO", 512, 1),
        Image(kTooBig, "Win11 64位", "/install_road/road.GHO", "road.GHO", 99999999, 0),
    };
}

std::string ResourceBytes(const wchar_t* type, UINT id) {
    std::vector<BYTE> bytes;
    ReadModuleResource(nullptr, type, id, bytes);
    return std::string(bytes.begin(), bytes.end());
}

class InstallRoad : public RoadBed {};

}  // namespace

TEST_F(InstallRoad, FromStartToTheCountdownAndTheRestart) {
    UseCatalogue(RoadCatalogue());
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
        const int slowRow = RowOfImage(a, check, kSlow);
        ASSERT_GT(slowRow, 0);
        ClickRow(a, check, slowRow);
        EXPECT_EQ(kSlow, SelectedImageId(a));
        EXPECT_EQ("frame_check", RowMarkSkin(a, check, slowRow));
        EXPECT_EQ("frame_uncheck", RowMarkSkin(a, check, 0));
        Shot(a, main, "2-list");
        // Another tab and back: the list again, from the suggestion.
        a.Click(main, 2002);
        a.Click(main, 2001);
        EXPECT_EQ(VLInstallSysDlg::StepSystemChoice, CurrentStep(a));
        EXPECT_EQ(kSuggested, SelectedImageId(a));
        EXPECT_EQ("frame_check", RowMarkSkin(a, check, 0));
        ClickRow(a, check, RowOfImage(a, check, kSlow));
        EXPECT_EQ(kSlow, SelectedImageId(a));

        // The slow image: the figures move, pause holds them, resume goes on.
        a.Click(main, kActionButton);
        const HWND download = a.WaitForHost(HOST_DOWNLOAD);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        EXPECT_EQ("Win7 32位", TextOf(a, download, 31251));
        EXPECT_EQ("8.00 MB", TextOf(a, download, 31252));
        const std::string firstDone = WaitForOtherText(a, download, 31254, "0.00 B");
        WaitForOtherText(a, download, 31254, firstDone);
        WaitForOtherText(a, download, 31255, "0 %");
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

        a.Click(download, 31258);
        EXPECT_EQ("继续下载", TextOf(a, download, 31258));
        EXPECT_EQ("continue", SkinOf(a, download, 31259));
        Sleep(1500);
        const std::string held = TextOf(a, download, 31254);
        Sleep(1500);
        EXPECT_EQ(held, TextOf(a, download, 31254)) << "a paused download kept moving";
        a.Click(download, 31258);
        EXPECT_EQ("暂停下载", TextOf(a, download, 31258));
        EXPECT_EQ("pause", SkinOf(a, download, 31259));
        WaitForOtherText(a, download, 31254, held);

        // Given up: back to the choice, no retry question.
        a.Click(download, 31257);
        EXPECT_NE(std::string::npos, std::string(CW2A(a.MessageBoxText(), CP_UTF8)).find("放弃当前下载"));
        ASSERT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepSystemChoice));
        // The stop's failure (14) comes after the stop: wait for both.
        EXPECT_TRUE(a.WaitUntil([&] { return !UiAgent::ElementOf(main, kActionButton)->IsDisabled(TRUE); }));
        Sleep(1000);
        EXPECT_EQ(0, MessageBoxesOpen(a)) << "the stop asked for a retry";
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        EXPECT_FALSE(Exists(ImagePath(L"slow.GHO")));
        // The choice starts from the suggestion again.
        EXPECT_EQ(kSuggested, SelectedImageId(a));
        EXPECT_EQ(kSuggested, RowImageId(a, check, 0));

        // The suggested image, verified, and the boot prepared.
        a.Click(main, kActionButton);
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepDownload));
        ASSERT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot, 120000));
        const HWND reboot = a.WaitForHost(HOST_REBOOT);
        EXPECT_TRUE(ImageVerified(a));
        EXPECT_TRUE(a.Visible(install, 3126));
        EXPECT_EQ("step3", SkinOf(a, install, 31221));
        Shot(a, main, "4-verified");
        ASSERT_TRUE(WaitForText(a, main, kActionButton, L"立即重启(60)"));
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

        // One tick of the countdown, ours alone: its own one-second timer
        // has ticked meanwhile on a loaded machine, and would again.
        a.RunOnUi([&] { KillTimer(main, 100); });
        const std::string left = TextOf(a, main, kActionButton);
        const size_t open = left.find('(');
        ASSERT_NE(std::string::npos, open) << left;
        const int seconds = atoi(left.c_str() + open + 1);
        EXPECT_GT(seconds, 1) << left;
        a.PostTimer(main, 100);
        EXPECT_EQ("立即重启(" + std::to_string(seconds - 1) + ")", TextOf(a, main, kActionButton));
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
        Sleep(1500);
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
