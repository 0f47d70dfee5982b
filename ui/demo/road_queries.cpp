/*
 * Answers a driver's questions about the program's windows as text or a flag. Each query hands
 * RunOnUi a lambda that looks up the live pages and elements on the interface thread and fills a
 * local of the caller by reference, which the caller then returns. The lambda must therefore not
 * outlive the call. A missing page or element gives -1, an empty string or FALSE, not an error.
 */
#include "road_queries.h"

#include <sstream>

#include "ui_agent.h"
#include "vl_backup_restore_dlg.h"
#include "vl_check_env_dlg.h"
#include "vl_download_dlg.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"
#include "vl_ui_state.h"
#include "download/xl_downloader.h"
#include "vxwin/controls/vx_image_wnd.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/vx_decode_ahead.h"

namespace {

// Goes from the layout id to the window handle and from there to the registered object; NULL when
// no window is found. The cast relies on kLayoutId belonging to VLMainDlg alone.
VLMainDlg* MainWindow() {
    const HWND window = VLHostRegistry::FindByLayout(VLMainDlg::kLayoutId);
    return window ? static_cast<VLMainDlg*>(VLHostRegistry::Find(window)) : NULL;
}

int Flag(BOOL value) { return value ? 1 : 0; }

std::string SkinNow(CVxWindow* element) {
    // The class name guards the cast: an element of another class is not treated as a CVxImageWnd.
    if (element && (element->IsClass("img") || element->IsClass("imgbtn")))
        return static_cast<CVxImageWnd*>(element)->GetSkinName().GetString();
    return std::string();
}

}  // namespace

std::string RoadStateLine(UiAgent& agent) {
    std::ostringstream line;
    agent.RunOnUi([&] {
        VLMainDlg* main = MainWindow();
        VLInstallSysDlg* install = VLInstallSysDlg::PeekInstance();
        VLDownloadDlg* download = VLDownloadDlg::PeekInstance();
        VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
        VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
        // The -1 keeps a missing page apart from a real 0: countdown=0 comes from a main window,
        // countdown=-1 means there is none.
        line << "ui=" << VLUIState::GetInstance()->GetState() << " step=" << (install ? install->GetCurrentStep() : -1)
             << " page=" << (main ? main->GetCurrentPage() : -1) << " countdown=" << (main ? main->GetCountdown() : -1)
             << " prompt=" << (main ? Flag(main->IsRebootPrompt()) : -1)
             << " tray=" << (main ? Flag(main->HasTrayIcon()) : -1)
             << " finished=" << (main ? Flag(main->IsFinished()) : -1)
             << " downloading=" << (download ? Flag(download->IsDownloadActive()) : -1)
             << " verified=" << (download ? Flag(download->IsImageVerified()) : -1)
             << " prepared=" << (reboot ? Flag(reboot->IsRebootPrepared()) : -1)
             << " preparefailed=" << (reboot ? Flag(reboot->HasPreparationFailed()) : -1)
             << " copying=" << Flag(VLBackupRestoreDlg::IsCopyRunning()) << " boxes=" << VLMessageBox::OpenCount()
             << " engine=" << Flag(DxlDownloader::Instance().IsReady())
             << " selected=" << (check ? check->GetSelectedSystem().id : -1)
             << " shown=" << (main && main->m_hWnd ? Flag(main->IsWindowVisible()) : -1)
             << " front=" << (main && main->m_hWnd ? Flag(GetForegroundWindow() == main->m_hWnd) : -1)
             << " ahead=" << Flag(VxIsDecodingAhead());
    });
    return line.str();
}

std::string RoadRowsLine(UiAgent& agent) {
    std::ostringstream line;
    agent.RunOnUi([&] {
        VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
        CVxWindow* element = check ? UiAgent::ElementOf(check->m_hWnd, VLCheckEnvDlg::ItemList) : NULL;
        // Leaves only the lambda, so line stays empty and the caller still returns normally.
        if (!element || !element->IsClass(CVxListWnd::StaticTagName())) return;
        CVxListWnd* list = static_cast<CVxListWnd*>(element);
        RECT listRect;
        list->GetRect(&listRect);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            CVxListItem* item = static_cast<CVxListItem*>(list->GetItem(row));
            if (!item) continue;
            RECT rowRect;
            item->GetRect(&rowRect);
            // Rows are placed in the list's own coordinates.
            POINT centre = {listRect.left + (rowRect.left + rowRect.right) / 2,
                            listRect.top + (rowRect.top + rowRect.bottom) / 2};
            // With the list's left edge at 10 and a row from 0 to 200, x is 10 + 100 = 110 in the
            // page's client area before this call.
            ClientToScreen(check->m_hWnd, &centre);
            if (row) line << " ";
            line << item->GetCmdID() << "," << centre.x << "," << centre.y << ","
                 << SkinNow(item->FindChildByCmdID(VLCheckEnvDlg::kRowMarkId));
        }
    });
    return line.str();
}

std::string RoadSkinOf(UiAgent& agent, HWND host, UINT id) {
    std::string skin;
    // The lookup runs inside the lambda as well, so the element is found and read in one go on the
    // interface thread.
    agent.RunOnUi([&] { skin = SkinNow(UiAgent::ElementOf(host, id)); });
    return skin;
}

BOOL RoadCheckedOf(UiAgent& agent, HWND host, UINT id) {
    BOOL checked = FALSE;
    agent.RunOnUi([&] {
        CVxWindow* element = UiAgent::ElementOf(host, id);
        checked = element && element->IsChecked();
    });
    return checked;
}

std::string RoadStyleOf(UiAgent& agent, HWND host, UINT id) {
    std::string style;
    agent.RunOnUi([&] {
        CVxWindow* element = UiAgent::ElementOf(host, id);
        // The name is copied into the std::string here, so no pointer into the element leaves the
        // interface thread.
        if (element) style = element->GetStyleName().GetString();
    });
    return style;
}
