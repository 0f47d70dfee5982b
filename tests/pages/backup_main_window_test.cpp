// The backup page's copies in the program's own window: the ways out of the
// program during a copy, and the restart countdown that waits for a copy.
#include "backup_main_window.h"

#include "../backup/tree_files.h"
#include "moved_clock.h"
#include "page_window.h"
#include "vl_backup_restore_dlg.h"
#include "vl_host_registry.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"
#include "vl_ui_state.h"

using namespace pagetest;
using namespace testbackup;

TEST_F(BackupInMainWindow, CloseButtonDuringARestoreAsksToStopItAndQuitsOnlyOnceItHas) {
    ExpectCloseAsksAboutTheCopy([](UiAgent& a, HWND main) { a.Click(main, kCloseButton); });
}

// What another program or the task list sends for a polite close: the same
// question, not the default's destruction of the window in the middle of a
// file.
TEST_F(BackupInMainWindow, CloseMessageFromOutsideDuringARestoreAsksAsTheCloseButtonDoes) {
    ExpectCloseAsksAboutTheCopy([](UiAgent& a, HWND main) { a.PostAndWait(main, WM_CLOSE, 0, 0); });
}

// The reboot step's "restart later" and "restart now" end the program (and
// the second restarts into the reinstall, which empties C:): neither cuts
// the user's copy short unasked.
TEST_F(BackupInMainWindow, RestartLaterDuringACopyAsksFirstAndANoKeepsBoth) {
    ExpectWayOutAsksAboutTheCopy(VLRebootDlg::kLayoutId, VLRebootDlg::ItemLater, 0);
}

TEST_F(BackupInMainWindow, RestartNowDuringACopyAsksFirstAndANoKeepsBoth) {
    ExpectWayOutAsksAboutTheCopy(kMainWindow, kActionButton, 1);
}

// The reboot step reached while the restore is held on its second file:
// neither the boot preparation nor the countdown comes under the copy; the
// copy ends whole, and only then the boot is prepared and the countdown
// runs out on its real timer and restarts once.
TEST_F(BackupInMainWindow, CountdownWaitsForTheCopyThenRunsOutAndRestartsOnce) {
    HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
    FileGate gate(2, release, 200000);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    CountdownTicks ticks;
    ASSERT_TRUE(ticks.Hooked());
    const UINT code = RunRestore(
        gate,
        [&](UiAgent& a, HWND main) {
            ticks.Watch(main);
            ReachRebootStep(a, main);
            // The window looks again while the copy runs: still nothing.
            a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
            EXPECT_EQ(0, ticks.Count()) << "the countdown's timer ticked under the copy";
            EXPECT_FALSE(RebootPreparedOnUi(a));
            EXPECT_EQ(CStringW(L"立即重启"), a.Text(main, kActionButton));
            EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());

            SetEvent(release);
            EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(30000));
            EXPECT_TRUE(a.WaitUntil([&] { return RebootPreparedOnUi(a) != FALSE; }))
                << "the copy ended whole and nothing was prepared";
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) == L"立即重启(59)"; }, 5000))
                << "the countdown did not go on; the button reads " << CW2A(ActionText(main), CP_UTF8).operator const char*();
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 90000));
            EXPECT_GE(ticks.Count(), VLMainDlg::kCountdownSeconds);
        },
        240000);
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    CloseHandle(release);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_EQ(1, Restarts());
    // Every file came back whole.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(PatternBytes(300000, 10 + i), ReadWholeFile(m_desktop + L"\\" + kNames[i])) << i;
    EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
}

namespace {

// How the user leaves the reboot step while its preparation waits for the
// copy, and comes back to it.
enum LeaveBy { kLeaveByTab, kLeaveByTray };

const UINT kInstallTab = 2001;
const UINT kMinimiseButton = 1001;

}  // namespace

