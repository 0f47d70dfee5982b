// The main window's side of the private messages, the tray icon, the
// restart countdown and the status footer.
#include "vl_main_dlg.h"

#include "backup/backup_progress_event.h"
#include "core_wrap.h"
#include "inspect/security_products.h"
#include "report/vl_report.h"
#include "seams/tick_clock.h"
#include "vl_backup_restore_dlg.h"
#include "vl_main_rules.h"
#include "vl_message_box.h"
#include "vl_ui_state.h"
#include "vxwin/vx_window.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 952, "the tray record the shell of XP and later takes");
#endif

namespace {

const UINT kActionButton = 4001;
const UINT kSystemPoint = 4002;
const UINT kSystemText = 4003;
const UINT kAccelPoint = 4004;
const UINT kAccelText = 4005;
const UINT kServerPoint = 4006;
const UINT kServerText = 4007;

const char kGreen[] = "green_point";
const char kActionEnabledClass[] = "btn_bottom_nor";
const char kActionDisabledClass[] = "btn_bottom_dis";
const char kOrange[] = "orange_point";

template <size_t N>
void CopyTrayText(wchar_t (&target)[N], LPCWSTR text) {
    lstrcpynW(target, text ? text : L"", static_cast<int>(N));
}

}  // namespace

LRESULT VLMainDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    if (wParam == kUnaskedRecheckTimer) {
        RunUnaskedSteps();
        return 0;
    }
    if (wParam != kCountdownTimer) {
        SetMsgHandled(FALSE);
        return 0;
    }
    _OnCountdownTick();
    return 0;
}

void VLMainDlg::_OnCountdownTick() {
    // A tick of a countdown that has ended or was stopped (posted by
    // anyone, or the last one of the killed timer) restarts nothing.
    if (!m_countdownRunning || m_finished) return;
    // The seconds come from the clock, not from the ticks: a tick only
    // tells the window to look, whoever sent it. The countdown holds while
    // the rule says no: the restart must not come from under a question or
    // dialog the user is answering, nor from under a copy of the user's
    // files (the reinstall empties C:). The rule is seen at the ticks, so
    // the time between two of them counts only when it allowed at both:
    // what it may have held in between is the user's.
    const DWORD now = ReadTickClock();
    const BOOL held = !MayActUnasked(UnaskedCountdown);
    if (held || m_lastTickHeld) m_countdownHeldMs += now - m_lastTickAt;
    m_lastTickAt = now;
    m_lastTickHeld = held;
    if (held) return;
    // To the nearest second, so that a timer a little early or late shows
    // each second once.
    const DWORD counted = now - m_countdownStartedAt - m_countdownHeldMs;
    const DWORD secondsCounted = (counted + 500) / 1000;
    m_countdown = secondsCounted < static_cast<DWORD>(kCountdownSeconds)
                      ? kCountdownSeconds - static_cast<int>(secondsCounted)
                      : 0;
    if (m_countdown > 0) {
        CString text;
        text.Format(L"立即重启(%d)", m_countdown);
        if (GetItemText(kActionButton) != text) SetItemText(kActionButton, text);
        return;
    }
    m_countdownRunning = FALSE;
    KillTimer(kCountdownTimer);
    FinishAndClose(TRUE);
}

void VLMainDlg::_StopCountdown() {
    m_countdownRunning = FALSE;
    KillTimer(kCountdownTimer);
    SetItemText(kActionButton, L"立即重启");
}

void VLMainDlg::_OnCopyEnded(BOOL backup, const void* endEventData) {
    if (m_finished) return;
    if (backup) {
        const velmarch::BackupEndEvent* end = static_cast<const velmarch::BackupEndEvent*>(endEventData);
        for (int i = 0; end && i < end->kindCount && i < velmarch::kBackupEndKinds; ++i) {
            if (end->kindsLeft[i] > 0)
                m_kindsLeftBehind.insert(end->kinds[i]);
            else
                m_kindsLeftBehind.erase(end->kinds[i]);
        }
    }
    if (HasCopyLeftFilesBehind() && m_countdownRunning) {
        // It starts again only when the rule allows (each kind left behind
        // was backed up whole since), from its full length, or on the
        // user's click.
        _StopCountdown();
        m_countdownAsked = TRUE;
    }
    // The page has not yet taken the end when the hub tells this window.
    _PostRunUnasked();
}

