// The boot preparation off the interface thread, on the install road
// through the real windows against the real engine: the stand-in bcdedit
// holds one of the preparation's commands until the test lets it go, as a
// slow or hung boot store would. Meanwhile the window answers and takes
// the user's clicks, the step says that it prepares, and nothing counts
// down; the countdown starts only from the preparation's end, a failure is
// undone as ever, the user's word waits for the end, and no way out of the
// program leaves half a preparation.
#include <gtest/gtest.h>

#include <process.h>

#include "road_bed.h"
#include "road_steps.h"
#include "testbed.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"

using namespace roadtest;

namespace {

const UINT kCloseButton = 1000;
const UINT kInstallTab = 2001;
const UINT kBackupTab = 2002;
const UINT kBackupPage = 3002;
const UINT kBackupTabHoverMark = 200902;
const char kPreparingLine[] = "正在准备重装，请稍候……";
const wchar_t* const kPreparedBootFiles[] = {L"C:\\tqdos.ima", L"C:\\tqgo.dat", L"C:\\tqldr", L"C:\\tqldr.mbr"};

class BootWorker : public RoadBed {
protected:
    void SetUp() override {
        RoadBed::SetUp();
        UseCatalogue({Image(301, "Win10 64位", "/install_road/road.GHO", "road.GHO", 1024, 0)});
    }
    // The stand-in holds the first run of the command (and fails it after
    // the release when asked) until Release.
    void HoldBcdedit(const char* command, const char* failure = nullptr) {
        std::string rules = std::string("hold ") + command + " release.txt\r\n";
        if (failure) rules += std::string("reply ") + command + " 1 " + failure + "\r\n";
        BcdeditSettings(rules);
    }
    void ReleaseBcdedit() {
        ASSERT_TRUE(testbed::WriteFileBytes(m_standIn + L"\\release.txt", "go", 2));
    }
    // The command has been started and waits at the stand-in's hold.
    bool WaitUntilHeld(UiAgent& a, const char* command) {
        const bool held = a.WaitUntil(
            [&] {
                for (const std::string& call : BcdeditCalls())
                    if (call.compare(0, strlen(command), command) == 0) return true;
                return false;
            },
            90000) != FALSE;
        EXPECT_TRUE(held) << "bcdedit " << command << " never ran";
        return held;
    }
    // From the start to the reboot step, with its preparation held.
    HWND ToHeldPreparation(UiAgent& a, HWND& main, const char* command) {
        main = a.WaitForHost(HOST_MAIN);
        if (!main) return nullptr;
        a.Click(main, 30001);
        const HWND check = a.WaitForHost(HOST_CHECK);
        if (!check || !WaitForCheckEnd(a, main, check)) return nullptr;
        a.Click(main, kActionButton);
        if (!WaitForStep(a, VLInstallSysDlg::StepReboot, 90000)) return nullptr;
        if (!WaitUntilHeld(a, command)) return nullptr;
        return a.WaitForHost(HOST_REBOOT);
    }
    // The window answers a message sent to it from another thread at once,
    // as a window does whose thread is not held.
    static bool Answers(HWND main) {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer) != 0;
    }
    // What the step shows while it prepares: the line, no title, no
    // countdown, and nothing prepared.
    void ExpectPreparing(UiAgent& a, HWND main, HWND reboot, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_TRUE(Answers(main)) << "the window did not answer while the boot store was held";
        EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemPreparing)) << "the step does not say it prepares";
        EXPECT_EQ(kPreparingLine, TextOf(a, reboot, VLRebootDlg::ItemPreparing));
        EXPECT_FALSE(a.Visible(reboot, VLRebootDlg::ItemTitle));
        EXPECT_FALSE(RebootPrepared(a));
        EXPECT_FALSE(CountdownArmed(a, main)) << "a countdown while the boot was being prepared";
        EXPECT_EQ(0, Restarts());
    }
    void ExpectWholePreparation() {
        for (const wchar_t* file : kPreparedBootFiles) EXPECT_TRUE(Exists(file)) << CW2A(file).operator const char*();
        const std::string store = BcdeditStore();
        EXPECT_NE(std::string::npos, store.find("RerOra Rorudura")) << store;
        EXPECT_NE(std::string::npos, store.find("timeout 3")) << store;
    }
    void Close(UiAgent& a, HWND main) {
        a.Click(main, kCloseButton);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    }
};

}  // namespace

