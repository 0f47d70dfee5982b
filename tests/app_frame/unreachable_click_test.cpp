// The agent clicks only what a person could: its clicks are posted to the
// window, which would reach a window that is disabled behind a question,
// hidden in the tray, minimised or lying under another window, though the
// kit never asks. Each case tries the start button there, sees the click
// refused and the start page unchanged, then puts the window back within
// reach and sees the same click open the install tab.
#include <gtest/gtest-spi.h>

#include "main_window_fixture.h"
#include "vl_ui_state.h"

namespace {

const UINT kStartPage = 3000, kStartButton = 30001, kCloseButton = 1000, kMinimiseButton = 1001;
const UINT kInstallHost = 3001;

class UnreachableClick : public MainWindowTest {
protected:
    // The start button out of reach (put there by the script), the refusal
    // naming why, then within reach again (by the other script).
    void ExpectRefusedThenClicked(const UiAgent::Script& putOutOfReach, const char* why,
                                  const UiAgent::Script& bringBack) {
        Run([&](UiAgent& a) {
            putOutOfReach(a);
            EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(a.Click(main, kStartButton), why);
            EXPECT_TRUE(a.Visible(main, kStartPage)) << "the click reached the window";
            EXPECT_FALSE(a.Visible(main, kInstallHost));
            bringBack(a);
            a.Click(main, kStartButton);
            EXPECT_FALSE(a.Visible(main, kStartPage));
            EXPECT_TRUE(a.Visible(main, kInstallHost));
        });
    }
};

}  // namespace

TEST_F(UnreachableClick, BehindAnOpenMessageBox) {
    ExpectRefusedThenClicked(
        [&](UiAgent& a) {
            a.Click(main, kCloseButton);
            ASSERT_STREQ(L"确定要退出程序吗？", a.MessageBoxText().GetString());
        },
        "its window is disabled",
        [&](UiAgent& a) {
            EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
            EXPECT_TRUE(a.WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
        });
}

TEST_F(UnreachableClick, HiddenInTheTray) {
    ExpectRefusedThenClicked(
        [&](UiAgent& a) {
            a.RunOnUi([] { VLUIState::GetInstance()->SetState(VLUIState::Downloading); });
            a.Click(main, kMinimiseButton);
            ASSERT_FALSE(IsWindowVisible(main));
        },
        "its window is hidden",
        [&](UiAgent& a) {
            a.PostAndWait(main, WM_VL_TRAYICON, VLMainDlg::kIconId, WM_LBUTTONDOWN);
            EXPECT_TRUE(IsWindowVisible(main));
        });
}

TEST_F(UnreachableClick, Minimised) {
    ExpectRefusedThenClicked(
        [&](UiAgent& a) {
            a.Click(main, kMinimiseButton);
            ASSERT_TRUE(IsIconic(main));
        },
        "its window is minimised", [&](UiAgent& a) { a.RunOnUi([&] { ShowWindow(main, SW_RESTORE); }); });
}

TEST_F(UnreachableClick, UnderAnotherWindow) {
    HWND cover = NULL;
    ExpectRefusedThenClicked(
        [&](UiAgent& a) {
            const POINT centre = a.ScreenCentre(main, kStartButton);
            a.RunOnUi([&] {
                cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"cover",
                                        WS_POPUP | WS_VISIBLE | SS_NOTIFY,
                                        centre.x - 20, centre.y - 20, 40, 40, NULL, NULL, NULL, NULL);
            });
            ASSERT_TRUE(cover != NULL);
        },
        "another window lies on top there: class \"Static\" titled \"cover\"",
        [&](UiAgent& a) { a.RunOnUi([&] { DestroyWindow(cover); }); });
}
