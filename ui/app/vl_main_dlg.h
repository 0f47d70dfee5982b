// The program's one top-level window (layout 100, 650 x 450): the start
// page, the tab bar over the four pages, the status footer with the
// install steps' action button, the tray icon and the restart countdown.
// It starts the engine, takes its initialisation result, and on every way
// out leaves the screen, sends the statistics once (on a worker, which its
// end waits for within the report's bound) and ends its modal loop with 8.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <stdint.h>

#include <set>

#include "event_hub.h"
#include "vl_app_dialog.h"
#include "vl_message_box.h"
#include "vl_messages.h"
#include "vl_program_copy.h"
#include "vl_tray_calls.h"
#include "vxwin/vx_shadow_wnd.h"

class VLMainDlg : public VLAppDialog<VLMainDlg>, public IShadowPaintHook, public velmarch::EngineEventListener {
public:
    enum { kShadowSize = 28 };
    enum { kLayoutId = 100 };
    enum { kIconId = 601, kCountdownTimer = 100, kCountdownSeconds = 60, kEndCode = 8 };
    // While a step waits on MayActUnasked, the window looks again this often:
    // a popup that leaves its owner enabled tells nobody when it closes.
    enum { kUnaskedRecheckTimer = 101, kUnaskedRecheckMs = 250 };
    // The class a second copy of the program looks for.
    static const wchar_t kWindowClass[];

