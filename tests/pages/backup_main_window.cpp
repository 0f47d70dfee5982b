/*
 * Runs the real main window and backup page against a scratch desktop, so tests can copy files and
 * try to leave the program without restarting the machine. The test's own thread runs the window's
 * loop in DoModal, while a UiAgent clicks and waits from a script beside it. Each helper builds on
 * the one before: the backup page is opened, a copy is started, a gate holds it on its second
 * file, and the test's script takes over. The restart and shutdown-reason recorders are
 * process-wide, so SetUp resets and installs them, and TearDown takes them out once the engine has
 * been stopped.
 */
#include "backup_main_window.h"

#include <shlobj.h>

#include "../backup/tree_files.h"
#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "core_wrap.h"
#include "page_test_support.h"
#include "page_window.h"
#include "seams/restart.h"
#include "seams/shutdown_block.h"
#include "testbed.h"
#include "vl_backup_restore_dlg.h"
#include "vl_backup_rules.h"
#include "vl_host_registry.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"

using namespace testbackup;

namespace pagetest {

namespace {

volatile LONG g_restarts = 0;

// Answers TRUE, so the caller sees an accepted restart while only the counter changes. The
// increment is interlocked because Restarts() is also read from the script's side.
BOOL RecordRestart(UINT) {
    InterlockedIncrement(&g_restarts);
    return TRUE;
}

// Written and read on the interface thread only.
ShutdownReasons g_reasons = {NULL, CStringW(), 0, 0};

BOOL WINAPI GiveShutdownReason(HWND window, LPCWSTR reason) {
    g_reasons.window = window;
    g_reasons.reason = reason ? reason : L"";
    ++g_reasons.given;
    return TRUE;
}

// Keeps the window of this call but empties the reason, so a reader tells a withdrawn reason from
// a standing one by the text and the two counters.
BOOL WINAPI TakeShutdownReasonBack(HWND window) {
    g_reasons.window = window;
    g_reasons.reason.Empty();
    ++g_reasons.takenBack;
    return TRUE;
}

// A hook procedure gets no context pointer, so its state has to be global. For that reason only
// one CountdownTicks can be in use at a time.
HHOOK g_tickHook = NULL;
HWND volatile g_tickWindow = NULL;
volatile LONG g_ticks = 0;

// Windows calls this hook for messages merely peeked at as well as for those removed. Counting
// only PM_REMOVE keeps one tick from being counted twice, and while no window is watched nothing
// is counted.
LRESULT CALLBACK TakenFromTheQueue(int code, WPARAM removal, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && message->message == WM_TIMER &&
        message->wParam == VLMainDlg::kCountdownTimer && g_tickWindow && message->hwnd == g_tickWindow)
        InterlockedIncrement(&g_ticks);
    return CallNextHookEx(g_tickHook, code, removal, lParam);
}

}  // namespace

// Exchanging 0 for 0 changes nothing and returns the current value, which makes this an atomic
// read.
LONG Restarts() { return InterlockedCompareExchange(&g_restarts, 0, 0); }

// The struct holds a string, so it is copied on the interface thread, where the recorders write
// it, and not read from the script while it may be changing.
ShutdownReasons ReasonsOnUi(UiAgent& a) {
    ShutdownReasons reasons;
    a.RunOnUi([&] { reasons = g_reasons; });
    return reasons;
}

// The hook covers only the thread that constructs the object. Construct it on the test's thread
// before the window runs, since DoModal takes its messages there.
CountdownTicks::CountdownTicks() {
    g_tickHook = SetWindowsHookExW(WH_GETMESSAGE, &TakenFromTheQueue, NULL, GetCurrentThreadId());
}

// The hook goes first, then the window and the count are cleared, so the next object starts from
// zero.
CountdownTicks::~CountdownTicks() {
    if (g_tickHook) UnhookWindowsHookEx(g_tickHook);
    g_tickHook = NULL;
    g_tickWindow = NULL;
    g_ticks = 0;
}

BOOL CountdownTicks::Hooked() const { return g_tickHook != NULL; }
void CountdownTicks::Watch(HWND window) { g_tickWindow = window; }
LONG CountdownTicks::Count() const { return g_ticks; }

