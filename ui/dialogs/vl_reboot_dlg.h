// The reboot step of the install page (layout 3126), shown once the image
// passed its digest check. Its first showing has the engine prepare the
// boot (boot files, boot entry, imaging command) and starts the restart
// countdown on the main window's action button; a preparation that fails,
// or that is refused because the image lies on the partition the reinstall
// lays it over, shows why and arms nothing. It also offers to restart later (the program
// ends; the prepared boot stays, so the next restart reinstalls) and the way
// to the backup page. Hosted in the install page's element 3126.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"

class VLRebootDlg : public VLAppDialog<VLRebootDlg>, public VLPageSingleton<VLRebootDlg> {
public:
    enum { kLayoutId = 3126 };
    enum Item {
        ItemLater = 31261,
        ItemTitle = 31262,
        ItemBackup = 31263,
        ItemFailure = 31264,
        ItemFailureAdvice = 31265,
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

    // The engine prepared the boot at the first showing.
    BOOL IsRebootPrepared() const { return m_prepared; }
    // The first showing tried and failed.
    BOOL HasPreparationFailed() const { return m_failed; }

private:
    void OnLaterClicked();
    void OnBackupClicked();
    // The failure's line, and below it what to do (null: the one line says it).
    void _ShowFailure(const wchar_t* failure, const wchar_t* advice);
    HWND _MainWindow() const;

    BOOL m_prepared;
    BOOL m_failed;
};
