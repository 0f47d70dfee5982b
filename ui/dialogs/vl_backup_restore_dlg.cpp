#include "vl_backup_restore_dlg.h"

VLBackupRestoreDlg::VLBackupRestoreDlg() : VLAppDialog<VLBackupRestoreDlg>(kLayoutId) {
    // Until layout 3002 exists: an empty child page.
    LoadLayout("<layer child=\"1\" nomove=\"1\" width=\"650\" height=\"330\"><body/></layer>");
}

VLBackupRestoreDlg::~VLBackupRestoreDlg() {}
