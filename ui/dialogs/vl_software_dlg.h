// The software page (layout 3003): the recommended programs as a grid of
// pictures with download buttons, and a turning picture until the
// catalogue has been read. Hosted in the main window's element 3003.
//
// Placeholder until the page is built: the operations the main window calls.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"
#include "vl_messages.h"

class VLSoftwareDlg : public VLAppDialog<VLSoftwareDlg>, public VLPageSingleton<VLSoftwareDlg> {
public:
    enum { kLayoutId = 3003 };

    VLSoftwareDlg();
    ~VLSoftwareDlg() override;

    BEGIN_MSG_MAP_EX(VLSoftwareDlg)
        MESSAGE_HANDLER_EX(WM_VL_SOFTLIST_READY, OnSoftListReady)
        VL_CHAIN_APP_DIALOG(VLSoftwareDlg)
    END_MSG_MAP()

    // The turning picture, until the list is shown.
    void ShowLoading();
    // The list instead of the turning picture.
    void ShowList();

    LRESULT OnSoftListReady(UINT message, WPARAM wParam, LPARAM lParam);
};
