#include "vl_reboot_dlg.h"

#include "core_wrap.h"
#include "engine_events.h"
#include "report/vl_report.h"
#include "vl_main_dlg.h"
#include "vl_messages.h"
#include "vl_ui_state.h"

namespace {

// Cleared at the first showing of the step, once per process.
BOOL s_rebootFirstShow = TRUE;

const wchar_t kPreparationFailed[] = L"重装准备失败，请重新启动本程序后再试！";
const wchar_t kImageOnSystemPartition[] = L"镜像与系统在同一分区，无法重装。";
const wchar_t kImageOnSystemPartitionAdvice[] = L"请在其他分区留出空间后，重新启动本程序。";
const wchar_t kNoCountdownReason[] = L"有文件未能备份或还原，请检查后手动重启。";
const wchar_t kPreparing[] = L"正在准备重装，请稍候……";

}  // namespace

VLRebootDlg::VLRebootDlg()
    : VLAppDialog<VLRebootDlg>(kLayoutId), m_prepared(FALSE), m_preparing(FALSE), m_failed(FALSE), m_whyShown(FALSE) {}

VLRebootDlg::~VLRebootDlg() {}

HWND VLRebootDlg::_MainWindow() const {
    const HWND page = ::GetParent(m_hWnd);
    return page ? ::GetParent(page) : NULL;
}

LRESULT VLRebootDlg::OnInitDialog(UINT, WPARAM, LPARAM) { return 1; }

LRESULT VLRebootDlg::OnTimer(UINT, WPARAM, LPARAM) { return 0; }

VLMainDlg* VLRebootDlg::_Main() const { return dynamic_cast<VLMainDlg*>(VLHostRegistry::Find(_MainWindow())); }

LRESULT VLRebootDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    SetMsgHandled(FALSE);
    if (!wParam || m_failed) return 0;
    if (s_rebootFirstShow) {
        s_rebootFirstShow = FALSE;
        // The window records what is asked; the message (which anyone could
        // post) only has it look.
        if (VLMainDlg* main = _Main()) main->AskForTheRebootStep();
        ::PostMessageW(_MainWindow(), WM_VL_SET_ACTION_STATE, 0, ACTION_FROM_REBOOT);
        return 0;
    }
    if (m_prepared) VLUIState::GetInstance()->SetState(VLUIState::RebootPrompt);
    return 0;
}

BOOL VLRebootDlg::StartPreparation() {
    if (m_prepared || m_preparing) return TRUE;
    if (m_failed) return FALSE;
    if (!velmarch::VLCoreWrap::GetInstance()->StartRebootPreparation()) {
        _ShowFailure(kPreparationFailed, NULL);
        return FALSE;
    }
    m_preparing = TRUE;
    _ShowTitleLine();
    return TRUE;
}

BOOL VLRebootDlg::TakePreparationEnd(int result) {
    if (!m_preparing) return m_prepared;
    m_preparing = FALSE;
    if (result == BOOT_IMAGE_ON_TARGET_VOLUME) {
        _ShowFailure(kImageOnSystemPartition, kImageOnSystemPartitionAdvice);
        return FALSE;
    }
    if (result != BOOT_PREPARED) {
        _ShowFailure(kPreparationFailed, NULL);
        return FALSE;
    }
    // Prepared before the reboot prompt is claimed: the main window's
    // reaction to the prompt may show this step again, inside the call.
    m_prepared = TRUE;
    _ShowTitleLine();
    // Brings the main window to the front on its install page (from the
    // tray too), unless the user has left the step.
    VLUIState::GetInstance()->SetState(VLUIState::RebootPrompt);
    return TRUE;
}

void VLRebootDlg::ShowWhyNoCountdown(BOOL show) {
    show = show && !m_failed;
    if (!m_hWnd || show == m_whyShown) return;
    m_whyShown = show;
    if (show) SetItemText(ItemNoCountdown, kNoCountdownReason);
    _ShowTitleLine();
}

void VLRebootDlg::_ShowTitleLine() {
    if (!m_hWnd || m_failed) return;
    // The title says the restart is near: not while the boot is being
    // prepared, nor while the restart waits for the user.
    const BOOL preparing = m_preparing;
    const BOOL why = m_whyShown && !preparing;
    if (preparing) SetItemText(ItemPreparing, kPreparing);
    SetItemVisible(ItemTitle, !preparing && !why);
    SetItemVisible(ItemPreparing, preparing);
    SetItemVisible(ItemNoCountdown, why);
}

void VLRebootDlg::_ShowFailure(const wchar_t* failure, const wchar_t* advice) {
    m_failed = TRUE;
    // Nothing is armed: no countdown, no restart from the action button, and
    // no reboot prompt (leaving the step shows no balloon about a reinstall
    // at the next start).
    ::PostMessageW(_MainWindow(), WM_VL_SET_ACTION_STATE, 1, 0);
    VLUIState::GetInstance()->SetState(VLUIState::None);
    SetItemVisible(ItemTitle, FALSE);
    SetItemVisible(ItemLater, FALSE);
    SetItemText(ItemFailure, failure);
    SetItemVisible(ItemFailure, TRUE);
    SetItemVisible(ItemNoCountdown, FALSE);
    SetItemVisible(ItemPreparing, FALSE);
    m_whyShown = FALSE;
    if (advice) {
        // Both lines between the picture and the links.
        SetItemAttribute(ItemFailure, "pos", "75,76,575,104");
        SetItemText(ItemFailureAdvice, advice);
        SetItemVisible(ItemFailureAdvice, TRUE);
    }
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
    if (VLMainDlg* main = _Main()) main->AskToFinish(FALSE);
    ::PostMessageW(_MainWindow(), WM_VL_FINISH, 0, 0);
}

void VLRebootDlg::OnBackupClicked() { ::SendMessageW(_MainWindow(), WM_VL_SHOW_PAGE, PAGE_BACKUP, 0); }
