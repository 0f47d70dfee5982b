// The install page (layout 3001): the step picture and, below it, one of
// the three install steps at a time: the environment check (also the
// system choice, its other half), the download and the reboot prompt. It
// owns the steps, keeps the current one and carries out the main window's
// action button by step. Hosted in the main window's element 3001.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"
#include "vl_main_rules.h"

class VLInstallSysDlg : public VLAppDialog<VLInstallSysDlg>, public VLPageSingleton<VLInstallSysDlg> {
public:
    enum { kLayoutId = 3001 };
    // Steps: 0 check, 2 download, 3 system choice, 4 reboot prompt (1 is
    // never shown).
    enum Step { StepCheck = 0, StepDownload = 2, StepSystemChoice = 3, StepReboot = 4 };
    enum Item {
        ItemStepPicture = 31221,
        ItemCheckHost = 3123,
        ItemUnusedHost = 3124,
        ItemDownloadHost = 3125,
        ItemRebootHost = 3126,
    };
    // Where MoveCheckStep puts the check window: its check half or its list
    // half in view.
    enum { kCheckHalf = 325, kListHalf = 975 };

    VLInstallSysDlg();
    ~VLInstallSysDlg() override;

    BEGIN_MSG_MAP_EX(VLInstallSysDlg)
        MESSAGE_HANDLER_EX(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        VL_CHAIN_APP_DIALOG(VLInstallSysDlg)
    END_MSG_MAP()

    void ShowPage(int step);
    int GetCurrentStep() const { return m_currentStep; }
    BOOL IsListShown() const { return m_listShown; }
    // Passed on to the check step.
    void SetCheckResult(const VLCheckFlags& result);
    // The main window's action button, by step.
    void DoAction();
    // The XP question; TRUE to go on.
    BOOL ConfirmXpImage();
    // The check window's left edge x pixels left of the page's centre.
    void MoveCheckStep(int x);

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void HideSteps();
    void ShowCheckStep();
    void ShowDownloadStep();
    void ShowSystemChoice();
    void ShowRebootStep();
    HWND _MainWindow() const { return ::GetParent(m_hWnd); }

    int m_currentStep;
    BOOL m_listShown;
};
