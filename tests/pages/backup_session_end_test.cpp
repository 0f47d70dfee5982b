// The end of the Windows session (log-off, shutdown) during a copy of the
// user's files: the messages Windows sends, sent to the real main window as
// Windows sends them, while the real backup module copies.
#include "backup_main_window.h"

#include "../backup/tree_files.h"
#include "../http/http_peers.h"
#include "testbed.h"
#include "vl_backup_restore_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"

using namespace pagetest;
using namespace testbackup;

namespace {

const wchar_t kRestoreReason[] = L"正在还原文件，退出将中止还原。";
const wchar_t kBackupReason[] = L"正在备份文件，退出将中止备份。";

BOOL BackupRunning() { return velmarch::VLBackup::GetInstance()->IsRunning(); }

}  // namespace

// While the restore is on its second file: the end of the session is
// refused with the restore's reason; called off, it changes nothing; when
// it comes all the same, the copy has stopped at the file boundary and the
// statistics have gone by the time the window answers, and the program ends.
TEST_F(BackupInMainWindow, EndOfTheSessionDuringARestoreIsRefusedAndWhenItComesStopsItAtAFileBoundary) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    FileGate gate(2, m_modules.stopAsked);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
        EXPECT_EQ(FALSE, SendAsTheSystem(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) << "not refused";
        const ShutdownReasons reasons = ReasonsOnUi(a);
        EXPECT_EQ(main, reasons.window) << "the reason belongs to the program's top-level window";
        EXPECT_EQ(CStringW(kRestoreReason), reasons.reason);
        EXPECT_TRUE(BackupRunning());
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));

        // Another program refused it.
        SendAsTheSystem(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(BackupRunning());
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));
        EXPECT_EQ(0, Posts());

        // A forced log-off: the process ends as soon as the window answers.
        SendAsTheSystem(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_FALSE(BackupRunning()) << "the copy still ran when the window answered";
        EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
        EXPECT_EQ(2, Posts()) << "the statistics, once, before the answer";
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
    });
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_modules.stopAsked, 0));
    EXPECT_EQ(0, Restarts());
    EXPECT_EQ(2, Posts());
    ExpectStoppedAtTheSecondFile(gate);
}

// The session ends in the middle of a large file (its temporary copy is
// there, a gigabyte before its end): by the time the window answers, the
// copy has stopped, the temporary file is gone and the user's file is as it
// was.
TEST_F(BackupInMainWindow, EndOfTheSessionDuringALargeFileLeavesNoPartOfIt) {
    const CStringW large = testbed::FixturesFolder(L"backup") + L"\\largebackup";
    ASSERT_TRUE(PathExists(large + L"\\velmarch_backup_desktop\\big.bin")) << "tests/backup/fixtures.sh did not run";
    const std::string old = PatternBytes(1000, 5);
    ASSERT_TRUE(MakeFile(m_desktop + L"\\big.bin", old));
    const UINT code = RunCopy(FALSE, large, [&](UiAgent& a, HWND main) {
        EXPECT_TRUE(a.WaitUntil([&] { return !LeftoverTempFiles(m_desktop).empty(); }, 30000))
            << "the copy of big.bin never began";
        EXPECT_EQ(FALSE, SendAsTheSystem(main, WM_QUERYENDSESSION, 0, 0));
        SendAsTheSystem(main, WM_ENDSESSION, TRUE, 0);
        EXPECT_FALSE(BackupRunning()) << "the copy still ran when the window answered";
        EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty()) << "a part of big.bin was left behind";
        EXPECT_EQ(old, ReadWholeFile(m_desktop + L"\\big.bin")) << "the stop did not land in the middle of the copy";
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
    });
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_EQ(0, Restarts());
}

// The backup gives its own reason, takes it back when it ends, and then the
// end of the session is no longer refused.
TEST_F(BackupInMainWindow, BackupRefusesTheEndOfTheSessionWithItsReasonOnlyWhileItRuns) {
    HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
    FileGate gate(2, release);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    RunCopy(TRUE, m_backup, [&](UiAgent& a, HWND main) {
        EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 2; }));
        EXPECT_EQ(FALSE, SendAsTheSystem(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
        ShutdownReasons reasons = ReasonsOnUi(a);
        EXPECT_EQ(main, reasons.window);
        EXPECT_EQ(CStringW(kBackupReason), reasons.reason);
        EXPECT_EQ(1, reasons.given);
        EXPECT_EQ(0, reasons.takenBack);

        SetEvent(release);
        EXPECT_EQ(CStringW(L"备份完成。"), a.MessageBoxText(30000));
        reasons = ReasonsOnUi(a);
        EXPECT_EQ(main, reasons.window);
        EXPECT_EQ(1, reasons.takenBack) << "the reason outlived the copy";
        EXPECT_TRUE(reasons.reason.IsEmpty());
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
        EXPECT_EQ(TRUE, SendAsTheSystem(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
        EXPECT_TRUE(IsWindow(main));
    });
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    CloseHandle(release);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(PatternBytes(200000, 20 + i), ReadWholeFile(m_backup + L"\\velmarch_backup_desktop\\" + kNames[i]))
            << i;
}
