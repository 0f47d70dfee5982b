// The reboot step of the install page (layout 3126), shown once the image
// passed its digest check. Its first showing asks the main window for the
// boot preparation (boot files, boot entry, imaging command) and the
// restart countdown on its action button, which the window's rule lets go
// on when nothing is open over it and the user's files are safe
// (VLMainDlg::MayActUnasked); a preparation that fails, or that is refused
// because the image lies on the partition the reinstall lays it over,
// shows why and arms nothing. It also offers to restart later (the program
// ends; the prepared boot stays, so the next restart reinstalls) and the way
// to the backup page. Hosted in the install page's element 3126.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"

class VLMainDlg;

class VLRebootDlg : public VLAppDialog<VLRebootDlg>, public VLPageSingleton<VLRebootDlg> {
public:
    enum { kLayoutId = 3126 };
    enum Item {
        ItemLater = 31261,
        ItemTitle = 31262,
        ItemBackup = 31263,
        ItemFailure = 31264,
        ItemFailureAdvice = 31265,
        // Why no countdown runs: a copy of the user's files left some behind.
        ItemNoCountdown = 31266,
    };

    VLRebootDlg();
    ~VLRebootDlg() override;

    BEGIN_MSG_MAP_EX(VLRebootDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        VL_CHAIN_APP_DIALOG(VLRebootDlg)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);

    // Has the engine prepare the boot, once; TRUE when it is prepared. A
    // failure shows why on the step, disables the action button, and is not
    // tried again.
    BOOL PrepareBoot();
    // The engine prepared the boot.
    BOOL IsRebootPrepared() const { return m_prepared; }
    // The line that says why no restart is counted down, shown or hidden.
    void ShowWhyNoCountdown(BOOL show);
    // The first showing tried and failed.
    BOOL HasPreparationFailed() const { return m_failed; }

private:
    void OnLaterClicked();
    void OnBackupClicked();
    // The failure's line, and below it what to do (null: the one line says it).
    void _ShowFailure(const wchar_t* failure, const wchar_t* advice);
    HWND _MainWindow() const;
    VLMainDlg* _Main() const;

    BOOL m_prepared;
    BOOL m_failed;
    BOOL m_whyShown;
};
