#include "vl_main_dlg.h"

#include <shlwapi.h>

#include "backup/backup_progress_event.h"
#include "config/vl_config.h"
#include "core_wrap.h"
#include "download/vx_res_downloader.h"
#include "inspect/system_env_detector.h"
#include "path_provider.h"
#include "report/report_post.h"
#include "report/report_sender.h"
#include "report/vl_report.h"
#include "seams/shell_open.h"
#include "system/cmd_switches.h"
#include "system/sys_utils.h"
#include "vxwin/vx_decode_ahead.h"
#include "vxwin/vx_string_table.h"
#include "vl_application.h"
#include "vl_backup_restore_dlg.h"
#include "vl_check_env_dlg.h"
#include "vl_help_dlg.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_rules.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"
#include "vl_software_dlg.h"
#include "vl_ui_state.h"

namespace {

const UINT kStartPage = 3000;
const UINT kStartButton = 30001;
const UINT kVersionText = 30002;
const UINT kTabBar = 2009;
const UINT kFirstTab = 2001;        // 2001..2004
const UINT kFirstHighlight = 2005;  // 2005..2008
const UINT kFirstHoverMark = 200901;
const UINT kCloseButton = 1000;
const UINT kMinButton = 1001;
const UINT kHelpButton = 1002;
const UINT kFirstPageHost = 3001;  // 3001..3004
const UINT kActionButton = 4001;

// Per statistics post when a restart follows.
const long kRestartReportSeconds = 3;

}  // namespace

const wchar_t VLMainDlg::kWindowClass[] = L"BrenvoxMainWindow";

void VLMainDlg::DecodeFirstPictureBeside() {
    VxDecodeSkinsBeside({"start_page", "startbtn", "help", "min", "close", "orange_point", "green_point", "shadow"});
}

VLMainDlg::VLMainDlg()
    : VLAppDialog<VLMainDlg>(kLayoutId),
      m_icon(NULL),
      m_trayShown(FALSE),
      m_rebootPrompt(FALSE),
      m_rebootStepAsked(FALSE),
      m_rebootStepLeft(FALSE),
      m_countdown(kCountdownSeconds),
      m_countdownRunning(FALSE),
      m_countdownStartedAt(0),
      m_lastTickAt(0),
      m_lastTickHeld(FALSE),
      m_countdownHeldMs(0),
      m_preparationAsked(FALSE),
      m_countdownAsked(FALSE),
      m_heldEventsAsked(FALSE),
      m_runningUnasked(FALSE),
      m_finishAsked(FinishNotAsked),
      m_wordAfterPreparation(FinishNotAsked),
      m_currentPage(PAGE_INSTALL),
      m_finished(FALSE),
      m_reported(FALSE),
      m_restartAfterReport(FALSE),
      m_shownAtFinish(FALSE),
      m_sessionEnding(FALSE),
      m_dataFoldersTaken(FALSE),
      m_startFinished(FALSE),
      m_commandLine(GetCommandLineW()) {
    ZeroMemory(&m_tray, sizeof(m_tray));
    SetShadowPaintHook(this);
    SetShadowSize(kShadowSize);
    SetDrawBorder(FALSE);
}

VLMainDlg::~VLMainDlg() {
    // The engine's first result may still wait in the queue (a window closed
    // while the engine starts): it must not reach this object afterwards.
    velmarch::EngineEventHub::GetInstance()->RemoveListener(this);
    RemoveTrayIcon();
    // The picture worker calls the software page back from its own thread:
    // it ends before the page goes.
    velmarch::VXResDownloader::ReleaseInstance();
    VLInstallSysDlg::DestroyInstance();
    VLSoftwareDlg::DestroyInstance();
    VLBackupRestoreDlg::DestroyInstance();
    // Its window went with this one; the object goes too, so that a later
    // main window in the same process makes a page of its own.
    VLHelpDlg::DestroyInstance();
    velmarch::VLCoreWrap::ReleaseInstance();
    // The engine's module table knows nothing of the interface's state.
    VLUIState::ReleaseInstance();
    if (m_icon) DestroyIcon(m_icon);
    // What the window's end left to its workers is done out of sight, each
    // within its bound, before the process ends.
    m_programCopy.End(VLProgramCopy::kFinishWaitMs, VLProgramCopy::kStopWaitMs);
    velmarch::VLReportSender::WaitForEnd();
}

