#include "vl_check_env_dlg.h"

VLCheckEnvDlg::VLCheckEnvDlg() : VLAppDialog<VLCheckEnvDlg>(kLayoutId) {
    // Until layout 3123 exists: an empty child step.
    LoadLayout("<layer child=\"1\" nomove=\"1\" width=\"1300\" height=\"270\"><body/></layer>");
}

VLCheckEnvDlg::~VLCheckEnvDlg() {}

void VLCheckEnvDlg::SetCheckResult(BOOL hardwareOk, BOOL configOk, BOOL networkOk) {}

void VLCheckEnvDlg::ResetView() {}

void VLCheckEnvDlg::SetSelectedSystem(const velmarch::SystemImageInfo& image) { m_selected = image; }
