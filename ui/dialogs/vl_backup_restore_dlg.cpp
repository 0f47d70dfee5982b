#include "vl_backup_restore_dlg.h"

#include <shlobj.h>

#include "backup/backup_progress_event.h"
#include "core_wrap.h"
#include "framework/dutfconv.h"
#include "path_provider.h"
#include "report/vl_report.h"
#include "seams/shutdown_block.h"
#include "system/sys_utils.h"
#include "vl_message_box.h"
#include "vx_gdiplus.h"
#include "vx_image_pools.h"

namespace {

const UINT kBackupPicture = 3124113;
const UINT kRestorePicture = 3124114;
const UINT kBackupButton = 3124112;
const UINT kRestoreButton = 3124111;
const UINT kBackupBrowse = 312415;
const UINT kRestoreBrowse = 3124110;

const UINT kBackupPng = 81;
const UINT kRestorePng = 82;

const UINT kTurnPeriodMs = 20;
const float kTurnStep = 20.0f;
const float kFullTurn = 360.0f;

// BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE, the value the
// page has always passed.
const UINT kBrowseFlags = 69;

// How long the end of the program waits for a stopped copy: the copy is
// cancelled inside the file it is on, so this is only a bound.
const DWORD kStopWaitMs = 10000;

VLBackupRestoreDlg::FolderDialogObserver g_folderDialogObserver = NULL;

// What a stop of the copy costs the user: the first line of the question
// before the program ends, and the reason Windows shows for a refused end
// of the session.
const wchar_t* StopCostOf(BOOL backup) {
    return backup ? L"正在备份文件，退出将中止备份。" : L"正在还原文件，退出将中止还原。";
}

// The hub keeps its listeners for the life of the process, while the page
// may be made and destroyed more than once (the window tests do). The hub
// knows only this relay, which hands each event to the page alive at the
// time, so no event ever reaches a page that has gone.
class BackupEventRelay : public velmarch::EngineEventListener {
public:
    void OnEngineEvent(int eventId, const void* data) override {
        if (VLBackupRestoreDlg* page = VLBackupRestoreDlg::PeekInstance()) page->OnEngineEvent(eventId, data);
    }
};

BackupEventRelay g_eventRelay;
velmarch::EngineEventHub* g_relayHub = NULL;

void ListenToBackupEvents() {
    velmarch::EngineEventHub* hub = velmarch::EngineEventHub::GetInstance();
    if (g_relayHub == hub) return;
    static const int kEvents[] = {EVT_BACKUP_FILE, EVT_BACKUP_ABORTED, EVT_BACKUP_DONE, EVT_RECOVER_DONE};
    for (int id : kEvents) hub->AddListener(id, &g_eventRelay);
    g_relayHub = hub;
}

int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        const wchar_t* start = reinterpret_cast<const wchar_t*>(data);
        if (start && *start) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    }
    if (g_folderDialogObserver) g_folderDialogObserver(window, message, lParam);
    return 0;
}

// The folder the user picked in the shell's dialog; FALSE when none was
// picked or it has no file-system path.
BOOL BrowseForFolder(HWND owner, CString& folder) {
    // The new dialog style needs COM on this thread.
    const HRESULT com = OleInitialize(NULL);
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = L"请选择路径：";
    info.ulFlags = kBrowseFlags;
    info.lpfn = &BrowseForFolderCallback;
    info.lParam = 0;
    LPITEMIDLIST list = SHBrowseForFolderW(&info);
    BOOL picked = FALSE;
    if (list) {
        wchar_t path[MAX_PATH] = {0};
        picked = SHGetPathFromIDListW(list, path) && path[0];
        if (picked) folder = path;
        IMalloc* allocator = NULL;
        if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
            allocator->Free(list);
            allocator->Release();
        }
    }
    if (SUCCEEDED(com)) OleUninitialize();
    return picked;
}

}  // namespace

const VLBackupRestoreDlg::Half VLBackupRestoreDlg::kBackupHalf = {
    TRUE, kBackupPicture, kBackupButton, 312414, {312411, 312412, 312413}, 100, 101, L"立刻备份", L"正在备份..."};
const VLBackupRestoreDlg::Half VLBackupRestoreDlg::kRestoreHalf = {
    FALSE, kRestorePicture, kRestoreButton, 312419, {312416, 312417, 312418}, 200, 201, L"立刻还原", L"正在还原..."};