LRESULT VLMainDlg::OnTrayIcon(UINT, WPARAM wParam, LPARAM lParam) {
    if (wParam != kIconId) return 1;
    if (lParam == WM_LBUTTONDOWN) {
        ShowWindow(SW_SHOWNORMAL);
        RemoveTrayIcon();
    }
    return 0;
}

LRESULT VLMainDlg::OnSetActionState(UINT, WPARAM wParam, LPARAM lParam) {
    EnableActionButton(wParam ? TRUE : FALSE);
    // What the reboot step asked for goes on if the rule allows; the
    // message itself asks for nothing.
    if (lParam == ACTION_FROM_REBOOT) RunUnaskedSteps();
    return 0;
}

LRESULT VLMainDlg::OnFinish(UINT, WPARAM, LPARAM) {
    // Only the user's word on the reboot step, recorded by its own window,
    // ends the program here; the message carries nothing.
    const FinishAsked asked = m_finishAsked;
    m_finishAsked = FinishNotAsked;
    if (asked == FinishNotAsked) return 0;
    _FinishOnTheUsersWord(asked == FinishRestart);
    return 0;
}

LRESULT VLMainDlg::OnSystemChecked(UINT, WPARAM, LPARAM) {
    UpdateSystemStatus(TRUE);
    return 0;
}

LRESULT VLMainDlg::OnServicesReady(UINT, WPARAM, LPARAM) {
    SetAccelStatus(TRUE);
    SetServerStatus(TRUE);
    return 0;
}

LRESULT VLMainDlg::OnShowPage(UINT, WPARAM wParam, LPARAM) {
    switch (wParam) {
    case PAGE_BACKUP: ShowBackupPage(); break;
    case PAGE_SOFTWARE: ShowSoftwarePage(); break;
    case PAGE_HELP: ShowHelpPage(); break;
    default: ShowInstallPage(); break;
    }
    return 0;
}

LRESULT VLMainDlg::OnUIStateChanged(UINT, WPARAM wParam, LPARAM) {
    switch (wParam) {
    case VLUIState::Checking:
        _DropTrayIcon();
        m_rebootPrompt = FALSE;
        break;
    case VLUIState::Downloading:
        ShowTrayBalloon(L"文件下载中", L"亲，下载时间较长，您可以最小化到这里哦！", VLKitString(22));
        m_rebootPrompt = FALSE;
        break;
    case VLUIState::RebootPrompt:
        if (m_rebootStepLeft) {
            // Prepared while the user is elsewhere: where the user went stays
            // in front, and the balloon says what leaving a prepared step
            // says.
            m_rebootPrompt = TRUE;
            ShowTrayBalloon(VLKitString(23), VLKitString(24), VLKitString(22));
            break;
        }
        ShowInstallPage();
        ShowWindow(SW_SHOWNORMAL);
        SetForegroundWindow(m_hWnd);
        m_rebootPrompt = TRUE;
        RemoveTrayIcon();
        break;
    default:
        m_rebootPrompt = FALSE;
        break;
    }
    return 0;
}

LRESULT VLMainDlg::OnSetActionText(UINT, WPARAM wParam, LPARAM) {
    if (const wchar_t* text = VLActionTextOf(wParam)) SetItemText(kActionButton, text);
    return 0;
}

void VLMainDlg::EnableActionButton(BOOL disable) {
    CVxWindow* button = FindChildByCmdID(kActionButton);
    if (!button) return;
    if (disable)
        button->ModifyState(VX_STATE_DISABLED, 0);
    else
        button->ModifyState(0, VX_STATE_DISABLED);
    // The button is a text on a coloured ground: without its grey class a
    // disabled button would look as ready to click as an enabled one.
    button->SetAttribute("class", disable ? kActionDisabledClass : kActionEnabledClass, FALSE);
    _InvalidateControl(button, FALSE);
}