// The user stays on the step: the window answers, a person's pointer over
// the tabs shows, and once the store goes on the countdown starts.
TEST_F(BootWorker, HeldPreparationLeavesTheWindowAnsweringAndCountsNothing) {
    HoldBcdedit("/create");
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        CatchNextCountdown(a);
        const HWND reboot = ToHeldPreparation(a, main, "/create");
        ASSERT_TRUE(reboot);
        ExpectPreparing(a, main, reboot, "held");
        a.Hover(main, kBackupTab);
        EXPECT_TRUE(a.Visible(main, kBackupTabHoverMark)) << "a person's pointer over a tab did not show";
        a.Leave(main);
        EXPECT_EQ("立即重启", TextOf(a, main, kActionButton));
        Shot(a, main, "boot-preparation-held");
        ExpectPreparing(a, main, reboot, "after the pointer");

        ReleaseBcdedit();
        EXPECT_EQ("立即重启(60)", StoppedCountdownText(a, main, 60000));
        EXPECT_TRUE(RebootPrepared(a));
        EXPECT_TRUE(RebootPrompt(a));
        EXPECT_FALSE(a.Visible(reboot, VLRebootDlg::ItemPreparing));
        EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemTitle));
        EXPECT_EQ(0, Restarts());
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    ExpectWholePreparation();
}

// A person's clicks to another tab and back are taken while the store is
// held; the user left the step, so its preparation ends without a
// countdown, and the step offers the restart on the button.
TEST_F(BootWorker, ClicksToAnotherTabAndBackAreTakenWhileItIsHeld) {
    HoldBcdedit("/create");
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        const HWND reboot = ToHeldPreparation(a, main, "/create");
        ASSERT_TRUE(reboot);
        a.Click(main, kBackupTab);
        EXPECT_TRUE(a.Visible(main, kBackupPage)) << "the backup page did not come while the store was held";
        a.Click(main, kInstallTab);
        EXPECT_TRUE(IsWindowVisible(reboot));
        ExpectPreparing(a, main, reboot, "back on the step");

        ReleaseBcdedit();
        EXPECT_TRUE(a.WaitUntil([&] { return RebootPrepared(a); }, 60000)) << "the preparation did not end";
        a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
        EXPECT_FALSE(CountdownArmed(a, main)) << "a countdown for a step the user left";
        EXPECT_EQ("立即重启", TextOf(a, main, kActionButton));
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    ExpectWholePreparation();
}

