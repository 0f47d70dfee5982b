#include "vl_software_dlg.h"

VLSoftwareDlg::VLSoftwareDlg() : VLAppDialog<VLSoftwareDlg>(kLayoutId) {
    // Until layout 3003 exists: an empty child page.
    LoadLayout("<layer child=\"1\" nomove=\"1\" width=\"650\" height=\"330\"><body/></layer>");
}

VLSoftwareDlg::~VLSoftwareDlg() {}

void VLSoftwareDlg::ShowLoading() {}

void VLSoftwareDlg::ShowList() {}

LRESULT VLSoftwareDlg::OnSoftListReady(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