void VLMainDlg::_FillTrayRecord(UINT flags) {
    ZeroMemory(&m_tray, sizeof(m_tray));
    m_tray.cbSize = sizeof(m_tray);
    m_tray.hWnd = m_hWnd;
    m_tray.uID = kIconId;
    m_tray.uFlags = flags;
    m_tray.uCallbackMessage = WM_VL_TRAYICON;
    m_tray.hIcon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(kIconId), IMAGE_ICON, 16, 16, LR_SHARED));
}

// The shell is told on a thread of its own (VLTrayCalls): the icon's state
// here is what it will be once the shell has taken the calls, in order.
void VLMainDlg::RemoveTrayIcon() {
    if (!m_tray.cbSize) return;
    m_trayCalls.Call(NIM_DELETE, m_tray);
    m_trayShown = FALSE;
}

void VLMainDlg::_DropTrayIcon() {
    RemoveTrayIcon();
    if (m_hWnd && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
}

void VLMainDlg::HideToTray() {
    _LeaveRebootStep();
    _FillTrayRecord(NIF_ICON | NIF_MESSAGE);
    // The shell refuses the add when the balloon's icon is still there: the
    // icon is there either way. Hidden all the same.
    if (m_trayCalls.Call(NIM_ADD, m_tray)) m_trayShown = TRUE;
    ShowWindow(SW_HIDE);
}

void VLMainDlg::ShowTrayBalloon(LPCWSTR title, LPCWSTR text, LPCWSTR tip) {
    RemoveTrayIcon();
    UINT flags = NIF_ICON | NIF_MESSAGE;
    if (tip && *tip) flags |= NIF_TIP;
    if (text && *text) flags |= NIF_INFO;
    _FillTrayRecord(flags);
    CopyTrayText(m_tray.szTip, tip);
    CopyTrayText(m_tray.szInfo, text);
    CopyTrayText(m_tray.szInfoTitle, title);
    m_tray.dwInfoFlags = NIIF_INFO;
    m_tray.uTimeout = 5000;
    if (m_trayCalls.Call(NIM_ADD, m_tray)) m_trayShown = TRUE;
}

void VLMainDlg::OnMinimizeClicked() {
    if (VLUIState::GetInstance()->GetState() == VLUIState::Downloading)
        HideToTray();
    else
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void VLMainDlg::UpdateSystemStatus(BOOL ready) {
    const velmarch::SystemEnvInfo& facts = velmarch::VLCoreWrap::GetInstance()->GetEnvInfo();
    const CString system = VLSystemText(facts.osVersion, facts.isWow64);
    SetItemAttribute(kSystemPoint, "skin", ready ? kGreen : kOrange);
    SetItemText(kSystemText, ready ? system.GetString() : L"正在检测......");

    velmarch::VLReport* report = velmarch::VLReport::GetInstance();
    report->SetFieldText(L"public", L"version", system);
    report->SetFieldText(L"public", L"ip", facts.ip);
    report->SetFieldText(L"public", L"id", facts.hostName);
    report->SetFieldNumber(L"public", L"memory", VLIntegerPart(facts.memory.totalMB));
    report->SetFieldText(L"public", L"diskType", VLDiskTypeText(facts));
    report->SetFieldNumber(L"public", L"is360", velmarch::Is360Installed() ? 1 : 0);
    report->SetFieldNumber(L"public", L"isQGuan", velmarch::IsQGuanInstalled() ? 1 : 0);
    report->SetFieldNumber(L"public", L"isDornwell", velmarch::IsDornwellAvInstalled() ? 1 : 0);
}

void VLMainDlg::SetAccelStatus(BOOL on) {
    SetItemAttribute(kAccelPoint, "skin", on ? kGreen : kOrange);
    SetItemText(kAccelText, on ? L"已开启" : L"未开启");
}

void VLMainDlg::SetServerStatus(BOOL connected) {
    SetItemAttribute(kServerPoint, "skin", connected ? kGreen : kOrange);
    SetItemText(kServerText, connected ? L"已连接" : L"未连接");
}
