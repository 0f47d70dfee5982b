#include "vl_download_dlg.h"

#include "core_wrap.h"
#include "engine_events.h"
#include "install/room_message.h"
#include "install/system_suggestion.h"
#include "report/vl_report.h"
#include "vl_check_env_dlg.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_messages.h"
#include "vl_ui_state.h"

using namespace install_flow;

namespace {

// The events of the image downloader, in the order the step registers.
const int kEvents[] = {EVT_DOWNLOAD_PROGRESS, 3, EVT_DOWNLOAD_STOPPED, EVT_DOWNLOAD_FAILED,
                       EVT_DOWNLOAD_DONE,     EVT_MD5_BEGIN, EVT_MD5_PROGRESS, EVT_MD5_RESULT};

const int kResultStopped = 14;
const int kResultDigestFailed = 16;

}  // namespace

VLDownloadDlg::VLDownloadDlg()
    : VLAppDialog<VLDownloadDlg>(kLayoutId),
      m_running(TRUE),
      m_rechoose(FALSE),
      m_active(FALSE),
      m_verified(FALSE),
      m_restartTries(0),
      m_figures(*this) {}

VLDownloadDlg::~VLDownloadDlg() { velmarch::EngineEventHub::GetInstance()->RemoveListener(this); }

HWND VLDownloadDlg::_MainWindow() const {
    const HWND page = ::GetParent(m_hWnd);
    return page ? ::GetParent(page) : NULL;
}

void VLDownloadDlg::_SetResult(int result) {
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"result", result);
}

void VLDownloadDlg::SetFigureText(UINT item, const CString& text) { SetItemText(item, text); }

void VLDownloadDlg::SetBarValue(int perMille) {
    CStringA value;
    value.Format("%d", perMille);
    SetItemAttribute(ITEM_DOWNLOAD_BAR, "value", value);
}

LRESULT VLDownloadDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    velmarch::EngineEventHub* hub = velmarch::EngineEventHub::GetInstance();
    for (int event : kEvents) hub->AddListener(event, this);
    return 1;
}

LRESULT VLDownloadDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    if (wParam) _Start();
    SetMsgHandled(FALSE);
    return 0;
}

void VLDownloadDlg::_Start() {
    VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance();
    m_image = check ? check->GetSelectedSystem() : velmarch::SystemImageInfo();
    m_figures.ShowImage(m_image);
    velmarch::VLReport::GetInstance()->SetFieldText(L"vrkm_sysDownload", L"downloadSys", m_image.title);
    if (_RequestDownload()) {
        _OnStarted();
        return;
    }
    // While a download runs the engine refuses a second one, and that is
    // all. Otherwise the last worker may still be ending (a retry asked for
    // from inside its last event) or the engine not be ready yet: ask
    // again shortly rather than leave the step waiting for nothing.
    if (m_active || !IsDownloadableImage(m_image)) return;
    m_restartTries = kRestartTries;
    SetTimer(TimerRestart, kRestartPeriodMs);
}

BOOL VLDownloadDlg::_RequestDownload() {
    return IsDownloadableImage(m_image) && velmarch::VLCoreWrap::GetInstance()->StartDownload(m_image);
}

void VLDownloadDlg::_OnStarted() {
    KillTimer(TimerRestart);
    m_restartTries = 0;
    m_active = TRUE;
    m_verified = FALSE;
    // A stop without a worker raises no failure that would clear it.
    m_rechoose = FALSE;
    PostActionState(TRUE);
    SetRunningLook(TRUE);
    VLUIState::GetInstance()->SetState(VLUIState::Downloading);
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"start", 1);
}

LRESULT VLDownloadDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    if (wParam != TimerRestart) {
        SetMsgHandled(FALSE);
        return 0;
    }
    if (m_restartTries <= 0) {
        KillTimer(TimerRestart);
        return 0;
    }
    if (_RequestDownload()) {
        _OnStarted();
        return 0;
    }
    if (--m_restartTries > 0) return 0;
    // The engine keeps refusing: back to the choice, with the button usable.
    KillTimer(TimerRestart);
    _LeaveForTheChoice();
    return 0;
}

