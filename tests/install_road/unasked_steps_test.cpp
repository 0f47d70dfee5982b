// What the program does without a click, on the install road through the
// real windows against the real engine and the test server: the download
// ends while the user is still choosing a folder in the shell's real folder
// dialog, or while a copy of the user's files runs or has left a file
// behind. The server holds the transfer halfway until the test lets it go,
// so the download ends exactly where the test wants it.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "../pages/backup_page_doubles.h"
#include "backup/vl_backup.h"
#include "engine_events.h"
#include "moved_clock.h"
#include "road_bed.h"
#include "road_steps.h"
#include "testbed.h"
#include "vl_backup_restore_dlg.h"
#include "vl_backup_rules.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_messages.h"
#include "vl_reboot_dlg.h"

using namespace roadtest;

namespace {

const UINT kBackupTab = 2002;
const UINT kInstallTab = 2001;
const UINT kBackupPage = 3002;
const UINT kCloseButton = 1000;

const wchar_t* const kPreparedBootFiles[] = {L"C:\\bcd.bk", L"C:\\tqdos.ima", L"C:\\tqgo.dat", L"C:\\tqldr",
                                             L"C:\\tqldr.mbr"};
const wchar_t kBackupLeftAFile[] = L"备份未全部完成，有1项未能备份。\n请检查后重新备份！";
const wchar_t kNoCountdownLine[] = L"有文件未能备份或还原，请检查后手动重启。";

// The shell's folder dialog of the backup page, as it came up; nothing
// answers it.
HWND volatile g_picker = NULL;
void RememberPicker(HWND dialog, UINT message, LPARAM) {
    if (message == BFFM_INITIALIZED) g_picker = dialog;
}

// The user's desktop the backup copies: a folder of the test's own.
CStringW g_desktop;
BOOL LookUpDesktop(int kind, CString& path) {
    path = kind == CSIDL_DESKTOP ? g_desktop : CStringW();
    return !path.IsEmpty();
}

class UnaskedSteps : public RoadBed {
protected:
    void SetUp() override {
        RoadBed::SetUp();
        m_hold = NewHold("unasked");
        UseCatalogue({Image(401, "Win10 64位", (HoldPath(m_hold) + "/install_road/road.GHO").c_str(), "road.GHO", 1024, 0)});
        g_picker = NULL;
        g_desktop = m_scratch + L"\\Desktop";
        ASSERT_TRUE(CreateDirectoryW(g_desktop, nullptr));
        for (const wchar_t* name : {L"\\one.txt", L"\\two.txt"}) {
            HANDLE file = CreateFileW(g_desktop + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            DWORD written = 0;
            WriteFile(file, "the user's file", 15, &written, nullptr);
            CloseHandle(file);
        }
        VLSetUserFolderLookup(&LookUpDesktop);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(&LookUpDesktop);
    }
    void TearDown() override {
        m_events.Stop();
        velmarch::VLBackup::GetInstance()->StopFiles();
        velmarch::VLBackup::GetInstance()->WaitUntilIdle(20000);
        VLBackupRestoreDlg::SetFolderDialogObserver(nullptr);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(nullptr);
        VLSetUserFolderLookup(nullptr);
        RoadBed::TearDown();
    }

    // From the start to the download, held halfway by the server.
    bool ToHeldDownload(UiAgent& a, HWND& main) {
        main = a.WaitForHost(HOST_MAIN);
        if (!main) return false;
        a.Click(main, 30001);
        const HWND check = a.WaitForHost(HOST_CHECK);
        if (!check || !WaitForCheckEnd(a, main, check)) return false;
        m_events.Listen(a, {EVT_MD5_RESULT, EVT_BACKUP_DONE});
        a.Click(main, kActionButton);
        return WaitForStep(a, VLInstallSysDlg::StepDownload) && WaitForTransferAt(a, m_hold);
    }
    // The download goes on and its image passes the digest check.
    void LetTheDownloadEnd(UiAgent& a) {
        Release(m_hold);
        EXPECT_TRUE(a.WaitUntil([&] { return m_events.Count(EVT_MD5_RESULT) > 0; }, 60000)) << "no digest result came";
    }
    HWND ToBackupPage(UiAgent& a, HWND main) {
        a.Click(main, kBackupTab);
        const HWND page = a.WaitForHost(kBackupPage);
        EXPECT_TRUE(page && a.WaitUntil([&] { return IsWindowVisible(page) != FALSE; }));
        return page;
    }
    // Nothing of the reinstall is there: no boot prepared, no boot files on
    // C:, no countdown, no restart; the window asked to look again first.
    void ExpectNothingArmed(UiAgent& a, HWND main, const char* where) {
        SCOPED_TRACE(where);
        a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
        EXPECT_FALSE(RebootPrepared(a)) << "the boot was prepared";
        EXPECT_TRUE(BcdeditCalls().empty()) << "the boot store was changed";
        for (const wchar_t* file : kPreparedBootFiles) EXPECT_FALSE(Exists(file)) << CW2A(file).operator const char*();
        EXPECT_FALSE(CountdownArmed(a, main)) << "a countdown started";
        EXPECT_EQ(0, Restarts());
    }
    void ExpectPrepared() {
        for (const wchar_t* file : kPreparedBootFiles) EXPECT_TRUE(Exists(file)) << CW2A(file).operator const char*();
        EXPECT_NE(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
    }
    void Close(UiAgent& a, HWND main) {
        a.Click(main, kCloseButton);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        WaitForMainEnd(a);
    }

    std::string m_hold;
    HubEvents m_events;
};

}  // namespace

// The user is still choosing a folder for the backup when the download
// ends: under the shell's dialog nothing is prepared and nothing counts
// down; once it is closed the road goes on to the prepared boot and the
// countdown.
TEST_F(UnaskedSteps, FolderDialogOpenWhenTheDownloadEndsHoldsTheRoadUntilItCloses) {
    VLBackupRestoreDlg::SetFolderDialogObserver(&RememberPicker);
    Run([&](UiAgent& a) {
        HWND main = nullptr;
        ASSERT_TRUE(ToHeldDownload(a, main));
        const HWND page = ToBackupPage(a, main);
        ASSERT_TRUE(page);
        a.Click(page, pagetest::kBackupBrowse);
        ASSERT_TRUE(a.WaitUntil([] { return g_picker != NULL; })) << "the folder dialog did not come up";
        EXPECT_FALSE(IsWindowEnabled(main)) << "the folder dialog left the window enabled";

        LetTheDownloadEnd(a);
        ExpectNothingArmed(a, main, "under the folder dialog");
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a)) << "the road went on under the folder dialog";
        EXPECT_TRUE(IsWindow(g_picker));
        Shot(a, main, "unasked-under-the-folder-dialog");

        // The user gives the choice up: the road goes on.
        CatchNextCountdown(a);
        PostMessageW(g_picker, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot));
        EXPECT_EQ("立即重启(60)", StoppedCountdownText(a, main));
        EXPECT_TRUE(RebootPrepared(a));
        ExpectPrepared();
        EXPECT_EQ(0, Restarts());
        Close(a, main);
    });
    EXPECT_EQ(0, Restarts());
}

