// Another program on the desktop finds the program's windows (the main
// window, the pages, the event hub's message-only window, the lists'
// message windows) and sends them the program's and the kit's messages
// that carry pointers, with pointers of its choosing: records it planted
// in the program's memory and an address nothing is mapped at. Nothing
// is read, written or freed, and the program goes on and answers a
// person's click. The other program is the tests' forger
// (forger/forger.cpp); the program is this tree's brenvox.exe, or the
// main window run under the test agent in the test's own process, where
// what the forgeries could have changed can be looked at.
//
// The messages that carry only numbers (the action button's state, the
// end with or without the restart, the button's texts, the look at what
// waits), forged at the download step, with a question open over the
// reboot step and at the reboot step, prepare nothing and restart nothing:
// the window acts on what its own steps recorded.
//
// And another program that asks the main window to close (WM_SYSCOMMAND
// SC_CLOSE, sent and waited for) gets the close question, which a person
// answers with a click while that program still waits.
#include "main_window_fixture.h"

#include "core_wrap.h"
#include "event_hub.h"
#include "other_program.h"
#include "vl_install_sys_dlg.h"
#include "vl_reboot_dlg.h"

namespace {

const UINT kStartButton = 30001, kActionButton = 4001, kBackupTab = 2002, kBackupHost = 3002;
const UINT kSentinelEvent = 100;
// The text the forger plants for the action button and the tooltips.
const wchar_t kPlantedText[] = L"FORGED TEXT";
const POINT kCloseButtonCentre = {630, 20};
// The two-button box's OK: 172,92,224,117 in the body, below the 30-pixel header.
const POINT kQuestionOkCentre = {198, 134};

CStringW Decimal(unsigned long long value) {
    CStringW text;
    text.Format(L"%I64u", value);
    return text;
}

// Counts what the hub delivers for the ids it is registered for.
class CountingListener : public velmarch::EngineEventListener {
public:
    void OnEngineEvent(int eventId, const void*) override {
        if (eventId == EVT_INIT_RESULT) ++initResults;
        if (eventId == static_cast<int>(kSentinelEvent)) ++sentinels;
    }
    volatile LONG initResults = 0;
    volatile LONG sentinels = 0;
};

// Runs the forger against the process; a test failure when it does not end
// in time. Its exit code (0: done, nothing written into its slot).
DWORD Forge(DWORD processId, const wchar_t* kind) {
    const CStringW forger = apptest::TestTreeProgram(L"app_frame_forger.exe");
    EXPECT_FALSE(forger.IsEmpty()) << "no forger in the test tree";
    apptest::OtherProgram forging;
    CStringW arguments = L"forge " + Decimal(processId);
    if (kind) arguments += CStringW(L" ") + kind;
    if (!forging.Start(forger, arguments, true)) {
        ADD_FAILURE() << "the forger could not be started";
        return 99;
    }
    if (!forging.WaitForEnd(90000)) {
        ADD_FAILURE() << "the forger did not end within 90 s";
        return 99;
    }
    return forging.ExitCode();
}

}  // namespace

TEST(ForgedMessages, TheRunningProgramTakesNoPointerFromAnotherProgramAndStillAnswersAClick) {
    const CStringW program = apptest::TestTreeProgram(L"brenvox.exe");
    ASSERT_FALSE(program.IsEmpty());
    apptest::OtherProgram brenvox;
    ASSERT_TRUE(brenvox.Start(program, L""));
    HWND main = brenvox.WaitForWindow(VLMainDlg::kWindowClass, 60000);
    ASSERT_TRUE(main != NULL) << "the program's main window";

    EXPECT_EQ(0u, Forge(brenvox.ProcessId(), NULL)) << "the forger's run (see its lines above)";
    ASSERT_TRUE(brenvox.Running()) << "the program ended under the forgeries, exit code 0x" << std::hex
                                   << brenvox.ExitCode();
    ASSERT_TRUE(apptest::OtherProgram::Answers(main, 10000)) << "the program's window answers no more";
    EXPECT_TRUE(brenvox.FindWindowOfClass(VLMessageBox::kWindowClass) == NULL)
        << "a forged click of the close button was taken";

    // A person closes it: the close button asks, and OK ends the program.
    apptest::ClickInOtherProgram(main, kCloseButtonCentre);
    HWND box = brenvox.WaitForWindow(VLMessageBox::kWindowClass, 20000);
    ASSERT_TRUE(box != NULL) << "no question after the close button";
    apptest::ClickInOtherProgram(box, kQuestionOkCentre);
    ASSERT_TRUE(brenvox.WaitForEnd(30000)) << "the program did not end after OK";
    EXPECT_EQ(0u, brenvox.ExitCode());
}