    DECLARE_WND_CLASS_EX(kWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    VLMainDlg();
    ~VLMainDlg() override;

    // Starts decoding, beside the interface thread, the pictures of the
    // window's first picture (the start page, its button, the title bar's
    // buttons, the footer's points, the shadow): the window's making takes
    // longer than their decoding, and the first paint then decodes none.
    static void DecodeFirstPictureBeside();

    BEGIN_MSG_MAP_EX(VLMainDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_SYSCOMMAND, OnSysCommand)
        MESSAGE_HANDLER_EX(WM_CLOSE, OnClose)
        MESSAGE_HANDLER_EX(WM_QUERYENDSESSION, OnQueryEndSession)
        MESSAGE_HANDLER_EX(WM_ENDSESSION, OnEndSession)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        MESSAGE_HANDLER_EX(WM_ENABLE, OnEnable)
        MESSAGE_HANDLER_EX(WM_VL_BOXES_CLOSED, OnRunUnasked)
        MESSAGE_HANDLER_EX(WM_VL_RUN_UNASKED, OnRunUnasked)
        MESSAGE_HANDLER_EX(WM_VL_TRAYICON, OnTrayIcon)
        MESSAGE_HANDLER_EX(WM_VL_SET_ACTION_STATE, OnSetActionState)
        MESSAGE_HANDLER_EX(WM_VL_FINISH, OnFinish)
        MESSAGE_HANDLER_EX(WM_VL_SYSTEM_CHECKED, OnSystemChecked)
        MESSAGE_HANDLER_EX(WM_VL_SERVICES_READY, OnServicesReady)
        MESSAGE_HANDLER_EX(WM_VL_SHOW_PAGE, OnShowPage)
        MESSAGE_HANDLER_EX(WM_VL_UISTATE_CHANGED, OnUIStateChanged)
        MESSAGE_HANDLER_EX(WM_VL_SET_ACTION_TEXT, OnSetActionText)
        MESSAGE_HANDLER_EX(WM_VL_FINISH_START, OnFinishStart)
        VL_CHAIN_APP_DIALOG(VLMainDlg)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // The command line whose switch "s" opens the software page first;
    // the process's own unless a test sets another before the window is made.
    void SetCommandLine(LPCWSTR commandLine) { m_commandLine = commandLine ? commandLine : L""; }
    // The program file the data folder gets a copy of; the process's own
    // unless a test sets another before the window is made.
    void SetProgramFile(LPCWSTR path) { m_programFile = path ? path : L""; }

    // ---- the window (vl_main_dlg.cpp) -------------------------------------
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);
    LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam);
    // A close from outside (another program, the task list) asks as the
    // close button does.
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam);
    // A log-off or shutdown is refused while the user's files are being
    // copied; when the session ends all the same, the copy is stopped at a
    // file boundary and the program ends as it does on a close.
    LRESULT OnQueryEndSession(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEndSession(UINT message, WPARAM wParam, LPARAM lParam);
    void OnEngineEvent(int eventId, const void* data) override;
    void OnInitResult(int code);
    BOOL OnShadowPaint(HDC dc, const RECT* rect) override;
    // The start's second half, which the first picture does not wait for:
    // the engine's listeners, the four pages, the engine's start, the
    // window's icon and the refresh of the program's copy. The end of the first paint posts it, so that
    // it comes before any click that follows the picture; a click that came
    // before the picture brings it at once, and so does the software
    // switch, whose first picture is a page. Once per window; a page that
    // cannot be made leaves the rest undone, as the start did before.
    void OnFirstPaintEnded() override;
    LRESULT OnFinishStart(UINT message, WPARAM wParam, LPARAM lParam);
    void FinishStart();

    void OnStartClicked();
    void ShowInstallPage();
    void ShowBackupPage();
    void ShowSoftwarePage();
    void ShowHelpPage();
    void ShowPageElement(UINT pageId);
    void OnActionButton();
    void ConfirmClose();
    // The window leaves the screen, the statistics go out on a worker, and
    // the modal loop ends (the window's end waits for the statistics); with
    // a restart, the window waits for them first, off the screen, and asks
    // for the restart once they are out. Once per window, however many ways
    // out meet.
    void FinishAndClose(BOOL restart = FALSE);
    void OpenHelpLink();
    BOOL WriteReadmeFile();
    // Starts the refresh of the program's copy on its worker: FALSE when
    // there is no data folder for it.
    BOOL CopySelfToDataFolder();
    BOOL HasSoftwareSwitch() const;

    // ---- messages of the steps, tray, countdown (vl_main_messages.cpp) ----
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTrayIcon(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetActionState(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnFinish(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSystemChecked(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnServicesReady(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowPage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnUIStateChanged(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetActionText(UINT message, WPARAM wParam, LPARAM lParam);

    void EnableActionButton(BOOL disable);
    void RemoveTrayIcon();
    void HideToTray();
    void ShowTrayBalloon(LPCWSTR title, LPCWSTR text, LPCWSTR tip);
    void OnMinimizeClicked();
    void UpdateSystemStatus(BOOL ready);
    void SetAccelStatus(BOOL on);
    void SetServerStatus(BOOL connected);

    // ---- what the program does unasked (vl_main_unasked.cpp) --------------
    // The steps the program takes without a click.
    enum UnaskedStep {
        // The replay of the road events the download step held. It only
        // brings the step the user would see; what that step would do on
        // its own waits on this rule again.
        UnaskedReplay,
        // The boot preparation at the reboot step's first showing.
        UnaskedPreparation,
        // The start of the countdown, and each tick that would restart.
        UnaskedCountdown,
    };
    // The one rule for every step the program takes without a click. TRUE
    // only while nothing modal is open over the window (the system says: the
    // window is disabled, or a window it owns takes input: every box, the
    // shell's folder dialog, any system dialog); and, for what lays C: over
    // (the preparation and the countdown), while no copy of the user's
    // files runs and no folder kind that a backup of this run left files of
    // waits for a backup of it that finished whole.
    BOOL MayActUnasked(UnaskedStep step) const;
    // A backup of this run left files of a folder kind behind, and no later
    // backup of that kind finished whole.
    BOOL HasCopyLeftFilesBehind() const { return !m_kindsLeftBehind.empty(); }
    // The reboot step's first showing: the start of its boot preparation,
    // and after its end the countdown, wait here for the rule. The step posts
    // WM_VL_SET_ACTION_STATE with lParam 4 after this; the message alone
    // starts nothing.
    void AskForTheRebootStep();
    // The download step holds road events: the window replays them once the
    // rule allows (VLDownloadDlg::ReplayHeld), and looks again until then.
    void AskForTheHeldEvents();
    // The user's word on the reboot step (the action button, or restart
    // later): WM_VL_FINISH is posted, and its handler acts on this record.
    // Either word prepares the boot first if that has not happened yet,
    // whatever the rule says; a running copy is asked about first.
    void AskToFinish(BOOL restart);
    // Whatever waits on the rule and may go on now, in order: the held road
    // events, the start of the boot preparation, and (once its end has
    // come, EVT_BOOT_PREPARED) the countdown. Called again from inside (a
    // replayed event reaches the reboot step), it leaves the rest to the
    // run under way.
    void RunUnaskedSteps();

    LRESULT OnEnable(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnRunUnasked(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- what tests read ---------------------------------------------------
    int GetCurrentPage() const { return m_currentPage; }
    int GetCountdown() const { return m_countdown; }
    BOOL IsRebootPrompt() const { return m_rebootPrompt; }
    BOOL HasTrayIcon() const { return m_trayShown; }
    BOOL IsFinished() const { return m_finished; }
    BOOL IsCountdownRunning() const { return m_countdownRunning; }
    // Hook for the test build: called in the turn of the interface thread
    // that arms the countdown's timer, right after it is armed.
    typedef void (*CountdownObserver)(HWND main);
    static void SetCountdownObserver(CountdownObserver observer);

private:
    void _SetRootPos(CVxDialog& root, const char* pos);
    void _SetFooterPos(const char* pos);
    void _SwitchPage(int page, UINT hoverMark, UINT pageId, UINT highlight, const char* footerPos);
    // The user leaves the reboot step (for another page or the tray): its
    // countdown goes for good, whether it ran or still waited.
    void _LeaveRebootStep();
    // The icon goes; a window hidden to the tray comes back with it, so it
    // is never left with neither icon nor taskbar button.
    void _DropTrayIcon();
    void _FillTrayRecord(UINT flags);
    void _OnCountdownTick();
    void _StartCountdown();
    // For good: the timer goes and the button restarts only when clicked.
    void _StopCountdown();
    // A backup that left files of a kind behind stops a running countdown,
    // which waits then as a start would: the user has just been told to
    // check them and copy again, and the restart empties C:. A backup that
    // copied a kind whole takes that kind's hold away; a restore changes no
    // hold (what it left is still in the backup folder on the data drive,
    // which the reinstall keeps). Either end lets what waits look again.
    void _OnCopyEnded(BOOL backup, const void* endEventData);
    // A modal window is open over the main window, by the system's account.
    BOOL _IsUnderModalWindow() const;
    BOOL _HasUnaskedSteps() const;
    // The reboot step's line that says why no countdown runs.
    void _ShowWhyNoCountdown();
    void _PostRunUnasked();
    void _FinishOnTheUsersWord(BOOL restart);
    // The report of the word, then the program's end (a restart only into
    // the prepared boot).
    void _FinishPrepared(BOOL restart);
    void _OnPreparationFailed();
    // EVT_BOOT_PREPARED: the step takes the result; then the word that
    // waited for it, or else the countdown, goes on.
    void _OnPreparationEnded(int result);
    // The reboot step's preparation runs on the engine's worker.
    BOOL _IsPreparing() const;
    // The statistics go once per window, even when a refused restart
    // keeps it open; they go out on their worker (VLReportSender).
    void _ReportOnce(BOOL restart);
    // Off the screen as the way out begins; back as it was when the restart
    // is refused.
    void _LeaveTheScreen();
    void _ComeBackOnScreen();
    void _OnRestartRefused();
    // The data drive came after the start (a check found it): what the
    // program sets up from its folders at the start is set up now.
    void _TakeDataFolders();

    HICON m_icon;
    NOTIFYICONDATAW m_tray;
    // Destroyed after the window's own end, which removes the icon.
    VLTrayCalls m_trayCalls;
    BOOL m_trayShown;
    // The preparation has been claimed (VLUIState::RebootPrompt).
    BOOL m_rebootPrompt;
    // The reboot step has asked for its preparation and countdown.
    BOOL m_rebootStepAsked;
    // The user left the step since: no countdown comes back, and a
    // preparation that ends later brings nothing to the front.
    BOOL m_rebootStepLeft;
    // The seconds left, as the button shows them.
    int m_countdown;
    // Only a running countdown looks at a tick, whoever sends it.
    BOOL m_countdownRunning;
    // The clock (ReadTickClock) at the countdown's (re)start and at its
    // last tick, whether the rule held it then, and how long it has held
    // it in all.
    DWORD m_countdownStartedAt;
    DWORD m_lastTickAt;
    BOOL m_lastTickHeld;
    DWORD m_countdownHeldMs;
    // Asked for by the reboot step's first showing, waiting on the rule.
    BOOL m_preparationAsked;
    BOOL m_countdownAsked;
    // The download step holds events for the rule.
    BOOL m_heldEventsAsked;
    BOOL m_runningUnasked;
    // The folder kinds (CSIDL values) a backup of this run left files of,
    // each until a later backup of it finished whole.
    std::set<int> m_kindsLeftBehind;
    // What the user's last word on the reboot step asked WM_VL_FINISH for,
    // and a word that waits for the preparation's end.
    enum FinishAsked { FinishNotAsked, FinishLater, FinishRestart };
    FinishAsked m_finishAsked;
    FinishAsked m_wordAfterPreparation;
    int m_currentPage;
    BOOL m_finished;
    BOOL m_reported;
    // A restart waits for the statistics going out (the end of the session
    // may come meanwhile, and end the window instead).
    BOOL m_restartAfterReport;
    // The window was on the screen when the way out took it off.
    BOOL m_shownAtFinish;
    // Windows ends the process as soon as the end of the session has been
    // answered.
    BOOL m_sessionEnding;
    // What lives in the data folder and the working folder has been set up:
    // at the start when they existed then, else by the first
    // initialisation result that found the data drive.
    BOOL m_dataFoldersTaken;
    BOOL m_startFinished;
    CString m_commandLine;
    CString m_programFile;
    VLProgramCopy m_programCopy;
};