class LeaveTheWaitingStep : public BackupInMainWindow {
protected:
    // The reboot step waits for the restore held on its second file; the
    // user leaves it (for the backup page, or to the tray from a download's
    // minimise button); the restore ends whole and its message is answered.
    // The preparation runs then, where the user is: no page change, no
    // window brought back, no countdown. Back on the step, it offers
    // "立即重启" without a countdown, whatever a minute of ticks brings, and
    // the click restarts once.
    void Expect(LeaveBy leave) {
        MovedClock clock;
        HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
        FileGate gate(2, release);
        velmarch::VLBackup::GetInstance()->AddListener(&gate);
        CountdownTicks ticks;
        ASSERT_TRUE(ticks.Hooked());
        const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
            ticks.Watch(main);
            VLMainDlg* window = static_cast<VLMainDlg*>(VLHostRegistry::Find(main));
            // The download's state, in which the minimise button hides the
            // window to the tray; the copy began during the download.
            if (leave == kLeaveByTray) a.RunOnUi([] { VLUIState::GetInstance()->SetState(VLUIState::Downloading); });
            ReachRebootStep(a, main);
            EXPECT_EQ(PAGE_INSTALL, window->GetCurrentPage());
            if (leave == kLeaveByTab) {
                a.Click(main, kBackupTab);
                EXPECT_TRUE(a.Visible(main, kPage));
            } else {
                a.Click(main, kMinimiseButton);
                EXPECT_FALSE(IsWindowVisible(main));
            }

            SetEvent(release);
            EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(30000));
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([&] { return RebootPreparedOnUi(a) != FALSE; }, 30000))
                << "the preparation did not run once the copy ended whole";
            a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
            BOOL counting = TRUE;
            a.RunOnUi([&] { counting = window->IsCountdownRunning(); });
            EXPECT_FALSE(counting) << "the step's countdown came back after the user left it";
            EXPECT_EQ(0, ticks.Count());
            if (leave == kLeaveByTab) {
                EXPECT_EQ(PAGE_BACKUP, window->GetCurrentPage()) << "the user was taken back to the install page";
                EXPECT_TRUE(a.Visible(main, kPage));
                a.Click(main, kInstallTab);
            } else {
                EXPECT_FALSE(IsWindowVisible(main)) << "the window came back from the tray";
                BOOL tray = FALSE;
                a.RunOnUi([&] { tray = window->HasTrayIcon(); });
                EXPECT_TRUE(tray) << "hidden without its tray icon";
                a.PostAndWait(main, WM_VL_TRAYICON, VLMainDlg::kIconId, WM_LBUTTONDOWN);
                EXPECT_TRUE(IsWindowVisible(main));
            }
            const HWND reboot = a.WaitForHost(VLRebootDlg::kLayoutId);
            EXPECT_TRUE(a.Visible(main, 3001));
            EXPECT_TRUE(IsWindowVisible(reboot));
            // A minute of the countdown's time, and its ticks besides.
            clock.Move((VLMainDlg::kCountdownSeconds + 1) * 1000);
            for (int tick = 0; tick <= VLMainDlg::kCountdownSeconds; ++tick)
                a.PostTimer(main, VLMainDlg::kCountdownTimer);
            a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
            EXPECT_EQ(CStringW(L"立即重启"), ActionText(main));
            EXPECT_TRUE(a.Enabled(main, kActionButton));
            a.RunOnUi([&] { counting = window->IsCountdownRunning(); });
            EXPECT_FALSE(counting);
            EXPECT_EQ(0, Restarts());
            a.RunOnUi([&] { SaveShot(main, leave == kLeaveByTab ? L"left_step_by_tab" : L"left_step_by_tray"); });

            a.Click(main, kActionButton);
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
        });
        velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
        CloseHandle(release);
        EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
        EXPECT_EQ(1, Restarts());
    }
};

TEST_F(LeaveTheWaitingStep, ForAnotherTabWhileTheCopyRuns) { Expect(kLeaveByTab); }

TEST_F(LeaveTheWaitingStep, ToTheTrayWhileTheCopyRunsItsEndMessageAnsweredThere) { Expect(kLeaveByTray); }

namespace {

struct IncompleteCopy {
    BOOL backup;
    const wchar_t* warning;
    // A backup's leftovers would go with C:; a restore's are still in the
    // backup folder on the data drive.
    BOOL holds;
};

const IncompleteCopy kIncompleteBackup = {TRUE, L"备份未全部完成，有1项未能备份。\n请检查后重新备份！", TRUE};
const IncompleteCopy kIncompleteRestore = {FALSE, L"还原未全部完成，有1项未能还原。\n请检查后重新还原！", FALSE};

}  // namespace

