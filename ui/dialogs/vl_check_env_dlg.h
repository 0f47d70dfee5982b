// The environment-check step of the install page (layout 3123): the
// animated check of the initialisation result, the suggested image and the
// list of catalogue images.
//
// Placeholder until the install flow is built: the operations the main
// window and the install page call.
#pragma once

#include <windows.h>

#include "config/system_image_info.h"
#include "vl_app_dialog.h"

class VLCheckEnvDlg : public VLAppDialog<VLCheckEnvDlg>, public VLPageSingleton<VLCheckEnvDlg> {
public:
    enum { kLayoutId = 3123 };

    VLCheckEnvDlg();
    ~VLCheckEnvDlg() override;

    BEGIN_MSG_MAP_EX(VLCheckEnvDlg)
        VL_CHAIN_APP_DIALOG(VLCheckEnvDlg)
    END_MSG_MAP()

    void SetCheckResult(BOOL hardwareOk, BOOL configOk, BOOL networkOk);
    void ResetView();
    velmarch::SystemImageInfo GetSelectedSystem() const { return m_selected; }
    void SetSelectedSystem(const velmarch::SystemImageInfo& image);

private:
    velmarch::SystemImageInfo m_selected;
};