LRESULT VLMainDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    m_startFinished = FALSE;

    CString version;
    version.Format(L"Version: %s", velmarch::VLConfig::GetInstance()->GetVersion().GetString());
    SetItemText(kVersionText, version);
    VLUIState::GetInstance()->SetNotifyWindow(m_hWnd);
    m_dataFoldersTaken = VLPathProvider::GetInstance()->HasDataDrive();
    WriteReadmeFile();

    if (HasSoftwareSwitch()) {
        // The first picture is a page's: the start is made whole first.
        FinishStart();
        ShowSoftwarePage();
    } else {
        _SetRootPos(GetHeader(), "0,0,-0,-0");
        _SetRootPos(GetBody(), "0,0,0,0");
        _SetRootPos(GetFooter(), "0,0,0,0");
        SetItemVisible(kTabBar, FALSE);
        SetItemVisible(kStartPage, TRUE);
        RepositionItems(TRUE);
    }
    // While the start page waits for its click: what the pages after it show.
    VxDecodeSkinsAhead();
    return 1;
}

void VLMainDlg::OnFirstPaintEnded() {
    if (!PostMessage(WM_VL_FINISH_START, 0, 0)) FinishStart();
}

LRESULT VLMainDlg::OnFinishStart(UINT, WPARAM, LPARAM) {
    FinishStart();
    return 0;
}

void VLMainDlg::FinishStart() {
    if (m_startFinished || !m_hWnd) return;
    m_startFinished = TRUE;
    // Only the engine raises these, and it starts below. The hub's window
    // is made here, on this thread, with the first listener.
    velmarch::EngineEventHub* hub = velmarch::EngineEventHub::GetInstance();
    hub->AddListener(EVT_INIT_RESULT, this);
    // The end of a copy of the user's files decides on the countdown.
    hub->AddListener(EVT_BACKUP_DONE, this);
    hub->AddListener(EVT_RECOVER_DONE, this);
    // The reboot step's preparation ends on the engine's worker.
    hub->AddListener(EVT_BOOT_PREPARED, this);
    // The start page covers the pages: their making (some ten windows, 40 ms
    // and more under Wine) would hold the first picture back. They take
    // their places hidden, in the body the start page leaves no room.
    const BOOL pagesMade = VLInstallSysDlg::GetInstance(m_hWnd) && VLSoftwareDlg::GetInstance(m_hWnd) &&
                           VLBackupRestoreDlg::GetInstance(m_hWnd) && VLHelpDlg::GetInstance(m_hWnd);
    if (!pagesMade) return;
    // Each page's window follows its element, hidden behind the start page.
    GetBody().ShowRealWindows(TRUE);
    RepositionItems(TRUE);
    // The engine's first work (the machine's inspection, the network) and
    // the program's copy take the loader and the disk; the engine's events
    // find the pages made.
    velmarch::VLCoreWrap::GetInstance()->Init();
    m_icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(kIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (m_icon) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    }
    // Shared icons belong to the module: nothing to destroy.
    m_icon = NULL;
    CopySelfToDataFolder();
}

BOOL VLMainDlg::HasSoftwareSwitch() const {
    CCommandSwitches switches;
    switches.Parse(m_commandLine);
    return switches.HasSwitch(L"s");
}

void VLMainDlg::_SetRootPos(CVxDialog& root, const char* pos) { root.SetAttribute("pos", pos, FALSE); }

void VLMainDlg::_SetFooterPos(const char* pos) { _SetRootPos(GetFooter(), pos); }

LRESULT VLMainDlg::OnNotify(LPNMHDR header) {
    const VxItemNotify* item = VLItemNotify(header);
    const UINT id = item->itemId;
    const UINT code = item->header.code;
    // A click that came before the first paint ended finds the start whole.
    if (code == NM_VX_CLICK) FinishStart();
    const bool tab = id >= kFirstTab && id < kFirstTab + 4;
    if (code == NM_VX_CLICK) {
        switch (id) {
        case kCloseButton: ConfirmClose(); return 0;
        case kMinButton: OnMinimizeClicked(); return 0;
        case kHelpButton: OpenHelpLink(); return 0;
        case kFirstTab: ShowInstallPage(); return 0;
        case kFirstTab + 1: ShowBackupPage(); return 0;
        case kFirstTab + 2: ShowSoftwarePage(); return 0;
        case kFirstTab + 3: ShowHelpPage(); return 0;
        case kActionButton: OnActionButton(); return 0;
        case kStartButton: OnStartClicked(); return 0;
        }
    } else if (tab && code == NM_VX_MOUSE_MOVE) {
        const int page = static_cast<int>(id - kFirstTab);
        if (page != m_currentPage) SetItemVisible(kFirstHoverMark + page, TRUE);
        return 0;
    } else if (tab && code == NM_VX_MOUSE_LEAVE) {
        SetItemVisible(kFirstHoverMark + (id - kFirstTab), FALSE);
        return 0;
    }
    SetMsgHandled(FALSE);
    return 0;
}