VLBackupRestoreDlg::VLBackupRestoreDlg()
    : VLAppDialog<VLBackupRestoreDlg>(kLayoutId), m_running(NULL), m_unfinished(0), m_targetDriveFull(FALSE) {
    for (int i = 0; i < 3; ++i) m_backupKinds[i] = m_restoreKinds[i] = FALSE;
}

VLBackupRestoreDlg::~VLBackupRestoreDlg() {
    // The elements point at this page as their paint hook.
    DestroyLayout();
}

void VLBackupRestoreDlg::SetFolderDialogObserver(FolderDialogObserver observer) { g_folderDialogObserver = observer; }

LRESULT VLBackupRestoreDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    ListenToBackupEvents();
    m_backupFolder = m_restoreFolder = VLPathProvider::GetInstance()->GetPath(PATH_DOC_BACKUP);
    ShowFolder(kBackupHalf);
    ShowFolder(kRestoreHalf);
    return 1;
}

void VLBackupRestoreDlg::TakeDefaultFolders() {
    const CString folder = VLPathProvider::GetInstance()->GetPath(PATH_DOC_BACKUP);
    if (folder.IsEmpty()) return;
    if (m_backupFolder.IsEmpty()) {
        m_backupFolder = folder;
        ShowFolder(kBackupHalf);
    }
    if (m_restoreFolder.IsEmpty()) {
        m_restoreFolder = folder;
        ShowFolder(kRestoreHalf);
    }
}

LRESULT VLBackupRestoreDlg::OnNotify(LPNMHDR header) {
    const VxItemNotify* item = VLItemNotify(header);
    if (header->code != NM_VX_CLICK) {
        SetMsgHandled(FALSE);
        return 0;
    }
    const UINT id = item->itemId;
    if (HalfOfBox(id)) {
        OnKindClicked(id);
    } else if (id == kBackupBrowse) {
        ChooseFolder(kBackupHalf);
    } else if (id == kRestoreBrowse) {
        ChooseFolder(kRestoreHalf);
    } else if (id == kBackupButton) {
        StartBackup();
    } else if (id == kRestoreButton) {
        StartRestore();
    } else {
        SetMsgHandled(FALSE);
    }
    return 0;
}

BOOL VLBackupRestoreDlg::IsBackupKindBox(UINT id) {
    for (UINT box : kBackupHalf.boxes)
        if (box == id) return TRUE;
    return FALSE;
}

const VLBackupRestoreDlg::Half* VLBackupRestoreDlg::HalfOfBox(UINT id) const {
    if (IsBackupKindBox(id)) return &kBackupHalf;
    for (UINT box : kRestoreHalf.boxes)
        if (box == id) return &kRestoreHalf;
    return NULL;
}

void VLBackupRestoreDlg::OnKindClicked(UINT id) {
    const Half* half = HalfOfBox(id);
    CVxWindow* box = FindChildByCmdID(id);
    if (!half || !box) return;
    // The box has toggled itself already.
    const BOOL checked = box->IsChecked();
    for (int i = 0; i < 3; ++i)
        if (half->boxes[i] == id) FlagsOf(*half)[i] = checked;
    const char* style = !checked ? "baseText_gray" : half->backup ? "baseText_green" : "baseText_blue";
    SetItemAttribute(id, "class", style);
}

void VLBackupRestoreDlg::ChooseFolder(const Half& half) {
    CString chosen;
    if (!BrowseForFolder(GetParent(), chosen)) return;
    const velmarch::VLFolderKindList kinds = KindsOf(half);
    const VLFolderVerdict verdict =
        half.backup ? VLCheckBackupFolder(chosen, kinds) : VLCheckRestoreFolder(chosen, kinds);
    if (verdict != FOLDER_OK) {
        ShowMessage(VLFolderRefusalMessage(verdict));
        return;
    }
    FolderOf(half) = chosen;
    ShowFolder(half);
}

void VLBackupRestoreDlg::ShowFolder(const Half& half) {
    const CString& folder = FolderOf(half);
    DUTF16ToUTF8Ex<> tip(folder);
    SetItemAttribute(half.folderText, "tip", tip.GetResult());
    SetItemText(half.folderText, folder);
}