CStringW ActionText(HWND main) { return ButtonText(main, kActionButton); }

// A missing element gives the same empty string as one without text, so comparing with an expected
// text fails in both cases.
CStringW ButtonText(HWND host, UINT button) {
    CVxWindow* element = UiAgent::ElementOf(host, button);
    return element ? CStringW(element->GetInnerText()) : CStringW();
}

LRESULT SendAsTheSystem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    // The system waits for an answer as long as this, and longer than the
    // bounded stop of a copy.
    const LRESULT sent = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 30000, &answer);
    EXPECT_NE(0, sent) << "no answer to message 0x" << std::hex << message << " within 30 s";
    return static_cast<LRESULT>(answer);
}

const wchar_t* const BackupInMainWindow::kNames[3] = {L"one.bin", L"two.bin", L"three.bin"};

void BackupInMainWindow::SetUp() {
    LoadKitTables();
    m_root = testbed::FreshFolder(TestName(L"pages-"), kQuietParent);
    // A fatal failure here leaves SetUp before the fixture creates its own folders or redirects
    // the desktop. TearDown still runs after it, so it has to cope with a half-made fixture.
    ASSERT_TRUE(testbed::IsInsideScratch(m_root));
    m_desktop = m_root + L"\\user\\Desktop";
    m_restoreFrom = m_root + L"\\restore-from";
    m_backup = m_root + L"\\backup";
    ASSERT_TRUE(MakeFolders(m_desktop));
    ASSERT_TRUE(MakeFolders(m_backup));
    ASSERT_TRUE(MakeFolders(m_restoreFrom + L"\\velmarch_backup_desktop"));
    for (unsigned i = 0; i < 3; ++i) {
        // Size and seed both tell a restored file from an untouched one. For two.bin (i = 1) the
        // backup holds 300000 bytes with seed 11 and the desktop 200000 bytes with seed 21.
        ASSERT_TRUE(MakeFile(m_restoreFrom + L"\\velmarch_backup_desktop\\" + kNames[i], PatternBytes(300000, 10 + i)));
        ASSERT_TRUE(MakeFile(m_desktop + L"\\" + kNames[i], PatternBytes(200000, 20 + i)));
    }
    PointUserFolder(CSIDL_DESKTOP, m_desktop);
    // The page and the engine look up the desktop separately, so both are pointed at the scratch
    // folder; with only one of them redirected they would disagree on where the files are.
    VLSetUserFolderLookup(&LookUpPointedFolder);
    velmarch::VLBackup::GetInstance()->SetUserFolderResolver(&LookUpPointedFolder);
    velmarch::SetEngineModules(&m_modules);
    g_restarts = 0;
    SetRestartFunction(&RecordRestart);
    g_reasons = ShutdownReasons();
    SetShutdownBlockFunctions(&GiveShutdownReason, &TakeShutdownReasonBack);
    // Without a test server the report name stays empty, which Posts() answers with -1, so that is
    // not mistaken for a server that received nothing.
    if (httptest::TestServerPort()) {
        m_reportName = httptest::UniqueName("pages");
        const std::string path = "/report/" + m_reportName + "?reply=report/accept.json";
        velmarch::VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
    }
}

// The engine is stopped and waited for first, because a running copy may still use the modules and
// the folder resolver that are taken away below.
void BackupInMainWindow::TearDown() {
    velmarch::VLBackup::GetInstance()->StopFiles();
    velmarch::VLBackup::GetInstance()->WaitUntilIdle(20000);
    VLBackupRestoreDlg::SetFolderDialogObserver(NULL);
    velmarch::SetEngineModules(NULL);
    SetRestartFunction(NULL);
    SetShutdownBlockFunctions(NULL, NULL);
    velmarch::VLBackup::GetInstance()->SetUserFolderResolver(NULL);
    VLSetUserFolderLookup(NULL);
    ClearPointedFolders();
}

int BackupInMainWindow::Posts() const { return m_reportName.empty() ? -1 : httptest::RecordCount(m_reportName); }