LRESULT VLMainDlg::OnSysCommand(UINT, WPARAM wParam, LPARAM) {
    if ((wParam & 0xFFF0) != SC_CLOSE) {
        SetMsgHandled(FALSE);
        return 0;
    }
    // A message box of the program has disabled the window: not now.
    if (IsWindowEnabled()) ConfirmClose();
    return 0;
}

LRESULT VLMainDlg::OnClose(UINT, WPARAM, LPARAM) {
    // The default would destroy the window: a copy cut off in the middle
    // of a file, and no statistics.
    if (IsWindowEnabled()) ConfirmClose();
    return 0;
}

LRESULT VLMainDlg::OnQueryEndSession(UINT, WPARAM, LPARAM) {
    // The page has given Windows its reason since the copy began.
    return VLBackupRestoreDlg::IsCopyRunning() ? FALSE : TRUE;
}

LRESULT VLMainDlg::OnEndSession(UINT, WPARAM wParam, LPARAM) {
    // FALSE: the end was called off (by this program's refusal or
    // another's), and everything goes on.
    if (!wParam) return 0;
    // The process ends once this returns, so the copy's stop is waited for
    // here, within a bound, and so are the statistics, within theirs; and a
    // boot preparation under way ends, prepared or put back, within the
    // bounds of its commands: never half of one.
    m_sessionEnding = TRUE;
    velmarch::VLCoreWrap::GetInstance()->WaitForRebootPreparation(INFINITE);
    FinishAndClose();
    // A restart waiting for them gives way to the end of the session.
    if (m_restartAfterReport) {
        m_restartAfterReport = FALSE;
        EndDialog(kEndCode);
    }
    velmarch::VLReportSender::WaitForEnd();
    return 0;
}

void VLMainDlg::OnStartClicked() {
    _SetRootPos(GetHeader(), "0,0,-0,120");
    _SetRootPos(GetBody(), "0,0,-0,-0");
    SetItemVisible(kTabBar, TRUE);
    SetItemVisible(kStartPage, FALSE);
    // The install page's switch places everything once, footer included:
    // one layout of the tabbed window, not two, while the click waits to
    // show.
    ShowInstallPage();
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", L"startUp", 1);
}

void VLMainDlg::ShowPageElement(UINT pageId) {
    for (UINT i = 0; i < 4; ++i) {
        SetItemVisible(kFirstPageHost + i, FALSE);
        SetItemVisible(kFirstHighlight + i, FALSE);
    }
    SetItemVisible(pageId, TRUE);
}

void VLMainDlg::_SwitchPage(int page, UINT hoverMark, UINT pageId, UINT highlight, const char* footerPos) {
    m_currentPage = page;
    SetItemVisible(hoverMark, FALSE);
    ShowPageElement(pageId);
    SetItemVisible(highlight, TRUE);
    _SetFooterPos(footerPos);
    RepositionItems(TRUE);
}

void VLMainDlg::ShowInstallPage() {
    _SwitchPage(PAGE_INSTALL, kFirstHoverMark, kFirstPageHost, kFirstHighlight, "0,0,-0,60");
}

void VLMainDlg::ShowBackupPage() {
    _SwitchPage(PAGE_BACKUP, kFirstHoverMark + 1, kFirstPageHost + 1, kFirstHighlight + 1, "0,0,-0,0");
    _LeaveRebootStep();
}

void VLMainDlg::ShowSoftwarePage() {
    _SwitchPage(PAGE_SOFTWARE, kFirstHoverMark + 2, kFirstPageHost + 2, kFirstHighlight + 2, "0,0,-0,0");
    _LeaveRebootStep();
    if (VLSoftwareDlg* software = VLSoftwareDlg::PeekInstance()) software->ShowLoading();
}

void VLMainDlg::ShowHelpPage() {
    if (m_currentPage == PAGE_HELP) return;
    _SwitchPage(PAGE_HELP, kFirstHoverMark + 3, kFirstPageHost + 3, kFirstHighlight + 3, "0,0,-0,0");
    _LeaveRebootStep();
}