void VLBackupRestoreDlg::StartBackup() {
    const Half& half = kBackupHalf;
    if (m_running || m_backupFolder.IsEmpty()) return;
    const velmarch::VLFolderKindList kinds = KindsOf(half);
    if (kinds.empty()) return;
    // The boxes may have changed since the folder was chosen, and the first
    // folder was never chosen at all.
    const VLFolderVerdict verdict = VLCheckBackupFolder(m_backupFolder, kinds);
    if (verdict != FOLDER_OK) {
        ShowMessage(VLFolderRefusalMessage(verdict));
        return;
    }
    if (!CreateFolderTree(m_backupFolder)) return;
    StartCopy(half, kinds);
}

void VLBackupRestoreDlg::StartRestore() {
    const Half& half = kRestoreHalf;
    if (m_running || m_restoreFolder.IsEmpty()) return;
    const velmarch::VLFolderKindList kinds = KindsOf(half);
    if (kinds.empty()) return;
    // A kind without its backup would be counted as left behind, after the
    // kinds before it had already been written over the user's files.
    const VLFolderVerdict verdict = VLCheckRestoreFolder(m_restoreFolder, kinds);
    if (verdict != FOLDER_OK) {
        ShowMessage(VLFolderRefusalMessage(verdict));
        return;
    }
    StartCopy(half, kinds);
}

velmarch::VLFolderKindList VLBackupRestoreDlg::KindsOf(const Half& half) {
    const BOOL* flags = FlagsOf(half);
    return VLBackupKinds(flags[0], flags[1], flags[2]);
}

void VLBackupRestoreDlg::StartCopy(const Half& half, const velmarch::VLFolderKindList& kinds) {
    EnterBusy(half);
    velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", half.backup ? L"clickBackup" : L"clickRecover",
                                                     1);
    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    const CString& folder = FolderOf(half);
    // A backup writes to its folder's drive; a restore to the user
    // folders', which can be several.
    m_targetDrive = half.backup && folder.GetLength() >= 2 && folder[1] == L':' ? folder.Left(2) : CString();
    const BOOL started = half.backup ? core->StartBackupFiles(folder, kinds) : core->StartRecoverFiles(folder, kinds);
    if (!started) {
        // No end event will come for a run that never started.
        LeaveBusy(half);
        ShowMessage(VLStartRefusedMessage(half.backup));
        return;
    }
    m_running = &half;
    // Windows asks the main window before a log-off or shutdown, and shows
    // this beside the program while the copy refuses them.
    SetShutdownBlockReason(::GetAncestor(m_hWnd, GA_ROOT), StopCostOf(half.backup));
}

void VLBackupRestoreDlg::EnterBusy(const Half& half) {
    StartRotation(half);
    SetItemText(half.startButton, half.busyText);
    SetItemPaintHook(half.picture, this);
    EnableButtons(FALSE);
}

void VLBackupRestoreDlg::LeaveBusy(const Half& half) {
    KillTimer(half.spinTimer);
    KillTimer(half.finishTimer);
    SetItemPaintHook(half.picture, NULL);
    EnableButtons(TRUE);
    SetItemText(half.startButton, half.idleText);
    InvalidateRotatingImage(half);
}

void VLBackupRestoreDlg::StartRotation(const Half& half) {
    SetTimer(half.spinTimer, kTurnPeriodMs);
    TweenOf(half).Reset();
    TweenOf(half).Set(kFullTurn, 0.0f, kFullTurn);
}

void VLBackupRestoreDlg::EnableButtons(BOOL enable) {
    EnableItem(kBackupButton, enable);
    EnableItem(kRestoreButton, enable);
}

void VLBackupRestoreDlg::OnEngineEvent(int eventId, const void* data) {
    if (eventId == EVT_BACKUP_DONE)
        OnCopyEnded(kBackupHalf, data);
    else if (eventId == EVT_RECOVER_DONE)
        OnCopyEnded(kRestoreHalf, data);
}

void VLBackupRestoreDlg::OnCopyEnded(const Half& half, const void* endEventData) {
    // Only the end of the run this page started turns its picture to rest.
    if (m_running != &half) return;
    m_running = NULL;
    m_unfinished = velmarch::BackupUnfinishedCount(endEventData);
    m_targetDriveFull = velmarch::BackupMetAFullDrive(endEventData);
    ClearShutdownBlockReason(::GetAncestor(m_hWnd, GA_ROOT));
    // The current turn is finished first; the message follows.
    KillTimer(half.spinTimer);
    SetTimer(half.finishTimer, kTurnPeriodMs);
}