UINT BackupInMainWindow::RunOnBackupPage(const OnBackupPage& script, DWORD scriptMs) {
    UiAgent agent;
    VLMainDlg dialog;
    dialog.SetCommandLine(L"brenvox.exe");
    // The script has to be started before DoModal, which blocks this thread until the window ends.
    // Expectations in the script do not stop it, so the closing steps after it are reached even
    // when a check failed.
    agent.Start([&](UiAgent& a) {
        HWND main = a.WaitForHost(kMainWindow);
        if (!main) return;
        a.Click(main, kStartButton);
        a.Click(main, kBackupTab);
        HWND page = a.WaitForHost(kPage);
        EXPECT_TRUE(a.WaitUntil([&] { return IsWindowVisible(page) != FALSE; }));
        script(a, main, page);
        a.RunOnUi([&] {
            // A box a failed test left open would hold the window's loop.
            for (const VLHostEntry& entry : VLHostRegistry::Entries())
                if (entry.layoutId == VLMessageBox::kLayoutId) entry.host->EndDialog(VLMessageBox::AnswerCancel);
            // A script that waited for the program to quit leaves no window to end, hence both
            // checks.
            if (dialog.m_hWnd && !dialog.IsFinished()) dialog.EndDialog(0);
        });
    });
    const UINT code = dialog.DoModal(NULL, NULL);
    EXPECT_EQ(0u, dialog.GetCreationError()) << "the main window could not be made";
    EXPECT_TRUE(agent.Join(scriptMs));
    return code;
}

UINT BackupInMainWindow::RunCopy(BOOL backup, const CStringW& folder, const Then& then, DWORD scriptMs) {
    return RunOnBackupPage(
        [&](UiAgent& a, HWND main, HWND page) {
            a.Click(page, backup ? kBackupBoxes[1] : kRestoreBoxes[1]);
            // The count is taken before the click, so the wait below is met by the dialog this
            // click opens and not by an earlier one. The answer, too, must be in place before the
            // dialog appears.
            const int before = FolderDialogsShown();
            AnswerFolderDialogs(folder);
            a.Click(page, backup ? kBackupBrowse : kRestoreBrowse);
            EXPECT_TRUE(a.WaitUntil([&] { return FolderDialogsShown() > before; }));
            // The dialog being shown does not mean the page has taken its folder yet; starting the
            // copy earlier could use the previous one.
            EXPECT_TRUE(a.WaitUntil([&] {
                VLBackupRestoreDlg* shown = VLBackupRestoreDlg::PeekInstance();
                return (backup ? shown->GetBackupFolder() : shown->GetRestoreFolder()) == folder;
            }));
            a.Click(page, backup ? kBackupButton : kRestoreButton);
            EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
            then(a, main);
        },
        scriptMs);
}

// The caller must have added the gate as a listener of the engine, otherwise it never sees a
// second file and the wait fails.
UINT BackupInMainWindow::RunRestore(FileGate& gate, const Then& then, DWORD scriptMs) {
    return RunCopy(
        FALSE, m_restoreFrom,
        [&](UiAgent& a, HWND main) {
            EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 2; }));
            then(a, main);
        },
        scriptMs);
}

void BackupInMainWindow::ShowRebootStep(UiAgent& a, HWND main) {
    // The check the start began has ended (the machine facts are not in
    // these tests), and with it the engine's run, which the boot preparation
    // waits for.
    EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) == L"重新检测"; }, 60000));
    EXPECT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(30000));
    a.RunOnUi([] { VLInstallSysDlg::PeekInstance()->ShowPage(VLInstallSysDlg::StepReboot); });
    // The empty message queues behind what showing the page posted, so once it is taken those
    // messages have been handled.
    a.PostAndWait(main, WM_NULL, 0, 0);
}

void BackupInMainWindow::ReachRebootStep(UiAgent& a, HWND main) {
    ShowRebootStep(a, main);
    // Under the copy the preparation and the countdown wait, and the button
    // restarts when clicked.
    EXPECT_EQ(CStringW(L"立即重启"), ActionText(main));
    EXPECT_TRUE(a.Enabled(main, kActionButton));
    EXPECT_FALSE(RebootPreparedOnUi(a)) << "the boot was prepared under the copy";
    // Starts as TRUE so that the check fails if the value is never read.
    BOOL counting = TRUE;
    a.RunOnUi([&] { counting = static_cast<VLMainDlg*>(VLHostRegistry::Find(main))->IsCountdownRunning(); });
    EXPECT_FALSE(counting) << "a countdown started under the copy";
    // Checked last: the copy still running here shows that the checks above were made under it.
    EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
}

