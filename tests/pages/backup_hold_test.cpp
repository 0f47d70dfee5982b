// Which copies hold the restart back: the user's backups and restores made
// through the real page with the real copy, some with a file the copy
// cannot read, and then the reboot step. A folder kind that a backup left
// files of holds the boot preparation and the countdown until a backup of
// that kind finishes whole; a restore neither holds nor releases (what it
// left is still in the backup folder on the data drive).
#include "backup_main_window.h"

#include <shlobj.h>

#include <vector>

#include "../backup/tree_files.h"
#include "core_wrap.h"
#include "page_test_support.h"
#include "moved_clock.h"
#include "page_window.h"
#include "vl_backup_restore_dlg.h"
#include "vl_host_registry.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"

using namespace pagetest;
using namespace testbackup;

namespace {

const wchar_t kNoCountdownLine[] = L"有文件未能备份或还原，请检查后手动重启。";

// One copy the user makes on the page: a backup or a restore of the
// favourites, the desktop or both, with a file of a kind held by the test
// so that the copy cannot read it.
struct PageCopy {
    BOOL backup;
    BOOL favourites;
    BOOL desktop;
    BOOL favouriteUnreadable;
    BOOL desktopUnreadable;
};

const PageCopy kDesktopLeft = {TRUE, FALSE, TRUE, FALSE, TRUE};
const PageCopy kDesktopWhole = {TRUE, FALSE, TRUE, FALSE, FALSE};
const PageCopy kFavouritesWhole = {TRUE, TRUE, FALSE, FALSE, FALSE};
const PageCopy kBothLeft = {TRUE, TRUE, TRUE, TRUE, TRUE};
const PageCopy kRestoreWhole = {FALSE, FALSE, TRUE, FALSE, FALSE};
const PageCopy kRestoreLeft = {FALSE, FALSE, TRUE, FALSE, TRUE};

struct HoldCase {
    std::vector<PageCopy> copies;
    BOOL held;
};

class BackupHold : public BackupInMainWindow {
protected:
    void SetUp() override {
        BackupInMainWindow::SetUp();
        m_favourites = m_root + L"\\user\\Favorites";
        ASSERT_TRUE(MakeFolders(m_favourites));
        ASSERT_TRUE(MakeFile(m_favourites + L"\\one.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/\r\n"));
        ASSERT_TRUE(MakeFile(m_favourites + L"\\two.url", "[InternetShortcut]\r\nURL=http://127.0.0.1/two\r\n"));
        PointUserFolder(CSIDL_FAVORITES, m_favourites);
    }

    // The file the copy cannot read while the test holds it, of a kind and
    // a direction.
    CStringW UnreadableFile(BOOL backup, BOOL favourites) const {
        if (favourites) return m_favourites + L"\\two.url";
        return backup ? m_desktop + L"\\two.bin" : m_restoreFrom + L"\\velmarch_backup_desktop\\two.bin";
    }

    // The user sets the half's boxes, chooses its folder (when it is not
    // chosen already) and starts the copy; the test holds the files the
    // copy must not read until the end's message has been answered.
    void CopyOnThePage(UiAgent& a, HWND page, const PageCopy& copy) {
        std::vector<HANDLE> locks;
        if (copy.favouriteUnreadable) locks.push_back(Lock(UnreadableFile(copy.backup, TRUE)));
        if (copy.desktopUnreadable) locks.push_back(Lock(UnreadableFile(copy.backup, FALSE)));
        const UINT* boxes = copy.backup ? kBackupBoxes : kRestoreBoxes;
        const BOOL wanted[2] = {copy.favourites, copy.desktop};
        for (int i = 0; i < 2; ++i) {
            BOOL checked = FALSE;
            a.RunOnUi([&] { checked = UiAgent::ElementOf(page, boxes[i])->IsChecked(); });
            if (checked != wanted[i]) a.Click(page, boxes[i]);
        }
        const CStringW folder = copy.backup ? m_backup : m_restoreFrom;
        CStringW chosen;
        a.RunOnUi([&] {
            VLBackupRestoreDlg* shown = VLBackupRestoreDlg::PeekInstance();
            chosen = copy.backup ? shown->GetBackupFolder() : shown->GetRestoreFolder();
        });
        if (chosen != folder) {
            const int before = FolderDialogsShown();
            AnswerFolderDialogs(folder);
            a.Click(page, copy.backup ? kBackupBrowse : kRestoreBrowse);
            EXPECT_TRUE(a.WaitUntil([&] { return FolderDialogsShown() > before; }));
            EXPECT_TRUE(a.WaitUntil([&] {
                VLBackupRestoreDlg* shown = VLBackupRestoreDlg::PeekInstance();
                return (copy.backup ? shown->GetBackupFolder() : shown->GetRestoreFolder()) == folder;
            }));
        }
        a.Click(page, copy.backup ? kBackupButton : kRestoreButton);
        const CStringW message = a.MessageBoxText(30000);
        const BOOL whole = !copy.favouriteUnreadable && !copy.desktopUnreadable;
        if (whole)
            EXPECT_EQ(CStringW(copy.backup ? L"备份完成。" : L"还原完成。"), message);
        else
            EXPECT_NE(-1, message.Find(copy.backup ? L"备份未全部完成" : L"还原未全部完成")) << message;
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
        for (HANDLE lock : locks) CloseHandle(lock);
    }