LRESULT VLBackupRestoreDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    const Half* half = NULL;
    if (wParam == kBackupHalf.spinTimer || wParam == kBackupHalf.finishTimer) half = &kBackupHalf;
    if (wParam == kRestoreHalf.spinTimer || wParam == kRestoreHalf.finishTimer) half = &kRestoreHalf;
    if (!half) {
        SetMsgHandled(FALSE);
        return 0;
    }
    ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear>& turn = TweenOf(*half);
    turn.Step(kTurnStep);
    InvalidateRotatingImage(*half);
    if (!turn.IsFinished()) return 0;
    if (wParam == half->spinTimer)
        StartRotation(*half);
    else
        FinishTurn(*half);
    return 0;
}

void VLBackupRestoreDlg::FinishTurn(const Half& half) {
    KillTimer(half.finishTimer);
    SetItemPaintHook(half.picture, NULL);
    EnableButtons(TRUE);
    SetItemText(half.startButton, half.idleText);
    InvalidateRotatingImage(half);
    ShowMessage(VLCopyEndMessage(half.backup, m_unfinished, m_targetDriveFull, m_targetDrive));
}

BOOL VLBackupRestoreDlg::NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) {
    if (!before || !element || !rect) return FALSE;
    const UINT id = static_cast<UINT>(element->GetCmdID());
    if (id == kBackupPicture) DrawRotatingImage(element, dc, *rect, kBackupHalf);
    if (id == kRestorePicture) DrawRotatingImage(element, dc, *rect, kRestoreHalf);
    // The element's own (still) picture is never drawn under the turning one.
    return FALSE;
}

void VLBackupRestoreDlg::DrawRotatingImage(CVxWindow*, HDC dc, const RECT& rect, const Half& half) {
    Gdiplus::Image* image = VxPngPool::Instance().GetImage(half.backup ? kBackupPng : kRestorePng);
    if (!image) return;
    const float angle = VLDrawnRotationAngle(TweenOf(half).GetValue());
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    Gdiplus::Graphics graphics(dc);
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(rect.left + width / 2),
                                static_cast<Gdiplus::REAL>(rect.top + height / 2));
    // The backup picture turns clockwise, the restore picture the other way.
    graphics.RotateTransform(half.backup ? angle : -angle);
    graphics.DrawImage(image, Gdiplus::Rect(-width / 2, -height / 2, width, height), 0, 0,
                       static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel);
}

void VLBackupRestoreDlg::InvalidateRotatingImage(const Half& half) {
    CVxWindow* picture = FindChildByCmdID(half.picture);
    if (!picture) return;
    RECT rect;
    picture->GetRect(&rect);
    // The turned corners reach past the element.
    InflateRect(&rect, rect.right - rect.left, rect.bottom - rect.top);
    picture->NotifyInvalidateRect(&rect);
}

void VLBackupRestoreDlg::ShowMessage(const VLPageMessage& message) {
    VLMessageBox::Show(GetParent(), message.first, message.second.IsEmpty() ? NULL : message.second.GetString(),
                       VLMessageBox::OneButton, message.icon);
}

BOOL VLBackupRestoreDlg::IsCopyRunning() {
    VLBackupRestoreDlg* page = PeekInstance();
    return page && page->m_running;
}

BOOL VLBackupRestoreDlg::ConfirmStopCopy(HWND owner) {
    VLBackupRestoreDlg* page = PeekInstance();
    if (!page || !page->m_running) return TRUE;
    const BOOL backup = page->m_running->backup;
    const int answer = VLMessageBox::Show(owner, StopCostOf(backup), L"确定要退出程序吗？", VLMessageBox::TwoButtons,
                                          VLMessageBox::IconInfo);
    if (answer != VLMessageBox::AnswerOk) return FALSE;
    StopCopyBeforeExit();
    return TRUE;
}

void VLBackupRestoreDlg::StopCopyBeforeExit() {
    if (!IsCopyRunning()) return;
    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    core->StopBackupFiles();
    core->WaitForBackupIdle(kStopWaitMs);
}
