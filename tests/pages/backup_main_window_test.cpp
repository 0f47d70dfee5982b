// The backup page's copies in the program's own window: the ways out of the
// program during a copy, and the restart countdown that waits for a copy.
#include "backup_main_window.h"

#include "../backup/tree_files.h"
#include "page_window.h"
#include "vl_backup_restore_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"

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

// The countdown left alone while the restore is held on its second file:
// the real timer runs past the countdown's length and nothing restarts; the
// copy ends whole, and only then the countdown runs out and restarts once.
TEST_F(BackupInMainWindow, CountdownWaitsForTheCopyThenRunsOutAndRestartsOnce) {
    HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
    FileGate gate(2, release, 200000);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    CountdownTicks ticks;
    ASSERT_TRUE(ticks.Hooked());
    const UINT code = RunRestore(
        gate,
        [&](UiAgent& a, HWND main) {
            ReachRebootStep(a, main);
            ticks.Watch(main);
            EXPECT_TRUE(a.WaitUntil([&] { return ticks.Count() > VLMainDlg::kCountdownSeconds + 1; }, 120000))
                << "the countdown's timer ticked " << ticks.Count() << " times";
            EXPECT_EQ(0, Restarts());
            EXPECT_TRUE(IsWindow(main));
            EXPECT_EQ(CStringW(L"立即重启(60)"), a.Text(main, kActionButton));
            EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());

            SetEvent(release);
            EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(30000));
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) != L"立即重启(60)"; }, 5000))
                << "the countdown did not go on";
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 90000));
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

struct IncompleteCopy {
    BOOL backup;
    const wchar_t* warning;
};

const IncompleteCopy kIncompleteBackup = {TRUE, L"备份未全部完成，有1项未能备份。\n请检查后重新备份！"};
const IncompleteCopy kIncompleteRestore = {FALSE, L"还原未全部完成，有1项未能还原。\n请检查后重新还原！"};

}  // namespace

class IncompleteCopyInMainWindow : public BackupInMainWindow {
protected:
    // The copy of the desktop's three files, one of which the copy cannot
    // read, is held on its second file while the download's end brings the
    // reboot step and its countdown; then it goes on and ends with the file
    // left behind. The warning says so, and the countdown is over: its
    // timer is gone, a minute of its ticks restarts nothing, and the button
    // restarts once when the user clicks it.
    void ExpectCountdownStoppedForGood(const IncompleteCopy& copy) {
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
            EXPECT_EQ(CStringW(L"立即重启"), a.Text(main, kActionButton)) << "under the warning";
            const wchar_t* shot = copy.backup ? L"stopped_countdown_backup" : L"stopped_countdown_restore";
            a.RunOnUi([&] { SaveShot(main, shot); });
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
            BOOL timerWasThere = TRUE;
            a.RunOnUi([&] { timerWasThere = KillTimer(main, VLMainDlg::kCountdownTimer); });
            EXPECT_FALSE(timerWasThere) << "the countdown's timer still runs";
            for (int tick = 0; tick <= VLMainDlg::kCountdownSeconds; ++tick)
                a.PostTimer(main, VLMainDlg::kCountdownTimer);
            EXPECT_EQ(0, Restarts()) << "restarted after the warning without a click";
            EXPECT_TRUE(IsWindow(main));
            EXPECT_EQ(CStringW(L"立即重启"), a.Text(main, kActionButton));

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
    ExpectCountdownStoppedForGood(kIncompleteBackup);
}

TEST_F(IncompleteCopyInMainWindow, RestoreThatLeftAFileBehindStopsTheCountdownForGood) {
    ExpectCountdownStoppedForGood(kIncompleteRestore);
}
