// The backup-and-restore page (layout 3002): backs the user's favourites,
// desktop and documents up into a chosen folder and restores them. Hosted
// in the main window's element 3002.
//
// Placeholder until the page is built: the operations the main window calls.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"

class VLBackupRestoreDlg : public VLAppDialog<VLBackupRestoreDlg>, public VLPageSingleton<VLBackupRestoreDlg> {
public:
    enum { kLayoutId = 3002 };

    VLBackupRestoreDlg();
    ~VLBackupRestoreDlg() override;

    BEGIN_MSG_MAP_EX(VLBackupRestoreDlg)
        VL_CHAIN_APP_DIALOG(VLBackupRestoreDlg)
    END_MSG_MAP()
};
