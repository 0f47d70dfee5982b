#include "vl_install_sys_dlg.h"

VLInstallSysDlg::VLInstallSysDlg() : VLAppDialog<VLInstallSysDlg>(kLayoutId), m_currentStep(StepCheck), m_listShown(FALSE) {
    // Until layout 3001 exists: an empty child page.
    LoadLayout("<layer child=\"1\" nomove=\"1\" width=\"650\" height=\"270\"><body/></layer>");
}

VLInstallSysDlg::~VLInstallSysDlg() {}

void VLInstallSysDlg::ShowPage(int step) {}

void VLInstallSysDlg::SetCheckResult(BOOL hardwareOk, BOOL configOk, BOOL networkOk) {}

void VLInstallSysDlg::DoAction() {}

BOOL VLInstallSysDlg::ConfirmXpImage() { return TRUE; }

void VLInstallSysDlg::MoveCheckStep(int x) {}