void VLDownloadDlg::_ShowSystemChoice() {
    if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) page->ShowPage(VLInstallSysDlg::StepSystemChoice);
}

void VLDownloadDlg::OnEngineEvent(int eventId, const void* data) {
    // Nothing moves on for a user who has left.
    if (_ProgramEnds()) {
        m_held.clear();
        return;
    }
    // Behind a held event everything waits, so that the events keep their
    // order; what moves the road waits on the main window's rule.
    VLMainDlg* main = _Main();
    if (!m_held.empty() || (_MovesTheRoad(eventId) && !(main && main->MayActUnasked(VLMainDlg::UnaskedReplay)))) {
        _Hold(eventId, data);
        return;
    }
    _HandleEvent(eventId, data);
}

VLMainDlg* VLDownloadDlg::_Main() const { return dynamic_cast<VLMainDlg*>(VLHostRegistry::Find(_MainWindow())); }

BOOL VLDownloadDlg::_MovesTheRoad(int eventId) {
    return eventId == EVT_DOWNLOAD_STOPPED || eventId == EVT_DOWNLOAD_FAILED || eventId == EVT_DOWNLOAD_DONE ||
           eventId == EVT_MD5_RESULT;
}

void VLDownloadDlg::_Hold(int eventId, const void* data) {
    size_t size = 0;
    if (eventId == EVT_DOWNLOAD_PROGRESS) size = sizeof(velmarch::DownloadProgressEvent);
    if (eventId == EVT_MD5_BEGIN || eventId == EVT_MD5_PROGRESS || eventId == EVT_MD5_RESULT)
        size = sizeof(velmarch::MD5CheckEvent);
    // A progress figure held behind another of its kind only replaces it.
    const BOOL figure = eventId == EVT_DOWNLOAD_PROGRESS || eventId == EVT_MD5_PROGRESS;
    if (!(figure && !m_held.empty() && m_held.back().id == eventId)) {
        m_held.push_back(HeldEvent());
        m_held.back().id = eventId;
        m_held.back().value = NULL;
    }
    HeldEvent& held = m_held.back();
    if (size && data) {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        held.payload.assign(bytes, bytes + size);
    } else if (!size) {
        held.value = data;
    }
    if (VLMainDlg* main = _Main()) main->AskForTheHeldEvents();
}

BOOL VLDownloadDlg::_ProgramEnds() const {
    VLMainDlg* main = _Main();
    return main && main->IsFinished();
}

void VLDownloadDlg::ReplayHeld() {
    while (!m_held.empty()) {
        if (_ProgramEnds()) {
            m_held.clear();
            return;
        }
        // Something opened since (the handling of an event may ask): the
        // rest waits on the rule again.
        VLMainDlg* main = _Main();
        if (!main || !main->MayActUnasked(VLMainDlg::UnaskedReplay)) {
            if (main) main->AskForTheHeldEvents();
            return;
        }
        // Taken out first: its handling may come back here.
        const HeldEvent event = m_held.front();
        m_held.pop_front();
        _HandleEvent(event.id, event.Data());
    }
}

