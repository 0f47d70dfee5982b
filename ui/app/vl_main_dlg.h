// The program's one top-level window (layout 100, 650 x 450): the start
// page, the tab bar over the four pages, the status footer with the
// install steps' action button, the tray icon and the restart countdown.
// It starts the engine, takes its initialisation result, and on every way
// out sends the statistics once and ends its modal loop with 8.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <stdint.h>

#include "event_hub.h"
#include "vl_app_dialog.h"
#include "vl_messages.h"
#include "vxwin/vx_shadow_wnd.h"

class VLMainDlg : public VLAppDialog<VLMainDlg>, public IShadowPaintHook, public velmarch::EngineEventListener {
public:
    enum { kShadowSize = 28 };
    enum { kLayoutId = 100 };
    enum { kIconId = 601, kCountdownTimer = 100, kCountdownSeconds = 60, kEndCode = 8 };
    // The class a second copy of the program looks for.
    static const wchar_t kWindowClass[];

    DECLARE_WND_CLASS_EX(kWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    VLMainDlg();
    ~VLMainDlg() override;

    BEGIN_MSG_MAP_EX(VLMainDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_SYSCOMMAND, OnSysCommand)
        MESSAGE_HANDLER_EX(WM_CLOSE, OnClose)
        MESSAGE_HANDLER_EX(WM_QUERYENDSESSION, OnQueryEndSession)
        MESSAGE_HANDLER_EX(WM_ENDSESSION, OnEndSession)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        MESSAGE_HANDLER_EX(WM_VL_TRAYICON, OnTrayIcon)
        MESSAGE_HANDLER_EX(WM_VL_SET_ACTION_STATE, OnSetActionState)
        MESSAGE_HANDLER_EX(WM_VL_FINISH, OnFinish)
        MESSAGE_HANDLER_EX(WM_VL_SYSTEM_CHECKED, OnSystemChecked)
        MESSAGE_HANDLER_EX(WM_VL_SERVICES_READY, OnServicesReady)
        MESSAGE_HANDLER_EX(WM_VL_SHOW_PAGE, OnShowPage)
        MESSAGE_HANDLER_EX(WM_VL_UISTATE_CHANGED, OnUIStateChanged)
        MESSAGE_HANDLER_EX(WM_VL_SET_ACTION_TEXT, OnSetActionText)
        VL_CHAIN_APP_DIALOG(VLMainDlg)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // The command line whose switch "s" opens the software page first;
    // the process's own unless a test sets another before the window is made.
    void SetCommandLine(LPCWSTR commandLine) { m_commandLine = commandLine ? commandLine : L""; }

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

    void OnStartClicked();
    void ShowInstallPage();
    void ShowBackupPage();
    void ShowSoftwarePage();
    void ShowHelpPage();
    void ShowPageElement(UINT pageId);
    void OnActionButton();
    void ConfirmClose();
    // Report, then (when asked) the restart, then the end of the modal
    // loop; once per window, however many ways out meet.
    void FinishAndClose(BOOL restart = FALSE);
    void OpenHelpLink();
    BOOL WriteReadmeFile();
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

    // ---- what tests read ---------------------------------------------------
    int GetCurrentPage() const { return m_currentPage; }
    int GetCountdown() const { return m_countdown; }
    BOOL IsRebootPrompt() const { return m_rebootPrompt; }
    BOOL HasTrayIcon() const { return m_trayShown; }
    BOOL IsFinished() const { return m_finished; }

private:
    void _SetRootPos(CVxDialog& root, const char* pos);
    void _SetFooterPos(const char* pos);
    void _SwitchPage(int page, UINT hoverMark, UINT pageId, UINT highlight, const char* footerPos);
    void _LeaveRebootPrompt();
    // The icon goes; a window hidden to the tray comes back with it, so it
    // is never left with neither icon nor taskbar button.
    void _DropTrayIcon();
    void _FillTrayRecord(UINT flags);
    void _OnCountdownTick();
    // For good: the timer goes and the button restarts only when clicked.
    void _StopCountdown();
    // A copy that left files behind stops a running countdown: the user has
    // just been told to check them and copy again, and the restart empties C:.
    void _OnCopyEnded(intptr_t unfinished);
    // The statistics go once per window, even when a refused restart
    // keeps it open.
    void _ReportOnce(BOOL restart);
    void _OnRestartRefused();

    HICON m_icon;
    NOTIFYICONDATAW m_tray;
    BOOL m_trayShown;
    BOOL m_rebootPrompt;
    int m_countdown;
    // Only a running countdown counts a tick, whoever sends it.
    BOOL m_countdownRunning;
    int m_currentPage;
    BOOL m_finished;
    BOOL m_reported;
    // Windows ends the process as soon as the end of the session has been
    // answered.
    BOOL m_sessionEnding;
    CString m_commandLine;
};