// The store refuses a step after the hold: the preparation puts back what
// it changed, as it always has, and the step says it failed.
TEST_F(BootWorker, FailureWhileHeldIsUndone) {
    HoldBcdedit("/displayorder", "An error occurred while attempting to reference the specified entry.");
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        const HWND reboot = ToHeldPreparation(a, main, "/displayorder");
        ASSERT_TRUE(reboot);
        ExpectPreparing(a, main, reboot, "held");
        EXPECT_NE(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << "the entry is made before the hold";

        ReleaseBcdedit();
        EXPECT_TRUE(a.WaitUntil([&] { return UiAgent::ElementOf(reboot, VLRebootDlg::ItemFailure)->IsVisible(TRUE); },
                                60000))
            << "the step does not say the preparation failed";
        EXPECT_EQ("重装准备失败，请重新启动本程序后再试！", TextOf(a, reboot, VLRebootDlg::ItemFailure));
        EXPECT_FALSE(a.Visible(reboot, VLRebootDlg::ItemPreparing));
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_FALSE(RebootPrepared(a));
        EXPECT_FALSE(CountdownArmed(a, main));
        EXPECT_FALSE(a.Enabled(main, kActionButton));
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
    const std::string store = BcdeditStore();
    EXPECT_EQ(std::string::npos, store.find("RerOra Rorudura")) << store;
    EXPECT_NE(std::string::npos, store.find("timeout 30")) << store;
    for (const wchar_t* file : kPreparedBootFiles) EXPECT_FALSE(Exists(file)) << CW2A(file).operator const char*();
    EXPECT_FALSE(Exists(L"C:\\bcd.bk"));
}

namespace {

// The user's word while the store is held.
enum Word { kRestartNow, kRestartLater };

class WordWhileHeld : public BootWorker {
protected:
    // The click is taken and waits: nothing ends and nothing restarts while
    // the store is held; once it goes on, the word is acted on.
    void Expect(Word word) {
        HoldBcdedit("/create");
        const UINT code = Run([&](UiAgent& a) {
            HWND main = nullptr;
            const HWND reboot = ToHeldPreparation(a, main, "/create");
            ASSERT_TRUE(reboot);
            if (word == kRestartNow)
                a.Click(main, kActionButton);
            else
                a.Click(reboot, VLRebootDlg::ItemLater);
            a.PostAndWait(main, WM_NULL, 0, 0);
            EXPECT_TRUE(Answers(main));
            EXPECT_EQ(0, Restarts()) << "restarted into a boot being prepared";
            bool finished = true;
            a.RunOnUi([&] { finished = static_cast<VLMainDlg*>(VLHostRegistry::Find(main))->IsFinished() != FALSE; });
            EXPECT_FALSE(finished) << "the program ended with the boot half prepared";
            EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemPreparing));

            ReleaseBcdedit();
            WaitForMainEnd(a);
        });
        EXPECT_EQ(8u, code);
        EXPECT_EQ(word == kRestartNow ? 1 : 0, Restarts());
        ExpectWholePreparation();
    }
};

}  // namespace

TEST_F(WordWhileHeld, RestartNowWaitsForTheEndThenRestarts) { Expect(kRestartNow); }

TEST_F(WordWhileHeld, RestartLaterWaitsForTheEndThenEnds) { Expect(kRestartLater); }

// Closing the program while the store is held: the window goes, and the
// program waits for the preparation, which ends whole.
TEST_F(BootWorker, CloseWhileHeldWaitsForTheWholePreparation) {
    const UINT code = [&] {
        HoldBcdedit("/create");
        return Run([&](UiAgent& a) {
            HWND main = nullptr;
            ASSERT_TRUE(ToHeldPreparation(a, main, "/create"));
            Close(a, main);
            WaitForMainEnd(a);
            // The process is still to wait for it: the entry is not made yet.
            EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura"));
            ReleaseBcdedit();
        });
    }();
    EXPECT_EQ(8u, code);
    EXPECT_EQ(0, Restarts());
    ExpectWholePreparation();
}

namespace {

struct SessionEnd {
    HWND main;
    LRESULT answer;
};

unsigned __stdcall EndTheSession(void* context) {
    SessionEnd* end = static_cast<SessionEnd*>(context);
    DWORD_PTR answer = 0;
    // As Windows sends it; its own wait is longer than the test's.
    SendMessageTimeoutW(end->main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 60000, &answer);
    end->answer = static_cast<LRESULT>(answer);
    return 0;
}

}  // namespace

// The end of the session while the store is held: the window answers only
// once the preparation has ended, whole, since the process ends then.
TEST_F(BootWorker, EndOfTheSessionWhileHeldWaitsForTheWholePreparation) {
    HoldBcdedit("/create");
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(ToHeldPreparation(a, main, "/create"));
        DWORD_PTR allowed = 0;
        ASSERT_NE(0, SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &allowed));
        EXPECT_NE(0u, allowed) << "nothing but a copy refuses the end of the session";
        SessionEnd end = {main, -1};
        HANDLE sender = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &EndTheSession, &end, 0, nullptr));
        ASSERT_TRUE(sender);
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(sender, 1500))
            << "the end of the session was answered with the boot half prepared";
        EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura"));
        ReleaseBcdedit();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(sender, 60000));
        CloseHandle(sender);
        ExpectWholePreparation();
    });
    EXPECT_EQ(0, Restarts());
}