    static HANDLE Lock(const CStringW& path) {
        // Opened without sharing: the copy cannot read it.
        HANDLE lock = CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_NE(INVALID_HANDLE_VALUE, lock) << CW2A(path, CP_UTF8).operator const char*();
        return lock;
    }

    // The copies, then the reboot step's first showing: held, nothing is
    // prepared and nothing counts down, whatever a minute brings, and the
    // step says why; released, the boot is prepared and the countdown runs.
    // Either way the user's click on the action button prepares (when it is
    // not yet) and restarts once.
    void Expect(const HoldCase& test) {
        MovedClock clock;
        const UINT code = RunCopies(test.copies, [&](UiAgent& a, HWND main) {
            ShowRebootStep(a, main);
            a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
            VLMainDlg* window = static_cast<VLMainDlg*>(VLHostRegistry::Find(main));
            // Released, the preparation runs on the engine's worker and the
            // countdown starts from its end.
            if (!test.held) {
                EXPECT_TRUE(a.WaitUntil([&] { return window->IsCountdownRunning() != FALSE; }));
            }
            BOOL counting = FALSE;
            a.RunOnUi([&] { counting = window->IsCountdownRunning(); });
            const HWND reboot = a.WaitForHost(VLRebootDlg::kLayoutId);
            if (test.held) {
                EXPECT_FALSE(RebootPreparedOnUi(a)) << "prepared with a kind's files left behind";
                EXPECT_FALSE(counting) << "a countdown with a kind's files left behind";
                EXPECT_TRUE(a.Visible(reboot, VLRebootDlg::ItemNoCountdown)) << "the step does not say why";
                EXPECT_EQ(CStringW(kNoCountdownLine), a.Text(reboot, VLRebootDlg::ItemNoCountdown));
                // A minute of the countdown's time, and its ticks besides.
                clock.Move((VLMainDlg::kCountdownSeconds + 1) * 1000);
                for (int tick = 0; tick <= VLMainDlg::kCountdownSeconds; ++tick)
                    a.PostTimer(main, VLMainDlg::kCountdownTimer);
                a.PostAndWait(main, WM_VL_RUN_UNASKED, 0, 0);
                EXPECT_EQ(0, Restarts()) << "restarted without a click";
                EXPECT_EQ(CStringW(L"立即重启"), ActionText(main));
            } else {
                EXPECT_TRUE(RebootPreparedOnUi(a)) << "every kind left behind was backed up whole since";
                EXPECT_TRUE(counting) << "no countdown";
                EXPECT_FALSE(a.Visible(reboot, VLRebootDlg::ItemNoCountdown));
            }
            EXPECT_TRUE(a.Enabled(main, kActionButton));
            a.RunOnUi([&] {
                const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
                SaveShot(main, (L"hold_" + CStringW(name.c_str())).GetString());
            });
            a.Click(main, kActionButton);
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
        });
        EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
        EXPECT_EQ(1, Restarts());
    }

    UINT RunCopies(const std::vector<PageCopy>& copies, const Then& then) {
        return RunOnBackupPage([&](UiAgent& a, HWND main, HWND page) {
            for (const PageCopy& copy : copies) CopyOnThePage(a, page, copy);
            then(a, main);
        });
    }

    CStringW m_favourites;
};

}  // namespace

TEST_F(BackupHold, DesktopLeftThenFavouritesWholeStillHolds) { Expect({{kDesktopLeft, kFavouritesWhole}, TRUE}); }

TEST_F(BackupHold, DesktopLeftThenDesktopWholeReleases) { Expect({{kDesktopLeft, kDesktopWhole}, FALSE}); }

TEST_F(BackupHold, DesktopLeftThenARestoreWholeStillHolds) { Expect({{kDesktopLeft, kRestoreWhole}, TRUE}); }

TEST_F(BackupHold, RestoreThatLeftAFileAloneHoldsNothing) { Expect({{kRestoreLeft}, FALSE}); }

TEST_F(BackupHold, TwoKindsLeftThenOneWholeStillHolds) { Expect({{kBothLeft, kDesktopWhole}, TRUE}); }

TEST_F(BackupHold, TwoKindsLeftThenBothWholeReleases) {
    Expect({{kBothLeft, kDesktopWhole, kFavouritesWhole}, FALSE});
}
