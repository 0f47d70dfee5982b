#include "vl_reboot_dlg.h"

#include "core_wrap.h"
#include "report/vl_report.h"
#include "vl_messages.h"
#include "vl_ui_state.h"

namespace {

// Cleared at the first showing of the step, once per process.
BOOL s_rebootFirstShow = TRUE;

}  // namespace

VLRebootDlg::VLRebootDlg() : VLAppDialog<VLRebootDlg>(kLayoutId), m_prepared(FALSE), m_failed(FALSE) {}

VLRebootDlg::~VLRebootDlg() {}

HWND VLRebootDlg::_MainWindow() const {
    const HWND page = ::GetParent(m_hWnd);
    return page ? ::GetParent(page) : NULL;
}

LRESULT VLRebootDlg::OnInitDialog(UINT, WPARAM, LPARAM) { return 1; }

LRESULT VLRebootDlg::OnTimer(UINT, WPARAM, LPARAM) { return 0; }

LRESULT VLRebootDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    SetMsgHandled(FALSE);
    if (!wParam || m_failed) return 0;
    if (s_rebootFirstShow) {
        s_rebootFirstShow = FALSE;
        // Prepared before the reboot prompt is claimed: the main window's
        // reaction to the prompt may show this step again, inside the call.
        if (!velmarch::VLCoreWrap::GetInstance()->PrepareReboot()) {
            _ShowFailure();
            return 0;
        }
        m_prepared = TRUE;
        // Brings the main window to the front on its install page (from the
        // tray too).
        VLUIState::GetInstance()->SetState(VLUIState::RebootPrompt);
        ::PostMessageW(_MainWindow(), WM_VL_SET_ACTION_STATE, 0, ACTION_FROM_REBOOT);
        return 0;
    }
    VLUIState::GetInstance()->SetState(VLUIState::RebootPrompt);
    return 0;
}

void VLRebootDlg::_ShowFailure() {
    m_failed = TRUE;
    // Nothing is armed: no countdown, no restart from the action button, and
    // no reboot prompt (leaving the step shows no balloon about a reinstall
    // at the next start).
    ::PostMessageW(_MainWindow(), WM_VL_SET_ACTION_STATE, 1, 0);
    VLUIState::GetInstance()->SetState(VLUIState::None);
    SetItemVisible(ItemTitle, FALSE);
    SetItemVisible(ItemLater, FALSE);
    SetItemVisible(ItemFailure, TRUE);
}

LRESULT VLRebootDlg::OnNotify(LPNMHDR header) {
    if (header->code == NM_VX_CLICK) {
        const UINT id = VLItemNotify(header)->itemId;
        if (id == ItemLater) {
            OnLaterClicked();
            return 0;
        }
        if (id == ItemBackup) {
            OnBackupClicked();
            return 0;
        }
    }
    SetMsgHandled(FALSE);
    return 0;
}

void VLRebootDlg::OnLaterClicked() {
    // The prepared boot stays: the next restart of the machine reinstalls.
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"rebootNow", 0);
    ::PostMessageW(_MainWindow(), WM_VL_FINISH, 0, 0);
}

void VLRebootDlg::OnBackupClicked() { ::SendMessageW(_MainWindow(), WM_VL_SHOW_PAGE, PAGE_BACKUP, 0); }
