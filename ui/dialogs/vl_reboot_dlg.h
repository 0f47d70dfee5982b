// The reboot step of the install page (layout 3126), shown once the image
// passed its digest check. Its first showing asks the main window for the
// boot preparation (boot files, boot entry, imaging command) and the
// restart countdown on its action button, which the window's rule lets go
// on when nothing is open over it and the user's files are safe
// (VLMainDlg::MayActUnasked). The engine prepares on a worker; meanwhile
// the step says so, and its end (EVT_BOOT_PREPARED, which the main window
// hands over) is the only word that the boot is prepared. A preparation
// that fails, or that is refused because the image lies on the partition
// the reinstall lays it over, shows why and arms nothing. It also offers to
// restart later (the program ends; the prepared boot stays, so the next
// restart reinstalls) and the way to the backup page. Hosted in the install page's element 3126.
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
        // The boot is being prepared.
        ItemPreparing = 31267,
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

    // Has the engine start the boot preparation, once; TRUE when it runs or
    // is done. A failure (here or at its end) shows why on the step,
    // disables the action button, and is not tried again.
    BOOL StartPreparation();
    // The preparation's end, as EVT_BOOT_PREPARED told it (a
    // BootPreparationResult); nothing unless one runs. TRUE when prepared.
    BOOL TakePreparationEnd(int result);
    // Started and not yet ended.
    BOOL IsPreparing() const { return m_preparing; }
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
    // The title, or in its place the line that says the boot is being
    // prepared or why no countdown runs.
    void _ShowTitleLine();
    HWND _MainWindow() const;
    VLMainDlg* _Main() const;

    BOOL m_prepared;
    BOOL m_preparing;
    BOOL m_failed;
    BOOL m_whyShown;
};
