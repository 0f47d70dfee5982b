#include "vl_install_sys_dlg.h"

#include "config/system_image_info.h"
#include "core_wrap.h"
#include "install/system_suggestion.h"
#include "inspect/os_version.h"
#include "report/vl_report.h"
#include "vl_check_env_dlg.h"
#include "vl_download_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_messages.h"
#include "vl_reboot_dlg.h"

VLInstallSysDlg::VLInstallSysDlg()
    : VLAppDialog<VLInstallSysDlg>(kLayoutId), m_currentStep(StepCheck), m_listShown(FALSE) {}

VLInstallSysDlg::~VLInstallSysDlg() {
    VLCheckEnvDlg::DestroyInstance();
    VLDownloadDlg::DestroyInstance();
    VLRebootDlg::DestroyInstance();
}

LRESULT VLInstallSysDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    return VLCheckEnvDlg::GetInstance(m_hWnd) && VLDownloadDlg::GetInstance(m_hWnd) &&
           VLRebootDlg::GetInstance(m_hWnd);
}

LRESULT VLInstallSysDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    // Coming back to the install tab shows the step again, with what its
    // showing does.
    if (wParam) ShowPage(m_currentStep);
    SetMsgHandled(FALSE);
    return 0;
}

void VLInstallSysDlg::HideSteps() {
    SetItemVisible(ItemCheckHost, FALSE);
    SetItemVisible(ItemUnusedHost, FALSE);
    SetItemVisible(ItemDownloadHost, FALSE);
    SetItemVisible(ItemRebootHost, FALSE);
}

void VLInstallSysDlg::ShowPage(int step) {
    HideSteps();
    switch (step) {
    case StepCheck: ShowCheckStep(); break;
    case StepDownload: ShowDownloadStep(); break;
    case StepSystemChoice: ShowSystemChoice(); break;
    case StepReboot: ShowRebootStep(); break;
    default: break;
    }
}

void VLInstallSysDlg::ShowCheckStep() {
    SetItemVisible(ItemCheckHost, TRUE);
    SetItemAttribute(ItemStepPicture, "skin", "step1");
    if (m_listShown) {
        MoveCheckStep(kCheckHalf);
        // Back on the check half, the choice falls back to the suggestion.
        if (VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance()) check->SetSelectedSystem(check->GetSuggestedSystem());
    }
    m_currentStep = StepCheck;
    m_listShown = FALSE;
}

void VLInstallSysDlg::ShowDownloadStep() {
    m_currentStep = StepDownload;
    SetItemVisible(ItemDownloadHost, TRUE);
    SetItemAttribute(ItemStepPicture, "skin", "step2");
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", L"clickDownload", 1);
}

void VLInstallSysDlg::ShowSystemChoice() {
    HideSteps();
    m_currentStep = StepSystemChoice;
    m_listShown = TRUE;
    VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
    if (check) check->SetSelectedSystem(check->GetSuggestedSystem());
    SetItemVisible(ItemCheckHost, TRUE);
    MoveCheckStep(kListHalf);
    if (check) {
        check->FillSystemList(velmarch::VLCoreWrap::GetInstance()->GetSystemList());
        ::SetFocus(check->m_hWnd);
    }
}

void VLInstallSysDlg::ShowRebootStep() {
    m_currentStep = StepReboot;
    SetItemVisible(ItemRebootHost, TRUE);
    SetItemAttribute(ItemStepPicture, "skin", "step3");
}

void VLInstallSysDlg::MoveCheckStep(int x) {
    CStringA pos;
    pos.Format("|%d,75,900,-0", -x);
    SetItemAttribute(ItemCheckHost, "pos", pos);
}

void VLInstallSysDlg::SetCheckResult(const VLCheckFlags& result) {
    if (VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance()) check->SetCheckResult(result);
}

BOOL VLInstallSysDlg::ConfirmXpImage() {
    VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
    if (!check) return TRUE;
    if (!install_flow::IsXpImage(check->GetSelectedSystem())) return TRUE;
    if (velmarch::VLCoreWrap::GetInstance()->GetEnvInfo().osVersion == velmarch::OS_VERSION_WINXP) return TRUE;
    return VLMessageBox::Show(_MainWindow(), L"您的硬盘模式可能不被XP系统支持，", L"可能出现7B错误蓝屏，是否继续？",
                              VLMessageBox::TwoButtons, VLMessageBox::IconInfo) == VLMessageBox::AnswerOk;
}

void VLInstallSysDlg::DoAction() {
    switch (m_currentStep) {
    case StepCheck:
    case StepSystemChoice: {
        VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
        if (!check) return;
        // Nothing to download: the user chooses first.
        if (!check->HasDownloadableSelection()) {
            if (m_currentStep == StepCheck)
                ShowPage(StepSystemChoice);
            else
                VLMessageBox::Show(_MainWindow(), L"请先在列表中选择要安装的系统。", NULL, VLMessageBox::OneButton,
                                   VLMessageBox::IconInfo);
            return;
        }
        if (ConfirmXpImage()) ShowPage(StepDownload);
        break;
    }
    case StepDownload: {
        // Only a verified image leads on to the reboot step.
        VLDownloadDlg* download = VLDownloadDlg::PeekInstance();
        if (download && download->IsImageVerified()) ShowPage(StepReboot);
        break;
    }
    case StepReboot: {
        // A step that failed to prepare the boot restarts nothing; one that
        // has not prepared yet prepares at the user's word (the main window
        // does, after asking about a running copy).
        VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
        if (!reboot || reboot->HasPreparationFailed()) return;
        VLMainDlg* main = dynamic_cast<VLMainDlg*>(VLHostRegistry::Find(_MainWindow()));
        if (!main) return;
        // The main window sends the report first, then asks for the
        // restart: a restart first would end the program before the report.
        main->AskToFinish(TRUE);
        ::PostMessageW(_MainWindow(), WM_VL_FINISH, 0, 0);
        break;
    }
    default:
        break;
    }
}