// FALSE also when there is no reboot page, so a FALSE alone does not show that the step was
// reached.
BOOL RebootPreparedOnUi(UiAgent& a) {
    BOOL prepared = FALSE;
    a.RunOnUi([&] {
        if (VLRebootDlg* reboot = VLRebootDlg::PeekInstance()) prepared = reboot->IsRebootPrepared();
    });
    return prepared;
}

void BackupInMainWindow::ExpectWayOutAsksAboutTheCopy(UINT layout, UINT element, int restarts) {
    // The gate opens on the engine's stop request itself, so the second file stays held through
    // the refused question and goes on only after the accepted one.
    FileGate gate(2, m_modules.stopAsked);
    m_modules.holdPreparation = CreateEventW(NULL, TRUE, FALSE, NULL);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
        ReachRebootStep(a, main);
        HWND host = layout == kMainWindow ? main : a.WaitForHost(layout);
        a.Click(host, element);
        EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerCancel);
        EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());
        // A zero timeout only polls the event: after a "no" the engine must not have been asked to
        // stop.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));
        EXPECT_EQ(0, Restarts());

        // The preparation the word waits for ends only after the stopped
        // copy's end has been taken by the page (its picture at rest), as
        // when bcdedit is slow: nothing the page does then comes between
        // the word and the end.
        a.Click(host, element);
        EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        HWND page = a.WaitForHost(kPage);
        EXPECT_TRUE(a.WaitUntil([&] { return ButtonText(page, kRestoreButton) == L"立刻还原"; }));
        a.PostAndWait(main, WM_NULL, 0, 0);
        EXPECT_EQ(0, VLMessageBox::OpenCount()) << "a box came after the word: " << CW2A(a.MessageBoxText(0), CP_UTF8);
        SetEvent(m_modules.holdPreparation);
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
    });
    // The gate lives on this stack frame, so the engine must let go of it before the function
    // returns.
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_modules.stopAsked, 0));
    EXPECT_EQ(restarts, Restarts());
    ExpectStoppedAtTheSecondFile(gate);
    CloseHandle(m_modules.holdPreparation);
    // The modules outlive this call, so the closed handle is not left in them.
    m_modules.holdPreparation = NULL;
}

void BackupInMainWindow::ExpectCloseAsksAboutTheCopy(const Then& close) {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test server is not running";
    FileGate gate(2, m_modules.stopAsked);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
        // Not the plain close question: the copy is what the user decides on.
        close(a, main);
        EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerCancel);
        EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
        EXPECT_TRUE(IsWindow(main));
        EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));
        // The same way out is tried again, which shows that a refused close leaves the next one
        // able to ask.
        close(a, main);
        EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
    });
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_FALSE(velmarch::VLBackup::GetInstance()->IsRunning());
    EXPECT_EQ(2, Posts()) << "the statistics, once";
    ExpectStoppedAtTheSecondFile(gate);
}

// The order in which the engine takes the files is not assumed: the first name the gate saw picks
// the one that must be restored. If that was two.bin, it must hold 300000 bytes with seed 11,
// while one.bin keeps its 200000 with seed 20. Exactly two names means the third file was never
// begun, and the second, though begun, must still have its old content.
void BackupInMainWindow::ExpectStoppedAtTheSecondFile(FileGate& gate) {
    const std::vector<std::wstring> started = gate.Names();
    ASSERT_EQ(2u, started.size());
    for (unsigned i = 0; i < 3; ++i) {
        const std::string now = ReadWholeFile(m_desktop + L"\\" + kNames[i]);
        EXPECT_EQ(started[0] == kNames[i] ? PatternBytes(300000, 10 + i) : PatternBytes(200000, 20 + i), now) << i;
    }
    EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
}

}  // namespace pagetest
