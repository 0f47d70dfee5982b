// The backup page in the program's own window with its other pages: the
// engine's backup module real, the statistics sent to the test server, the
// restart and the reason for a refused end of the session recorded at their
// seams. A script goes to the backup page, starts a copy of the desktop and
// hands over to the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup_page_doubles.h"
#include "cstring.h"
#include "ui_agent.h"

namespace pagetest {

const UINT kMainWindow = 100;
const UINT kStartButton = 30001;
const UINT kBackupTab = 2002;
const UINT kCloseButton = 1000;
const UINT kActionButton = 4001;
const wchar_t kStopRestoreQuestion[] = L"正在还原文件，退出将中止还原。\n确定要退出程序吗？";

// The restarts asked for since the fixture began.
LONG Restarts();

// What the program last gave Windows as the reason for refusing the end of
// the session, on the interface thread (Wine's own calls are stubs).
struct ShutdownReasons {
    HWND window;      // of the last call
    CStringW reason;  // empty once taken back
    int given;
    int takenBack;
};
ShutdownReasons ReasonsOnUi(UiAgent& a);

// The countdown's own timer as the main window's loops take it from the
// queue: the real timer, not one a test posts.
class CountdownTicks {
public:
    CountdownTicks();
    ~CountdownTicks();
    BOOL Hooked() const;
    void Watch(HWND window);
    LONG Count() const;
};

// The action button's text, on the interface thread.
CStringW ActionText(HWND main);
// The text an element of a host shows now.
CStringW ButtonText(HWND host, UINT button);
// The reboot step has prepared the boot.
BOOL RebootPreparedOnUi(UiAgent& a);

// The answer of the window to a message sent as Windows sends it, from
// another thread with a time limit; a test failure when none came.
LRESULT SendAsTheSystem(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class BackupInMainWindow : public ::testing::Test {
protected:
    typedef std::function<void(UiAgent&, HWND main)> Then;
    // Below the test's own limit, so that its message is printed.
    static const DWORD kScriptMs = 100000;

    void SetUp() override;
    void TearDown() override;

    typedef std::function<void(UiAgent&, HWND main, HWND page)> OnBackupPage;
    // Runs the main window; the script clicks the start button and the
    // backup tab, then hands over with the page shown. A box the script left
    // open and the window itself are closed once it returns. Answers
    // DoModal's result.
    UINT RunOnBackupPage(const OnBackupPage& script, DWORD scriptMs = kScriptMs);
    // Runs the main window; the script goes to the backup page, starts a
    // backup of the desktop into the folder or a restore of it from the
    // folder, then hands over. Answers DoModal's result.
    UINT RunCopy(BOOL backup, const CStringW& folder, const Then& then, DWORD scriptMs = kScriptMs);
    // The restore of the desktop's three files, handed over once the engine
    // is on the second.
    UINT RunRestore(FileGate& gate, const Then& then, DWORD scriptMs = kScriptMs);

    // The verified image hands over to the reboot step while the copy goes
    // on (a download that ends under a copy the user started meanwhile):
    // the boot preparation and the countdown wait for the copy, and the
    // action button reads "立即重启".
    static void ReachRebootStep(UiAgent& a, HWND main);
    // The check the start began has ended, and with it the engine's run;
    // the reboot step is shown and what its first showing posted is taken.
    static void ShowRebootStep(UiAgent& a, HWND main);

    // At the reboot step with the restore on its second file, a way out
    // (the element of the layout) asks about the copy first: a "no" keeps
    // the copy and the program, a "yes" stops the copy at the file's end and
    // ends, with the restarts asked for.
    void ExpectWayOutAsksAboutTheCopy(UINT layout, UINT element, int restarts);
    // The close (a click or a message from outside) during the restore asks
    // to stop it: a "no" keeps both, a "yes" ends the program once the copy
    // has stopped at the file's end.
    void ExpectCloseAsksAboutTheCopy(const Then& close);
    // The first file came back whole, the rest are the user's as they were.
    void ExpectStoppedAtTheSecondFile(FileGate& gate);

    // Statistics posts the test server has had from this test (-1 when the
    // server is not running).
    int Posts() const;

    static const wchar_t* const kNames[3];
    BackupModules m_modules;
    CStringW m_root, m_desktop, m_restoreFrom, m_backup;
    std::string m_reportName;
};

}  // namespace pagetest