class IncompleteCopyInMainWindow : public BackupInMainWindow {
protected:
    // The copy of the desktop's three files, one of which the copy cannot
    // read, is held on its second file while the download's end brings the
    // reboot step; then it goes on and ends with the file left behind. The
    // warning says so. After a backup no boot is prepared and no countdown
    // armed: a minute of posted ticks restarts nothing, the step says why,
    // and the button prepares and restarts once when the user clicks it.
    // After a restore the boot is prepared and the countdown runs.
    void ExpectAfterTheWarning(const IncompleteCopy& copy) {
        MovedClock clock;
        const CStringW source = copy.backup ? m_desktop : m_restoreFrom + L"\\velmarch_backup_desktop";
        // Held by this test without sharing.
        HANDLE lock = CreateFileW(source + L"\\two.bin", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, lock);
        HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
        FileGate gate(2, release);
        velmarch::VLBackup::GetInstance()->AddListener(&gate);
        const UINT code = RunCopy(copy.backup, copy.backup ? m_backup : m_restoreFrom, [&](UiAgent& a, HWND main) {
            EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 2; }));
            ReachRebootStep(a, main);

            SetEvent(release);
            EXPECT_EQ(CStringW(copy.warning), a.MessageBoxText(30000));
            // After a restore the countdown may have started before the
            // warning came; it holds under it.
            if (copy.holds)
                EXPECT_EQ(CStringW(L"立即重启"), a.Text(main, kActionButton)) << "under the warning";
            else
                EXPECT_EQ(0, a.Text(main, kActionButton).Find(L"立即重启")) << "under the warning";
            const wchar_t* shot = copy.backup ? L"stopped_countdown_backup" : L"stopped_countdown_restore";
            a.RunOnUi([&] { SaveShot(main, shot); });
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
            if (!copy.holds) {
                EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main).Find(L"立即重启(") == 0; }, 5000))
                    << "no countdown after the restore; the button reads "
                    << CW2A(ActionText(main), CP_UTF8).operator const char*();
                EXPECT_TRUE(RebootPreparedOnUi(a));
                const HWND reboot = a.WaitForHost(VLRebootDlg::kLayoutId);
                EXPECT_FALSE(a.Visible(reboot, VLRebootDlg::ItemNoCountdown));
                EXPECT_EQ(0, Restarts());
                a.Click(main, kActionButton);
                EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
                return;
            }
            BOOL timerWasThere = TRUE;
            a.RunOnUi([&] { timerWasThere = KillTimer(main, VLMainDlg::kCountdownTimer); });
            EXPECT_FALSE(timerWasThere) << "the countdown's timer still runs";
            // A minute of the countdown's time, and its ticks besides.
            clock.Move((VLMainDlg::kCountdownSeconds + 1) * 1000);
            for (int tick = 0; tick <= VLMainDlg::kCountdownSeconds; ++tick)
                a.PostTimer(main, VLMainDlg::kCountdownTimer);
            a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
            EXPECT_EQ(0, Restarts()) << "restarted after the warning without a click";
            EXPECT_TRUE(IsWindow(main));
            EXPECT_EQ(CStringW(L"立即重启"), a.Text(main, kActionButton));
            EXPECT_FALSE(RebootPreparedOnUi(a)) << "prepared after the warning without a click";
            const HWND reboot = a.WaitForHost(VLRebootDlg::kLayoutId);
            EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemNoCountdown)) << "the step does not say why";
            EXPECT_EQ(CStringW(L"有文件未能备份或还原，请检查后手动重启。"), a.Text(reboot, VLRebootDlg::ItemNoCountdown));

            a.Click(main, kActionButton);
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
        });
        velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
        CloseHandle(release);
        CloseHandle(lock);
        EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
        EXPECT_EQ(1, Restarts());
        // The two readable files were copied whole, the third not at all.
        for (unsigned i = 0; i < 3; ++i) {
            const CStringW name = kNames[i];
            if (copy.backup) {
                const CStringW copied = m_backup + L"\\velmarch_backup_desktop\\" + name;
                if (name == L"two.bin")
                    EXPECT_FALSE(PathExists(copied));
                else
                    EXPECT_EQ(PatternBytes(200000, 20 + i), ReadWholeFile(copied)) << i;
            } else {
                EXPECT_EQ(name == L"two.bin" ? PatternBytes(200000, 20 + i) : PatternBytes(300000, 10 + i),
                          ReadWholeFile(m_desktop + L"\\" + name))
                    << i;
            }
        }
        EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
    }
};

TEST_F(IncompleteCopyInMainWindow, BackupThatLeftAFileBehindStopsTheCountdownForGood) {
    ExpectAfterTheWarning(kIncompleteBackup);
}

TEST_F(IncompleteCopyInMainWindow, RestoreThatLeftAFileBehindLetsTheCountdownRun) {
    ExpectAfterTheWarning(kIncompleteRestore);
}
