// What the program does without a click, and the one rule that decides
// when: the boot preparation, the countdown's start and its ticks, and the
// road events the download step held. Each waits here while the rule says
// no, and goes on once it says yes; none is dropped unless the program ends.
#include "vl_main_dlg.h"

#include "report/vl_report.h"
#include "seams/tick_clock.h"
#include "vl_backup_restore_dlg.h"
#include "vl_download_dlg.h"
#include "vl_main_rules.h"
#include "vl_reboot_dlg.h"

namespace {

const UINT kActionButton = 4001;

VLMainDlg::CountdownObserver g_countdownObserver = NULL;

BOOL IsOwnedBy(HWND window, HWND main) {
    for (HWND owner = ::GetWindow(window, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER))
        if (owner == main) return TRUE;
    return FALSE;
}

// A window the user can answer: shown and enabled, and not one that only
// draws beside its owner (a shadow the mouse goes through, a tooltip).
BOOL TakesInput(HWND window) {
    if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return FALSE;
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (exStyle & (WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) return FALSE;
    wchar_t name[32] = {0};
    ::GetClassNameW(window, name, 32);
    return lstrcmpiW(name, L"tooltips_class32") != 0;
}

struct OwnedInputSearch {
    HWND main;
    BOOL found;
};

BOOL CALLBACK FindOwnedInput(HWND window, LPARAM context) {
    OwnedInputSearch* search = reinterpret_cast<OwnedInputSearch*>(context);
    if (IsOwnedBy(window, search->main) && TakesInput(window)) {
        search->found = TRUE;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void VLMainDlg::SetCountdownObserver(CountdownObserver observer) { g_countdownObserver = observer; }

BOOL VLMainDlg::_IsUnderModalWindow() const {
    // A modal dialog disables its owner: every box of the program, the
    // shell's folder dialog, a system dialog. A window that is owned and
    // takes input without that is as much in the user's face.
    if (!IsWindowEnabled()) return TRUE;
    OwnedInputSearch search = {m_hWnd, FALSE};
    ::EnumWindows(&FindOwnedInput, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL VLMainDlg::MayActUnasked(UnaskedStep step) const {
    if (!m_hWnd || m_finished) return FALSE;
    if (_IsUnderModalWindow()) return FALSE;
    // Showing the reboot step loses nothing: the user sees why it waits,
    // and can restart with a click.
    if (step == UnaskedReplay) return TRUE;
    // The reinstall empties C:: every file a copy has not reached, or a
    // backup left behind, would be lost.
    if (VLBackupRestoreDlg::IsCopyRunning()) return FALSE;
    return !HasCopyLeftFilesBehind();
}

void VLMainDlg::AskForTheRebootStep() {
    m_rebootStepAsked = TRUE;
    m_preparationAsked = TRUE;
    m_countdownAsked = TRUE;
    // The step comes to the front whether or not its preparation has to
    // wait: the user sees why, and the button that restarts.
    if (m_currentPage != PAGE_INSTALL) ShowInstallPage();
}

void VLMainDlg::_OnPreparationFailed() {
    // The step says why; nothing is armed, the button offers no restart, and
    // a word of the user's that waited for the preparation goes.
    m_preparationAsked = FALSE;
    m_countdownAsked = FALSE;
    m_wordAfterPreparation = FinishNotAsked;
    SetItemText(kActionButton, VLActionTextOf(ACTION_TEXT_NEXT));
}

void VLMainDlg::_OnPreparationEnded(int result) {
    if (!m_hWnd) return;
    VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
    const BOOL prepared = reboot && reboot->TakePreparationEnd(result);
    const FinishAsked word = m_wordAfterPreparation;
    m_wordAfterPreparation = FinishNotAsked;
    if (!prepared) {
        _OnPreparationFailed();
        return;
    }
    if (word != FinishNotAsked) {
        _FinishPrepared(word == FinishRestart);
        return;
    }
    RunUnaskedSteps();
}

void VLMainDlg::AskForTheHeldEvents() {
    // Once is enough: the run that takes it looks again until they are done.
    if (m_heldEventsAsked) return;
    m_heldEventsAsked = TRUE;
    _PostRunUnasked();
}

void VLMainDlg::AskToFinish(BOOL restart) { m_finishAsked = restart ? FinishRestart : FinishLater; }

void VLMainDlg::_PostRunUnasked() {
    if (m_hWnd) PostMessage(WM_VL_RUN_UNASKED, 0, 0);
}

BOOL VLMainDlg::_IsPreparing() const {
    VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
    return reboot && reboot->IsPreparing();
}

BOOL VLMainDlg::_HasUnaskedSteps() const {
    // A countdown behind a preparation under way waits for its end, which
    // looks again.
    return m_heldEventsAsked || m_preparationAsked || (m_countdownAsked && !_IsPreparing());
}

LRESULT VLMainDlg::OnEnable(UINT, WPARAM wParam, LPARAM) {
    // A modal dialog over the window has closed; its code has its answer
    // first, so what waits goes on from the queue.
    if (wParam) _PostRunUnasked();
    SetMsgHandled(FALSE);
    return 0;
}

LRESULT VLMainDlg::OnRunUnasked(UINT, WPARAM, LPARAM) {
    RunUnaskedSteps();
    return 0;
}

void VLMainDlg::RunUnaskedSteps() {
    if (!m_hWnd || m_finished || m_runningUnasked) return;
    m_runningUnasked = TRUE;
    for (;;) {
        if (m_heldEventsAsked && MayActUnasked(UnaskedReplay)) {
            // Each event is held against the rule again; one that stays
            // held asks anew.
            m_heldEventsAsked = FALSE;
            if (VLDownloadDlg* download = VLDownloadDlg::PeekInstance()) download->ReplayHeld();
            continue;
        }
        if (!MayActUnasked(UnaskedPreparation)) break;
        VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
        if (m_preparationAsked) {
            m_preparationAsked = FALSE;
            if (!reboot || !reboot->StartPreparation()) _OnPreparationFailed();
            continue;
        }
        // The countdown goes on from the preparation's end, and only into a
        // boot that is prepared.
        if (m_countdownAsked && reboot && reboot->IsRebootPrepared()) {
            m_countdownAsked = FALSE;
            _StartCountdown();
        }
        break;
    }
    m_runningUnasked = FALSE;
    if (m_finished) return;
    // Until a countdown runs, the button restarts when clicked.
    if ((m_preparationAsked || m_countdownAsked) && GetItemText(kActionButton) != L"立即重启")
        SetItemText(kActionButton, L"立即重启");
    _ShowWhyNoCountdown();
    if (!_HasUnaskedSteps()) {
        KillTimer(kUnaskedRecheckTimer);
        return;
    }
    // The program's boxes tell when the last has closed, a modal dialog's
    // end enables the window (WM_ENABLE), a copy's end comes as an event;
    // the timer covers an owned window that never disabled this one.
    if (VLMessageBox::OpenCount() > 0) VLMessageBox::TellWhenAllClosed(m_hWnd);
    SetTimer(kUnaskedRecheckTimer, kUnaskedRecheckMs);
}

void VLMainDlg::_StartCountdown() {
    // A countdown stopped by a copy that left files starts again whole.
    m_countdown = kCountdownSeconds;
    m_countdownStartedAt = m_lastTickAt = ReadTickClock();
    m_countdownHeldMs = 0;
    m_lastTickHeld = FALSE;
    m_countdownRunning = TRUE;
    SetTimer(kCountdownTimer, 1000);
    CString text;
    text.Format(L"立即重启(%d)", m_countdown);
    SetItemText(kActionButton, text);
    EnableActionButton(FALSE);
    if (g_countdownObserver) g_countdownObserver(m_hWnd);
}

void VLMainDlg::_ShowWhyNoCountdown() {
    if (VLRebootDlg* reboot = VLRebootDlg::PeekInstance())
        reboot->ShowWhyNoCountdown(HasCopyLeftFilesBehind() && !m_countdownRunning);
}

void VLMainDlg::_FinishOnTheUsersWord(BOOL restart) {
    if (m_finished) return;
    // Restarting now or later, the program ends: a copy of the user's files
    // still going is the user's to stop, and a "no" keeps both.
    if (!VLBackupRestoreDlg::ConfirmStopCopy(m_hWnd)) return;
    VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
    if (reboot && reboot->IsRebootPrepared()) {
        _FinishPrepared(restart);
        return;
    }
    // The user's word, now or later (the next restart of the machine
    // installs): what the rule held back is prepared now, and the word is
    // acted on at the preparation's end, as is a word given while it runs.
    // A preparation that fails says so on the step; the program stays and
    // restarts nothing.
    if (!reboot || !reboot->StartPreparation()) {
        _OnPreparationFailed();
        return;
    }
    m_preparationAsked = FALSE;
    m_wordAfterPreparation = restart ? FinishRestart : FinishLater;
    // The click is taken: the button rests until the end.
    EnableActionButton(TRUE);
}

void VLMainDlg::_FinishPrepared(BOOL restart) {
    m_preparationAsked = FALSE;
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"rebootNow", restart ? 1 : 0);
    FinishAndClose(restart);
}
