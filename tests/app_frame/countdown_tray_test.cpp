// The restart countdown, the tray icon and what the UI state does to the
// window.
#include "main_window_fixture.h"

#include "core_wrap.h"
#include "moved_clock.h"
#include "vl_ui_state.h"

namespace {

const UINT kActionButton = 4001;

void SetUIState(UiAgent& a, int state) {
    a.RunOnUi([&] { VLUIState::GetInstance()->SetState(state); });
}

// The countdown's own timer, taken away in the turn that arms it.
void TakeTheTimer(HWND main) { KillTimer(main, VLMainDlg::kCountdownTimer); }

// The reboot step's first showing as the step makes it, in one turn of the
// interface thread: its ask recorded in the window, then its message; the
// window has the boot prepared (the doubles', on the engine's worker) and
// starts the countdown in the turn that takes the preparation's end. The
// engine's first run has ended first: a preparation refuses while it runs.
// With takeTimer, the countdown's own timer is taken away in that turn,
// before any tick of it can come: the test's posted ticks are then the only
// ones. FALSE when no countdown started.
BOOL StartCountdownAsTheRebootStep(UiAgent& a, VLMainDlg* window, BOOL takeTimer) {
    EXPECT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(30000));
    if (takeTimer) VLMainDlg::SetCountdownObserver(&TakeTheTimer);
    a.RunOnUi([&] {
        window->AskForTheRebootStep();
        SendMessageW(window->m_hWnd, WM_VL_SET_ACTION_STATE, 0, ACTION_FROM_REBOOT);
    });
    const BOOL started = a.WaitUntil([&] { return window->IsCountdownRunning() != FALSE; });
    VLMainDlg::SetCountdownObserver(NULL);
    return started;
}

BOOL StartCountdownOnTheTestsTicks(UiAgent& a, VLMainDlg* window) { return StartCountdownAsTheRebootStep(a, window, TRUE); }

// The seconds the action button shows ("立即重启(57)"); -1 for any other text.
int SecondsShown(HWND main) {
    CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
    if (!button) return -1;
    const CString text = button->GetInnerText();
    const CString prefix = L"立即重启(";
    if (text.Left(prefix.GetLength()) != prefix || text.Right(1) != L")") return -1;
    return _wtoi(text.Mid(prefix.GetLength()));
}

}  // namespace

// The countdown counts by the clock: a minute of it passes through the
// clock's seam, and the last second reports, then restarts, once.
TEST_F(MainWindowTest, CountdownRunOutByTheClockReportsThenRestartsOnce) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    MovedClock clock;
    const UINT code = Run([&](UiAgent& a) {
        // The engine's first result disables the button: it comes first.
        WaitForInitResult(a);
        ASSERT_TRUE(StartCountdownOnTheTestsTicks(a, window));
        EXPECT_STREQ(L"立即重启(60)", a.Text(main, kActionButton).GetString());
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        clock.Move(1000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(59)", a.Text(main, kActionButton).GetString());
        clock.Move(58000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(1)", a.Text(main, kActionButton).GetString());
        EXPECT_EQ(0, apptest::Seams().restarts);
        clock.Move(1000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        // More ticks after the end change nothing.
        clock.Move(1000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(1, apptest::Seams().restarts);
    EXPECT_TRUE(apptest::Seams().reportedBeforeRestart) << "the report goes out before the restart";
    EXPECT_EQ(2, apptest::Seams().postsAtFirstRestart) << "the restart came before the statistics were out";
    EXPECT_EQ(2, Posts());
}

// The countdown's end with a statistics server that holds each post two
// seconds (within the restart's bound of three): the window leaves the
// screen at the end, and the restart is asked for only once both posts are
// answered.
TEST_F(MainWindowTest, CountdownEndLeavesTheScreenAtOnceAndRestartsOnceTheHeldReportIsOut) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    UseReportPath("/fault/stall/2");
    MovedClock clock;
    int postsWhenGone = -1;
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        ASSERT_TRUE(StartCountdownOnTheTestsTicks(a, window));
        clock.Move(59000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(1)", a.Text(main, kActionButton).GetString());
        EXPECT_TRUE(IsWindowVisible(main));
        // The last second, not waited for: its turn may hold the thread.
        clock.Move(1000);
        PostMessageW(main, WM_TIMER, VLMainDlg::kCountdownTimer, 0);
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main) || !IsWindowVisible(main); }));
        postsWhenGone = Posts();
    });
    EXPECT_EQ(8u, code);
    EXPECT_LT(postsWhenGone, 2) << "the window stayed until the statistics were out";
    EXPECT_EQ(1, apptest::Seams().restarts);
    EXPECT_EQ(2, apptest::Seams().postsAtFirstRestart) << "the restart was asked for before the statistics were out";
    EXPECT_EQ(2, Posts());
}