TEST_F(MainWindowTest, ForgedMessagesFromAnotherProgramChangeNothingAndTheWindowGoesOn) {
    CountingListener counter;
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        WaitForInitResult(a);
        a.RunOnUi([&] {
            velmarch::EngineEventHub::GetInstance()->AddListener(EVT_INIT_RESULT, &counter);
            velmarch::EngineEventHub::GetInstance()->AddListener(kSentinelEvent, &counter);
        });

        for (const wchar_t* kind : {L"planted", L"unmapped"}) {
            SCOPED_TRACE(CW2A(kind, CP_UTF8).operator const char*());
            EXPECT_EQ(0u, Forge(GetCurrentProcessId(), kind)) << "the forger's run (see its lines above)";
            // What was posted is taken before the checks.
            a.PostAndWait(main, WM_NULL, 0, 0);
            EXPECT_EQ(0, counter.initResults) << "a forged engine event was delivered";
            // The check step's own word may come meanwhile; the forger's never.
            EXPECT_STRNE(kPlantedText, a.Text(main, kActionButton).GetString())
                << "a forged text reached the action button";
            int openBoxes = -1;
            a.RunOnUi([&] { openBoxes = VLMessageBox::OpenCount(); });
            EXPECT_EQ(0, openBoxes) << "a forged click of the close button was taken";
        }

        // The hub still delivers what the engine raises, once.
        const int code = 0;
        velmarch::EngineEventHub::GetInstance()->PostEvent(kSentinelEvent, &code, sizeof(code));
        EXPECT_TRUE(a.WaitUntil([&] { return counter.sentinels > 0; })) << "an event raised after the forgeries";
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_EQ(1, counter.sentinels);
        // And the window answers a click.
        a.Click(main, kBackupTab);
        EXPECT_TRUE(a.Visible(main, kBackupHost)) << "the backup tab after its click";
    });
    velmarch::EngineEventHub::GetInstance()->RemoveListener(&counter);
}

namespace {

struct RoadState {
    BOOL prepared;
    BOOL counting;
    BOOL finished;
    int step;
};

RoadState RoadStateOnUi(UiAgent& a, VLMainDlg* window) {
    RoadState state = {FALSE, FALSE, FALSE, -1};
    a.RunOnUi([&] {
        if (VLRebootDlg* reboot = VLRebootDlg::PeekInstance()) state.prepared = reboot->IsRebootPrepared();
        if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) state.step = page->GetCurrentStep();
        state.counting = window->IsCountdownRunning();
        state.finished = window->IsFinished();
    });
    return state;
}

void ShowStep(UiAgent& a, int step) {
    a.RunOnUi([&] { VLInstallSysDlg::PeekInstance()->ShowPage(step); });
}

}  // namespace