namespace {

// When the backup that leaves a file behind ends, against the download's
// end: the warning answered before the digest result comes; the result
// coming while the warning is open; the result coming while the copy still
// runs, the copy ending after it. Whichever comes first, the reboot step
// comes with nothing prepared and no countdown, says why, and the button
// prepares the boot and restarts when the user clicks it.
enum CopyEnd { kCopyEndsFirst, kResultUnderTheWarning, kCopyEndsAfter };
// The user's word on the step: restart now; restart later, which prepares
// and ends the program without a restart; restart later with a preparation
// that fails, which the step says and the program stays.
enum UsersWord { kRestartNow, kRestartLater, kRestartLaterUnprepared };

class CopyLeftAFile : public UnaskedSteps {
protected:
    void ExpectTheRestartLeftToTheClick(CopyEnd when, UsersWord word = kRestartNow) {
        if (word == kRestartLaterUnprepared)
            BcdeditSettings("reply /create 1 The entry {11111111-2222-3333-4444-555555555555} was not created. "
                            "Access is denied.\r\n");
        // Held by the test without sharing: the backup cannot read it.
        HANDLE lock = CreateFileW(g_desktop + L"\\two.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, lock);
        MovedClock clock;
        HANDLE release = CreateEventW(nullptr, TRUE, when != kCopyEndsAfter, nullptr);
        pagetest::FileGate gate(1, release);
        velmarch::VLBackup::GetInstance()->AddListener(&gate);
        const UINT code = Run([&](UiAgent& a) {
            HWND main = nullptr;
            ASSERT_TRUE(ToHeldDownload(a, main));
            const HWND page = ToBackupPage(a, main);
            ASSERT_TRUE(page);
            a.Click(page, pagetest::kBackupBoxes[1]);
            a.Click(page, pagetest::kBackupButton);
            EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning() || m_events.Count(EVT_BACKUP_DONE) > 0)
                << "the backup did not start";
            if (when == kCopyEndsFirst) {
                EXPECT_EQ(CStringW(kBackupLeftAFile), a.MessageBoxText(30000));
                a.AnswerMessageBox(VLMessageBox::AnswerOk);
                LetTheDownloadEnd(a);
            } else if (when == kResultUnderTheWarning) {
                EXPECT_EQ(CStringW(kBackupLeftAFile), a.MessageBoxText(30000));
                LetTheDownloadEnd(a);
                ExpectNothingArmed(a, main, "under the warning");
                a.AnswerMessageBox(VLMessageBox::AnswerOk);
            } else {
                EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 1; }));
                LetTheDownloadEnd(a);
                EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot));
                ExpectNothingArmed(a, main, "under the copy");
                EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
                SetEvent(release);
                EXPECT_EQ(CStringW(kBackupLeftAFile), a.MessageBoxText(30000));
                a.AnswerMessageBox(VLMessageBox::AnswerOk);
            }
            EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
            a.Click(main, kInstallTab);
            EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot));
            ExpectNothingArmed(a, main, "after the warning");
            // A minute of the countdown's time, and its ticks besides.
            clock.Move((VLMainDlg::kCountdownSeconds + 1) * 1000);
            for (int tick = 0; tick <= VLMainDlg::kCountdownSeconds; ++tick)
                a.PostTimer(main, VLMainDlg::kCountdownTimer);
            EXPECT_EQ(0, Restarts()) << "restarted without a click";
            EXPECT_EQ("立即重启", TextOf(a, main, kActionButton));
            EXPECT_TRUE(a.Enabled(main, kActionButton));
            const HWND reboot = a.WaitForHost(HOST_REBOOT);
            EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemNoCountdown)) << "the step does not say why";
            EXPECT_EQ(CStringW(kNoCountdownLine), a.Text(reboot, VLRebootDlg::ItemNoCountdown));
            Shot(a, main, ::testing::UnitTest::GetInstance()->current_test_info()->name());

            // The user's word: prepared now, then the restart or the end.
            if (word == kRestartNow) {
                a.Click(main, kActionButton);
                WaitForMainEnd(a);
                return;
            }
            a.Click(reboot, VLRebootDlg::ItemLater);
            if (word == kRestartLater) {
                WaitForMainEnd(a);
                return;
            }
            EXPECT_TRUE(a.WaitUntil([&] { return UiAgent::ElementOf(reboot, VLRebootDlg::ItemFailure)->IsVisible(TRUE); }))
                << "the step does not say the preparation failed";
            EXPECT_EQ("重装准备失败，请重新启动本程序后再试！", TextOf(a, reboot, VLRebootDlg::ItemFailure));
            a.PostAndWait(main, WM_NULL, 0, 0);
            EXPECT_TRUE(IsWindow(main));
            EXPECT_FALSE(RebootPrepared(a));
            EXPECT_FALSE(CountdownArmed(a, main));
            Shot(a, main, "later-unprepared");
            Close(a, main);
        });
        velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
        CloseHandle(release);
        CloseHandle(lock);
        EXPECT_EQ(8u, code);
        EXPECT_EQ(word == kRestartNow ? 1 : 0, Restarts());
        if (word != kRestartLaterUnprepared) {
            ExpectPrepared();
            return;
        }
        EXPECT_FALSE(Exists(L"C:\\tqgo.dat"));
        EXPECT_EQ(std::string::npos, BcdeditStore().find("RerOra Rorudura")) << BcdeditStore();
    }
};

}  // namespace

TEST_F(CopyLeftAFile, EndedBeforeTheDownloadTheRestartIsTheUsersClick) {
    ExpectTheRestartLeftToTheClick(kCopyEndsFirst);
}

TEST_F(CopyLeftAFile, WarningOpenWhenTheDownloadEndsTheRestartIsTheUsersClick) {
    ExpectTheRestartLeftToTheClick(kResultUnderTheWarning);
}

TEST_F(CopyLeftAFile, EndedAfterTheDownloadTheRestartIsTheUsersClick) {
    ExpectTheRestartLeftToTheClick(kCopyEndsAfter);
}

// "稍后重启" while the preparation is held is the user's word as much as
// the restart: the boot is prepared and the program ends, so the next
// restart of the machine installs.
TEST_F(CopyLeftAFile, RestartLaterPreparesAndEndsWithoutARestart) {
    ExpectTheRestartLeftToTheClick(kCopyEndsFirst, kRestartLater);
}

TEST_F(CopyLeftAFile, RestartLaterWhosePreparationFailsSaysSoAndStays) {
    ExpectTheRestartLeftToTheClick(kCopyEndsFirst, kRestartLaterUnprepared);
}