// Another program's ticks (any program can post the window a WM_TIMER)
// only have the button redrawn: sixty of them at once leave it on about
// the same second. The countdown's own timer still restarts at 0.
TEST_F(MainWindowTest, PostedTicksLeaveTheSecondAndTheRealTimerRestartsAtZero) {
    const UINT code = Run([&](UiAgent& a) {
        WaitForInitResult(a);
        ASSERT_TRUE(StartCountdownAsTheRebootStep(a, window, FALSE));
        for (int tick = 0; tick < VLMainDlg::kCountdownSeconds; ++tick) a.PostTimer(main, VLMainDlg::kCountdownTimer);
        a.PostAndWait(main, WM_NULL, 0, 0);
        int shown = -1;
        a.RunOnUi([&] { shown = SecondsShown(main); });
        EXPECT_GE(shown, VLMainDlg::kCountdownSeconds - 3) << "posted ticks counted as seconds";
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 90000)) << "the countdown did not run out";
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(1, apptest::Seams().restarts);
}

// The time a question holds the countdown is not counted: answered, the
// countdown goes on from the second it held at.
TEST_F(MainWindowTest, NoCountdownWhileAQuestionIsOpenAndOneEndAfterIt) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    MovedClock clock;
    const UINT code = Run([&](UiAgent& a) {
        // The engine's first result disables the button: it comes first.
        WaitForInitResult(a);
        ASSERT_TRUE(StartCountdownOnTheTestsTicks(a, window));
        clock.Move(58000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(2)", a.Text(main, kActionButton).GetString());
        a.Click(main, 1000);
        ASSERT_FALSE(a.MessageBoxText().IsEmpty());
        // The countdown would end twice over while the question is open.
        for (int tick = 0; tick < 5; ++tick) {
            clock.Move(1000);
            a.PostTimer(main, VLMainDlg::kCountdownTimer);
        }
        int left = -1;
        a.RunOnUi([&] { left = window->GetCountdown(); });
        EXPECT_EQ(2, left);
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(2)", a.Text(main, kActionButton).GetString()) << "the held time was counted";
        clock.Move(1000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_STREQ(L"立即重启(1)", a.Text(main, kActionButton).GetString());
        a.Click(main, 1000);
        ASSERT_FALSE(a.MessageBoxText().IsEmpty());
        clock.Move(5000);
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        // The window ended with the answer; a late tick does nothing more.
        a.PostTimer(main, VLMainDlg::kCountdownTimer);
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(0, apptest::Seams().restarts) << "closed, not restarted";
    EXPECT_EQ(2, Posts()) << "one report";
}

// The countdown on its own timer: a second at a time, and no restart while
// it runs.
TEST_F(MainWindowTest, CountdownGoesDownOnItsOwnTimer) {
    Run([&](UiAgent& a) {
        ASSERT_TRUE(StartCountdownAsTheRebootStep(a, window, FALSE));
        int shown = -1;
        EXPECT_TRUE(a.WaitUntil([&] {
            shown = SecondsShown(main);
            return shown > 0 && shown <= VLMainDlg::kCountdownSeconds - 3;
        }, 15000)) << "the button still shows " << shown;
        EXPECT_EQ(0, apptest::Seams().restarts);
        int left = -1, onButton = -2;
        a.RunOnUi([&] {
            left = window->GetCountdown();
            onButton = SecondsShown(main);
        });
        EXPECT_EQ(onButton, left);
    });
    EXPECT_EQ(0, apptest::Seams().restarts);
}

TEST_F(MainWindowTest, FinishRestartReportsFirstAndEndsOnce) {
    const UINT code = Run([&](UiAgent& a) {
        ASSERT_TRUE(StartCountdownOnTheTestsTicks(a, window));
        // The user's word on the reboot step, as its action button gives it.
        a.RunOnUi([&] { window->AskToFinish(TRUE); });
        PostMessageW(main, WM_VL_FINISH, 0, 0);
        a.PostAndWait(main, WM_VL_FINISH, 0, 0);
    });
    EXPECT_EQ(8u, code);
    EXPECT_EQ(1, apptest::Seams().restarts);
    EXPECT_TRUE(apptest::Seams().reportedBeforeRestart);
}

TEST_F(MainWindowTest, LeavingTheRebootPromptStopsTheCountdownForGood) {
    Run([&](UiAgent& a) {
        a.Click(main, 30001);
        ASSERT_TRUE(StartCountdownAsTheRebootStep(a, window, FALSE));
        SetUIState(a, VLUIState::RebootPrompt);
        a.Click(main, 2002);
        EXPECT_STREQ(L"立即重启", a.Text(main, kActionButton).GetString());
        BOOL timerWasThere = TRUE;
        a.RunOnUi([&] { timerWasThere = KillTimer(main, VLMainDlg::kCountdownTimer); });
        EXPECT_FALSE(timerWasThere) << "the countdown's timer is gone";
        a.Click(main, 2001);
        a.RunOnUi([&] { timerWasThere = KillTimer(main, VLMainDlg::kCountdownTimer); });
        EXPECT_FALSE(timerWasThere) << "and does not come back";
    });
}

TEST_F(MainWindowTest, MinimiseDuringADownloadGoesToTheTrayAndALeftClickBringsItBack) {
    Run([&](UiAgent& a) {
        a.Click(main, 30001);
        // Not downloading: an ordinary minimise.
        a.Click(main, 1001);
        EXPECT_TRUE(IsIconic(main));
        a.RunOnUi([&] { ShowWindow(main, SW_RESTORE); });

        SetUIState(a, VLUIState::Downloading);
        BOOL tray = FALSE;
        a.RunOnUi([&] { tray = window->HasTrayIcon(); });
        EXPECT_TRUE(tray) << "the balloon's icon";
        a.Click(main, 1001);
        EXPECT_FALSE(IsWindowVisible(main));

        a.PostAndWait(main, WM_VL_TRAYICON, VLMainDlg::kIconId, WM_RBUTTONDOWN);
        EXPECT_FALSE(IsWindowVisible(main)) << "the right button does nothing";
        LRESULT foreign = 0;
        a.RunOnUi([&] { foreign = SendMessageW(main, WM_VL_TRAYICON, VLMainDlg::kIconId + 1, WM_LBUTTONDOWN); });
        EXPECT_EQ(1, foreign);
        EXPECT_FALSE(IsWindowVisible(main));

        a.PostAndWait(main, WM_VL_TRAYICON, VLMainDlg::kIconId, WM_LBUTTONDOWN);
        EXPECT_TRUE(IsWindowVisible(main));
        a.RunOnUi([&] { tray = window->HasTrayIcon(); });
        EXPECT_FALSE(tray);
    });
}

TEST_F(MainWindowTest, DroppingTheTrayIconNeverLeavesTheWindowHidden) {
    Run([&](UiAgent& a) {
        a.Click(main, 30001);
        SetUIState(a, VLUIState::Downloading);
        a.Click(main, 1001);
        ASSERT_FALSE(IsWindowVisible(main));
        // The download failed and the system choice is shown again.
        SetUIState(a, VLUIState::Checking);
        EXPECT_TRUE(IsWindowVisible(main));
        BOOL tray = TRUE;
        a.RunOnUi([&] { tray = window->HasTrayIcon(); });
        EXPECT_FALSE(tray);
    });
}

TEST_F(MainWindowTest, RebootPromptBringsAHiddenWindowBackOnTheInstallPage) {
    Run([&](UiAgent& a) {
        a.Click(main, 30001);
        a.Click(main, 2003);
        SetUIState(a, VLUIState::Downloading);
        a.Click(main, 1001);
        ASSERT_FALSE(IsWindowVisible(main));
        SetUIState(a, VLUIState::RebootPrompt);
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_TRUE(a.Visible(main, 3001));
        BOOL tray = TRUE, prompt = FALSE;
        a.RunOnUi([&] {
            tray = window->HasTrayIcon();
            prompt = window->IsRebootPrompt();
        });
        EXPECT_FALSE(tray);
        EXPECT_TRUE(prompt);
    });
}
