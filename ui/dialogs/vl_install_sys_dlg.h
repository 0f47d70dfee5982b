// The install page (layout 3001): the step picture and the three install
// steps (check, download, reboot), one at a time. Hosted in the main
// window's element 3001.
//
// Placeholder until the install flow is built: an empty page with the
// operations the main window calls.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"

class VLInstallSysDlg : public VLAppDialog<VLInstallSysDlg>, public VLPageSingleton<VLInstallSysDlg> {
public:
    enum { kLayoutId = 3001 };
    // Steps: 0 check, 2 download, 3 system choice, 4 reboot prompt.
    enum Step { StepCheck = 0, StepDownload = 2, StepSystemChoice = 3, StepReboot = 4 };

    VLInstallSysDlg();
    ~VLInstallSysDlg() override;

    BEGIN_MSG_MAP_EX(VLInstallSysDlg)
        VL_CHAIN_APP_DIALOG(VLInstallSysDlg)
    END_MSG_MAP()

    void ShowPage(int step);
    int GetCurrentStep() const { return m_currentStep; }
    // Passed on to the check step.
    void SetCheckResult(BOOL hardwareOk, BOOL configOk, BOOL networkOk);
    // The main window's action button, by step.
    void DoAction();
    // The XP question; TRUE to go on.
    BOOL ConfirmXpImage();
    void MoveCheckStep(int x);

private:
    int m_currentStep;
    BOOL m_listShown;
};