BOOL VLDownloadDlg::_HeldEnd(int& result) const {
    for (std::deque<HeldEvent>::const_iterator it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->id == EVT_DOWNLOAD_STOPPED) {
            result = kResultStopped;
            return TRUE;
        }
        if (it->id == EVT_DOWNLOAD_FAILED) {
            result = static_cast<int>(EventValueFromData(it->value));
            return TRUE;
        }
        if (it->id == EVT_MD5_RESULT && !it->payload.empty()) {
            const velmarch::MD5CheckEvent* event = reinterpret_cast<const velmarch::MD5CheckEvent*>(&it->payload[0]);
            if (_EndsTheDownload(*event)) {
                result = event->result == velmarch::MD5_CHECK_MATCHED ? 0 : kResultDigestFailed;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void VLDownloadDlg::_HandleEvent(int eventId, const void* data) {
    switch (eventId) {
    case EVT_DOWNLOAD_PROGRESS:
        if (data) m_figures.OnProgress(*static_cast<const velmarch::DownloadProgressEvent*>(data));
        break;
    case EVT_DOWNLOAD_STOPPED:
        m_active = FALSE;
        PostActionState(FALSE);
        _ShowSystemChoice();
        _SetResult(kResultStopped);
        break;
    case EVT_DOWNLOAD_FAILED: {
        m_active = FALSE;
        const int code = static_cast<int>(EventValueFromData(data));
        _SetResult(code);
        const BOOL ask = !m_rechoose;
        m_rechoose = FALSE;
        if (!ask) break;
        DownloadRoom room;
        if (IsRoomFailure(code) && velmarch::VLCoreWrap::GetInstance()->GetDownloadRoomShortage(room))
            _TellNoRoom(code, room);
        else
            AskRetry();
        break;
    }
    case EVT_DOWNLOAD_DONE:
        _SetResult(0);
        break;
    case EVT_MD5_BEGIN:
        if (data) {
            const velmarch::MD5CheckEvent* event = static_cast<const velmarch::MD5CheckEvent*>(data);
            SetPhaseView(TRUE, EventPathText(event->path));
        }
        break;
    case EVT_MD5_PROGRESS:
        if (data) m_figures.OnDigestProgress(*static_cast<const velmarch::MD5CheckEvent*>(data));
        break;
    case EVT_MD5_RESULT:
        if (data) _OnDigestResult(*static_cast<const velmarch::MD5CheckEvent*>(data));
        break;
    default:
        break;
    }
}

void VLDownloadDlg::_OnDigestResult(const velmarch::MD5CheckEvent& event) {
    const CString path = EventPathText(event.path);
    const BOOL matched = event.result == velmarch::MD5_CHECK_MATCHED;
    if (m_rechoose) {
        // Given up while the check was finishing: the stop came too late to
        // end it, and nothing follows from its result.
        if (_EndsTheDownload(event)) {
            m_rechoose = FALSE;
            _GiveUpEndedDownload(matched ? 0 : kResultDigestFailed);
        }
        return;
    }
    _SetResult(matched ? 0 : kResultDigestFailed);
    if (matched) {
        m_active = FALSE;
        m_verified = TRUE;
        PostActionState(FALSE);
        if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) page->ShowPage(VLInstallSysDlg::StepReboot);
    } else if (event.phase == velmarch::MD5_PHASE_PRESENT_IMAGE) {
        // The image found on disk did not pass; the engine fetches it anew.
        SetPhaseView(FALSE, path);
    } else {
        m_active = FALSE;
        if (AskRetry()) SetPhaseView(FALSE, path);
    }
}

void VLDownloadDlg::_TellNoRoom(int code, const DownloadRoom& room) {
    // An answer now would meet the same drive: the user frees room first,
    // and the next start of the download looks at the drive again.
    const RoomMessage message = MakeRoomMessage(code, room);
    VLMessageBox::Show(_MainWindow(), message.first, message.second, VLMessageBox::OneButton, VLMessageBox::IconInfo);
    _LeaveForTheChoice();
}

BOOL VLDownloadDlg::AskRetry() {
    const int answer = VLMessageBox::Show(_MainWindow(), L"下载失败", L"是否重新下载？", VLMessageBox::TwoButtons,
                                          VLMessageBox::IconInfo);
    ResetView();
    if (answer == VLMessageBox::AnswerOk) {
        _Start();
        return TRUE;
    }
    _ShowSystemChoice();
    PostActionState(FALSE);
    return FALSE;
}

LRESULT VLDownloadDlg::OnNotify(LPNMHDR header) {
    if (header->code == NM_VX_CLICK) {
        const UINT id = VLItemNotify(header)->itemId;
        if (id == ITEM_DOWNLOAD_RECHOOSE) {
            OnRechooseClicked();
            return 0;
        }
        if (id == ITEM_DOWNLOAD_PAUSE_TEXT || id == ITEM_DOWNLOAD_PAUSE_ICON) {
            OnPauseClicked();
            return 0;
        }
    }
    SetMsgHandled(FALSE);
    return 0;
}

void VLDownloadDlg::OnRechooseClicked() {
    const BOOL giveUp = VLMessageBox::Show(_MainWindow(), L"此操作将导致放弃当前下载。", L"确定要重新选择？",
                                           VLMessageBox::TwoButtons,
                                           VLMessageBox::IconInfo) == VLMessageBox::AnswerOk;
    if (!giveUp) {
        // What came behind the box goes on now, as the rule allows.
        if (VLMainDlg* main = _Main()) main->RunUnaskedSteps();
        return;
    }
    // A download that ended behind the box leaves nothing to stop, and
    // nothing of its end goes on.
    int result = 0;
    if (_HeldEnd(result)) {
        m_held.clear();
        _GiveUpEndedDownload(result);
        return;
    }
    if (m_active) {
        ResetView();
        m_rechoose = TRUE;
        velmarch::VLCoreWrap::GetInstance()->StopDownload();
        // The figures that came behind the box are the given-up download's.
        m_held.clear();
    } else if (m_restartTries > 0) {
        // Nothing runs yet; the retry waiting for the engine is given up.
        KillTimer(TimerRestart);
        m_restartTries = 0;
        _LeaveForTheChoice();
    }
}

BOOL VLDownloadDlg::_EndsTheDownload(const velmarch::MD5CheckEvent& event) {
    // Only an image found on disk that failed is fetched anew.
    return event.result == velmarch::MD5_CHECK_MATCHED || event.phase != velmarch::MD5_PHASE_PRESENT_IMAGE;
}

void VLDownloadDlg::_GiveUpEndedDownload(int result) {
    _SetResult(result);
    m_active = FALSE;
    // The check's look goes with it: the next download shows its buttons.
    SetPhaseView(FALSE, L"");
    _LeaveForTheChoice();
}

void VLDownloadDlg::_LeaveForTheChoice() {
    ResetView();
    _ShowSystemChoice();
    PostActionState(FALSE);
}

void VLDownloadDlg::OnPauseClicked() {
    const BOOL running = !m_running;
    SetRunningLook(running);
    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    const BOOL done = running ? core->ResumeDownload() : core->PauseDownload();
    // The look tells what the engine does.
    if (!done) SetRunningLook(!running);
}

void VLDownloadDlg::ResetView() { m_figures.Reset(); }

void VLDownloadDlg::SetPhaseView(BOOL checking, const wchar_t* path) {
    m_figures.ShowPhase(checking, path);
    const UINT actions[] = {ITEM_DOWNLOAD_RECHOOSE, ITEM_DOWNLOAD_PAUSE_TEXT, ITEM_DOWNLOAD_PAUSE_ICON,
                            ITEM_DOWNLOAD_RECHOOSE_ICON};
    for (UINT item : actions) SetItemVisible(item, !checking);
}

void VLDownloadDlg::SetRunningLook(BOOL running) {
    if (!FindChildByCmdID(ITEM_DOWNLOAD_PAUSE_TEXT) || !FindChildByCmdID(ITEM_DOWNLOAD_PAUSE_ICON)) return;
    m_running = running;
    SetItemText(ITEM_DOWNLOAD_PAUSE_TEXT, running ? L"暂停下载" : L"继续下载");
    SetItemAttribute(ITEM_DOWNLOAD_PAUSE_ICON, "skin", running ? "pause" : "continue");
}

void VLDownloadDlg::PostActionState(BOOL disable) {
    if (HWND main = _MainWindow()) ::PostMessageW(main, WM_VL_SET_ACTION_STATE, disable ? 1 : 0, ACTION_FROM_DOWNLOAD);
}