void VLMainDlg::_LeaveRebootStep() {
    if (!m_rebootStepAsked) return;
    // No countdown comes back for it, and none that still waits starts. A
    // preparation that waits stays asked: it runs when the rule allows, and
    // a later restart of the machine installs.
    m_rebootStepLeft = TRUE;
    m_countdownAsked = FALSE;
    if (m_countdownRunning) _StopCountdown();
    if (m_rebootPrompt) ShowTrayBalloon(VLKitString(23), VLKitString(24), VLKitString(22));
}

void VLMainDlg::OnActionButton() {
    if (GetItemText(kActionButton).CompareNoCase(VLActionTextOf(ACTION_TEXT_REDETECT)) != 0) {
        if (VLInstallSysDlg* install = VLInstallSysDlg::PeekInstance()) install->DoAction();
        return;
    }
    EnableActionButton(TRUE);
    velmarch::SystemEnvDetector::GetInstance()->SetPingTries(1);
    if (VLCheckEnvDlg* check = VLCheckEnvDlg::PeekInstance()) check->ResetView();
    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    core->SetRedetect(1);
    if (!core->Init()) {
        // The engine is still busy with its first run: no result would
        // ever come to enable the button again.
        EnableActionButton(FALSE);
        VLMessageBox::Show(m_hWnd, L"检测尚未结束，请稍后再试。", NULL, VLMessageBox::OneButton, VLMessageBox::IconInfo);
    }
}

void VLMainDlg::ConfirmClose() {
    // The way out has begun (the window, off the screen, waits for the
    // statistics before a restart): nothing is left to ask.
    if (m_finished) return;
    // The question is the main window's own: with no owner the host would
    // take whatever window is active (none while another program is in
    // front, when a close comes from outside), and the main window would
    // stay enabled under it, for the user's clicks and for what the program
    // does unasked.
    // While the user's files are being copied, stopping the copy is the
    // question.
    if (VLBackupRestoreDlg::IsCopyRunning()) {
        if (VLBackupRestoreDlg::ConfirmStopCopy(m_hWnd)) FinishAndClose();
        return;
    }
    if (VLMessageBox::Show(m_hWnd, L"确定要退出程序吗？", NULL, VLMessageBox::TwoButtons,
                           VLMessageBox::IconInfo) == VLMessageBox::AnswerOk)
        FinishAndClose();
}

void VLMainDlg::FinishAndClose(BOOL restart) {
    if (m_finished) return;
    // A restart leads only into a boot the reboot step has prepared.
    VLRebootDlg* reboot = VLRebootDlg::PeekInstance();
    if (restart && !(reboot && reboot->IsRebootPrepared())) return;
    m_finished = TRUE;
    m_countdownRunning = FALSE;
    KillTimer(kCountdownTimer);
    KillTimer(kUnaskedRecheckTimer);
    // The user's last word is said: what is left to do is done out of sight.
    _LeaveTheScreen();
    // No way out cuts a copy of the user's files off in the middle.
    VLBackupRestoreDlg::StopCopyBeforeExit();
    _ReportOnce(restart);
    if (restart) {
        // Windows ends the program as soon as the restart is asked for: the
        // statistics go out first, within the restart's bound. The window,
        // off the screen, waits for them here, so that nothing the pages
        // would do meanwhile (the message of a copy that was stopped) comes
        // between the user's word and the restart.
        m_restartAfterReport = TRUE;
        velmarch::VLReportSender::WaitForEnd();
        // The end of the session, come meanwhile, has ended the window.
        if (!m_restartAfterReport) return;
        m_restartAfterReport = FALSE;
        if (!RebootSystemNow()) {
            _ComeBackOnScreen();
            _OnRestartRefused();
            return;
        }
    }
    // Posts still going out (no restart waited for them) go on after the
    // window; its end waits for them.
    EndDialog(kEndCode);
}

void VLMainDlg::_ReportOnce(BOOL restart) {
    if (m_reported) return;
    m_reported = TRUE;
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"end", 1);
    // Before the restart, and quickly: the user waits for the restart. The
    // same at the end of the session, which ends the program soon.
    if (restart || m_sessionEnding) velmarch::SetReportTimeLimit(kRestartReportSeconds);
    velmarch::VLReportSender::Start();
}