TEST_F(MainWindowTest, ForgedNumbersNeitherPrepareNorRestartAtAnyStep) {
    Run([&](UiAgent& a) {
        a.Click(main, kStartButton);
        WaitForInitResult(a);
        // A preparation refuses while the engine's first run goes on.
        ASSERT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(30000));

        ShowStep(a, VLInstallSysDlg::StepDownload);
        EXPECT_EQ(0u, Forge(GetCurrentProcessId(), L"numbers")) << "the forger's run at the download step";
        a.PostAndWait(main, WM_NULL, 0, 0);
        RoadState state = RoadStateOnUi(a, window);
        EXPECT_FALSE(state.counting) << "a forged message started the countdown at the download step";
        EXPECT_FALSE(state.finished) << "a forged message ended the program at the download step";
        EXPECT_FALSE(state.prepared);
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_EQ(0, modules.CountOf("RebootRun"));

        // The question open, the reboot step shown behind it: its
        // preparation waits, whatever is forged meanwhile.
        a.Click(main, 1000);
        ASSERT_FALSE(a.MessageBoxText().IsEmpty());
        ShowStep(a, VLInstallSysDlg::StepReboot);
        EXPECT_EQ(0u, Forge(GetCurrentProcessId(), L"numbers")) << "the forger's run with a question open";
        a.PostAndWait(main, WM_NULL, 0, 0);
        state = RoadStateOnUi(a, window);
        EXPECT_FALSE(state.prepared) << "prepared behind the question";
        EXPECT_FALSE(state.counting) << "a countdown behind the question";
        EXPECT_FALSE(state.finished);
        EXPECT_EQ(0, modules.CountOf("RebootRun"));
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_EQ(VLInstallSysDlg::StepReboot, state.step);

        // The question answered "no": what its first showing asked for goes on.
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerCancel));
        EXPECT_TRUE(a.WaitUntil([&] { return window->IsCountdownRunning() != FALSE; })) << "the road did not go on";
        state = RoadStateOnUi(a, window);
        EXPECT_TRUE(state.prepared);
        EXPECT_EQ(1, modules.CountOf("RebootRun"));

        // At the reboot step with the countdown running: its timer taken
        // away, so that only a forged end could restart.
        a.RunOnUi([&] { KillTimer(main, VLMainDlg::kCountdownTimer); });
        EXPECT_EQ(0u, Forge(GetCurrentProcessId(), L"numbers")) << "the forger's run at the reboot step";
        a.PostAndWait(main, WM_NULL, 0, 0);
        state = RoadStateOnUi(a, window);
        EXPECT_FALSE(state.finished) << "a forged message ended the program at the reboot step";
        EXPECT_EQ(0, apptest::Seams().restarts);
        EXPECT_EQ(1, modules.CountOf("RebootRun")) << "prepared again";

        // And the window answers a click.
        a.Click(main, kBackupTab);
        EXPECT_TRUE(a.Visible(main, kBackupHost)) << "the backup tab after its click";
    });
    EXPECT_EQ(0, apptest::Seams().restarts);
}

// Closing from another program: the question opens inside that program's
// send, and every click in it is a send the window makes to itself there.
TEST_F(MainWindowTest, TheCloseQuestionAnotherProgramAsksForIsAnsweredByAClick) {
    const CStringW forger = apptest::TestTreeProgram(L"app_frame_forger.exe");
    ASSERT_FALSE(forger.IsEmpty()) << "no forger in the test tree";
    apptest::OtherProgram closing;
    Run([&](UiAgent& a) {
        ASSERT_TRUE(closing.Start(forger, L"close " + Decimal(reinterpret_cast<UINT_PTR>(main)), true));
        EXPECT_FALSE(a.MessageBoxText().IsEmpty()) << "no close question for the other program's request";
        EXPECT_TRUE(a.AnswerMessageBox(VLMessageBox::AnswerOk));
        const BOOL ended = a.WaitUntil([&] { return window->IsFinished() != FALSE; });
        EXPECT_TRUE(ended) << "the click on OK was not taken: the question stays open";
        if (!ended) {
            // The box is ended as its code would, so that the window ends.
            const HWND box = a.FindHost(VLMessageBox::kLayoutId);
            a.RunOnUi([&] {
                if (CVxDialogHost* host = UiAgent::HostOf(box)) host->EndDialog(2);
            });
        }
        EXPECT_TRUE(closing.WaitForEnd(30000)) << "the other program's close request was never answered";
        EXPECT_EQ(0u, closing.ExitCode());
    });
    EXPECT_TRUE(closing.WaitForEnd(0));
}