void VLMainDlg::_LeaveTheScreen() {
    m_shownAtFinish = IsWindowVisible();
    if (!m_shownAtFinish) return;
    ShowWindow(SW_HIDE);
    // A look at what other threads sent (and nothing else) lets the window
    // system take the hide now: under Wine it reaches the X screen only when
    // the thread next looks at its queue and finds nothing there, and what
    // follows (the end of the loop, the engine's teardown) looks late.
    MSG message;
    PeekMessageW(&message, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void VLMainDlg::_ComeBackOnScreen() {
    if (m_shownAtFinish) ShowWindow(SW_SHOW);
}

void VLMainDlg::_OnRestartRefused() {
    // Windows said no: the window stays, the boot stays prepared, and the
    // action button asks again without a countdown.
    m_finished = FALSE;
    SetItemText(kActionButton, L"立即重启");
    EnableActionButton(FALSE);
    VLMessageBox::Show(m_hWnd, L"系统重启失败，重装已准备就绪。", L"请重试，或手动重启电脑。",
                       VLMessageBox::OneButton, VLMessageBox::IconInfo);
}

void VLMainDlg::OpenHelpLink() {
    // Only a web address goes to the shell: the address comes from the
    // downloaded configuration.
    OpenLink(velmarch::VLConfig::GetInstance()->GetHelpUrl(), LINK_WEB);
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", L"clickHelp", 1);
}

BOOL VLMainDlg::WriteReadmeFile() {
    CString path;
    // No data drive: no folder, and nothing may land in a drive's root.
    if (!VLPathProvider::GetInstance()->GetFilePath(PATH_ROOT, kVLReadmeName, path)) return FALSE;
    if (PathFileExistsW(path)) return TRUE;
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    const std::string bytes = VLReadmeBytes();
    DWORD written = 0;
    const BOOL ok = !bytes.empty() && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

BOOL VLMainDlg::CopySelfToDataFolder() {
    CString source = m_programFile;
    if (source.IsEmpty()) {
        wchar_t self[MAX_PATH] = {0};
        const DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return FALSE;
        source = self;
    }
    CString target;
    if (!VLPathProvider::GetInstance()->GetFilePath(PATH_ROOT, PathFindFileNameW(source), target)) return FALSE;
    return m_programCopy.Start(source, target);
}

void VLMainDlg::OnEngineEvent(int eventId, const void* data) {
    if (eventId == EVT_BACKUP_DONE || eventId == EVT_RECOVER_DONE) {
        _OnCopyEnded(eventId == EVT_BACKUP_DONE, data);
        return;
    }
    int code = 0;
    if (!ReadEventInt(data, &code)) return;
    if (eventId == EVT_BOOT_PREPARED)
        _OnPreparationEnded(code);
    else if (eventId == EVT_INIT_RESULT)
        OnInitResult(code);
}

void VLMainDlg::OnInitResult(int code) {
    // The engine looks for a data drive again on every run; the one it found
    // is registered before it posts the result.
    if (!m_dataFoldersTaken && VLPathProvider::GetInstance()->HasDataDrive()) _TakeDataFolders();
    const VLCheckFlags flags = VLComputeCheckFlags(code, velmarch::VLCoreWrap::GetInstance()->GetEnvInfo());
    UpdateSystemStatus(FALSE);
    SetAccelStatus(FALSE);
    SetServerStatus(FALSE);
    if (VLInstallSysDlg* install = VLInstallSysDlg::PeekInstance())
        install->SetCheckResult(flags);
    EnableActionButton(TRUE);
    if (VLSoftwareDlg* software = VLSoftwareDlg::PeekInstance()) {
        software->ShowList();
        software->PostMessage(WM_VL_SOFTLIST_READY, 0, 0);
    }
}

void VLMainDlg::_TakeDataFolders() {
    m_dataFoldersTaken = TRUE;
    // The log stays as the start left it: other threads write to it, and
    // its start is made before any of them runs.
    VLApplication::SetKitResourceFolder();
    WriteReadmeFile();
    CopySelfToDataFolder();
    if (VLBackupRestoreDlg* backup = VLBackupRestoreDlg::PeekInstance()) backup->TakeDefaultFolders();
    // Before the software list is built on this result, whose pictures go
    // into the icon folder.
    velmarch::VXResDownloader::GetInstance()->UseRegisteredIconFolder();
}

BOOL VLMainDlg::OnShadowPaint(HDC dc, const RECT* rect) {
    if (rect) VLPaintDialogShadow(dc, *rect, kShadowSize);
    return FALSE;
}
