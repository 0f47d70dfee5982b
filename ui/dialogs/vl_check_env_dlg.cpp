/*
 * Plays the result of the environment check as a three-stage timer animation and keeps the image
 * the user will install. A result and the first showing of the step may come in either order; once
 * both are there, one timer starts the animation and a second steps through the stages. The last
 * stage decides whether the main window's button leads on or checks again. The suggestion and a
 * click in the list both go through SetSelectedSystem, so the selected image has one place of
 * change. Messages to the main window pass through the install page, whose child this dialog is.
 */
#include "vl_check_env_dlg.h"

#include <shlwapi.h>

#include "vxwin/controls/vx_expend_img.h"
#include "vxwin/controls/vx_image_wnd.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/controls/vx_text_elements.h"
#include "core_wrap.h"
#include "install/system_suggestion.h"
#include "report/vl_report.h"
#include "system/sys_utils.h"
#include "vl_install_sys_dlg.h"
#include "vl_messages.h"
#include "vl_ui_state.h"

namespace {

// The stage the animation is at: 0 hardware, 1 system software, 2 network
// and cloud service; 0 again after a whole animation.
int s_checkStage = 0;

const char kSkinRight[] = "right";
const char kSkinWrong[] = "wrong";
const char kSkinEmpty[] = "empty_circle";

// Indexed by VLCheckEnvDlg::Error, so the order must match that enum: 0 is the GPT text, 8 the
// missing data drive. A new error needs its text at the same position.
const wchar_t* const kErrorTexts[] = {
    L"无法支持GPT的磁盘格式，请点帮助查看解决方法！",
    L"网络连接测试失败，请检查网络！",
    L"云服务器连接失败，请访问官网联系客服！",
    L"未找到适合本机的推荐系统，请点击“更换系统”手动选择！",
    L"本机硬件信息检测失败，请点击“重新检测”再试！",
    L"备份模块初始化失败，请重新检测或重启本程序后再试！",
    L"下载模块初始化失败，请重新检测或重启本程序后再试！",
    L"重装准备模块初始化失败，请重新检测或重启本程序后再试！",
    L"需要本机硬盘上系统分区以外的NTFS或FAT分区，请准备好后点击“重新检测”！",
};

// The error line of a module whose initialisation failed (a CoreInitCode).
int ModuleError(int failedModule) {
    // Whatever is not one of the two named codes gets the boot module's text, even a code that
    // means no failure. Call it only after softwareOk was found FALSE.
    switch (failedModule) {
    case CORE_INIT_BACKUP_FAILED: return VLCheckEnvDlg::ErrorBackupModule;
    case CORE_INIT_DOWNLOADER_FAILED: return VLCheckEnvDlg::ErrorDownloaderModule;
    }
    return VLCheckEnvDlg::ErrorBootModule;
}

void SetAttr(CVxWindow* element, const char* name, const char* value) { element->SetAttribute(name, value, FALSE); }

// Attributes take narrow text; the returned temporary lives until the end of the SetAttr call it
// is passed to.
CStringA Decimal(int value) {
    CStringA text;
    text.Format("%d", value);
    return text;
}

// The element comes back without a parent; the caller has to attach it with AddChild.
CVxStatic* RowText(const char* pos, const char* font, const char* colour, const CString& text) {
    CVxStatic* element = new CVxStatic();
    SetAttr(element, "pos", pos);
    SetAttr(element, "font", font);
    SetAttr(element, "crtext", colour);
    SetAttr(element, "transparent", "1");
    element->SetInnerText(text);
    return element;
}

CVxImageWnd* RowImage(const char* pos, const char* skin, const char* transparent) {
    CVxImageWnd* element = new CVxImageWnd();
    SetAttr(element, "pos", pos);
    SetAttr(element, "skin", skin);
    SetAttr(element, "transparent", transparent);
    return element;
}

}  // namespace

VLCheckEnvDlg::VLCheckEnvDlg()
    : VLAppDialog<VLCheckEnvDlg>(kLayoutId),
      m_selectedRow(-1),
      m_result(),
      m_visibleMark(FALSE),
      m_resultPending(FALSE),
      m_errorShown(0) {}

VLCheckEnvDlg::~VLCheckEnvDlg() {}

// Two steps up: the parent is the install page, and its parent the main window. NULL when either
// is missing, and the two senders below then do nothing.
HWND VLCheckEnvDlg::_MainWindow() const {
    const HWND page = ::GetParent(m_hWnd);
    return page ? ::GetParent(page) : NULL;
}

void VLCheckEnvDlg::_PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (HWND main = _MainWindow()) ::PostMessageW(main, message, wParam, lParam);
}

void VLCheckEnvDlg::_SendActionText(VLActionText text) const {
    if (HWND main = _MainWindow()) ::SendMessageW(main, WM_VL_SET_ACTION_TEXT, static_cast<WPARAM>(text), 0);
}

// State 1 disables the action button until _EndCheck posts 0, so the user cannot go on before the
// animation is over.
LRESULT VLCheckEnvDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    _PostToMain(WM_VL_SET_ACTION_STATE, 1, ACTION_FROM_CHECK);
    ResetView();
    return 1;
}

LRESULT VLCheckEnvDlg::OnShowWindow(UINT, WPARAM wParam, LPARAM) {
    if (wParam) {
        // The mark stays set when the step is hidden again, so a later result starts its animation
        // without waiting for another show.
        m_visibleMark = TRUE;
        VLUIState::GetInstance()->SetState(VLUIState::Checking);
        StartAnimationIfReady(200);
    }
    // Marked as unhandled so that the chained handlers still get the message.
    SetMsgHandled(FALSE);
    return 0;
}

void VLCheckEnvDlg::SetCheckResult(const VLCheckFlags& result) {
    m_result = result;
    m_resultPending = TRUE;
    StartAnimationIfReady(0);
}

// Called from both sides, by the show and by the result; whichever comes second starts the timer.
void VLCheckEnvDlg::StartAnimationIfReady(UINT delayMs) {
    if (!m_visibleMark || !m_resultPending) return;
    SetTimer(TimerStart, delayMs);
    // Uses the result up: showing the step again does not replay the animation, only a new
    // SetCheckResult does.
    m_resultPending = FALSE;
}

void VLCheckEnvDlg::ResetView() {
    SetItemVisible(ItemSuggestion, FALSE);
    EnableItem(ItemChange, FALSE);
    SetItemAttribute(ItemHardwareMark, "skin", kSkinEmpty);
    SetItemAttribute(ItemSoftwareMark, "skin", kSkinEmpty);
    SetItemAttribute(ItemServiceMark, "skin", kSkinEmpty);
    SetItemVisible(ItemErrorLine, FALSE);
    // The software, network and cloud errors appear only while this is 0; a value left from an
    // earlier check would silence them in the next one.
    m_errorShown = 0;
}

// The suggestion line and the report follow every change of the selection, so a row picked by hand
// is reported under suggestSys as well.
void VLCheckEnvDlg::SetSelectedSystem(const velmarch::SystemImageInfo& image) {
    m_selected = image;
    SetItemText(ItemSuggestion, image.tinyTitle);
    velmarch::VLReport::GetInstance()->SetFieldText(L"vrkm_sysDownload", L"suggestSys", image.title);
}

// Works the suggestion out anew from the current catalogue and machine data; the selection itself
// stays untouched.
velmarch::SystemImageInfo VLCheckEnvDlg::GetSuggestedSystem() const {
    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    return install_flow::SuggestSystemImage(core->GetSystemList(), core->GetEnvInfo());
}

BOOL VLCheckEnvDlg::HasDownloadableSelection() const { return install_flow::IsDownloadableImage(m_selected); }

void VLCheckEnvDlg::ShowError(int kind) {
    if (kind < 0 || kind >= static_cast<int>(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]))) return;
    SetItemVisible(ItemErrorLine, TRUE);
    SetItemText(ItemErrorText, kErrorTexts[kind]);
}

void VLCheckEnvDlg::SetSuggestionVisible(BOOL visible) { SetItemVisible(ItemSuggestion, visible); }

// Each stage draws its own delay between 300 and 600 ms, so the timer is set anew for every stage
// instead of repeating at one pace.
void VLCheckEnvDlg::_ArmStageTimer() {
    KillTimer(TimerStage);
    SetTimer(TimerStage, RandomInRange(300, 600));
}

LRESULT VLCheckEnvDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    if (wParam == TimerStart) {
        // The suggestion must be selected before the stages run, because _EndCheck asks
        // HasDownloadableSelection. A failed check leaves the earlier selection as it is.
        if (_Passed()) SetSelectedSystem(GetSuggestedSystem());
        // A window timer repeats until it is killed; this one may fire only once per result.
        KillTimer(TimerStart);
        _ArmStageTimer();
    } else if (wParam == TimerStage) {
        _RunStage();
    } else {
        SetMsgHandled(FALSE);
    }
    return 0;
}

// The finer flags (inspectionOk, diskStyleOk, dataDriveOk) are not asked here; they only choose
// error texts and the look of the service mark.
BOOL VLCheckEnvDlg::_Passed() const {
    return m_result.hardwareOk && m_result.softwareOk && m_result.configOk && m_result.networkOk;
}

// One timer tick runs one stage. A failure does not end the animation: the later stages still run,
// but m_errorShown keeps the first error on the line.
void VLCheckEnvDlg::_RunStage() {
    switch (s_checkStage) {
    case 0:
        SetItemAttribute(ItemHardwareMark, "skin", m_result.hardwareOk ? kSkinRight : kSkinWrong);
        if (!m_result.hardwareOk) {
            m_errorShown = 1;
            // An inspection that failed read no partition style to blame; a
            // GPT disk stays whatever partition is added.
            ShowError(!m_result.inspectionOk ? ErrorInspection : !m_result.diskStyleOk ? ErrorGpt : ErrorNoDataDrive);
        }
        _ArmStageTimer();
        break;
    case 1:
        SetItemAttribute(ItemSoftwareMark, "skin", m_result.softwareOk ? kSkinRight : kSkinWrong);
        KillTimer(TimerStage);
        _PostToMain(WM_VL_SYSTEM_CHECKED, 0, 0);
        _ArmStageTimer();
        // The module error comes before the network error: with both failing, m_errorShown becomes
        // 3 here and the network test below is skipped.
        if (m_errorShown == 0 && !m_result.softwareOk) {
            ShowError(ModuleError(m_result.failedModule));
            m_errorShown = 3;
        }
        if (m_errorShown == 0 && !m_result.networkOk) {
            ShowError(ErrorNetwork);
            m_errorShown = 2;
        }
        break;
    default:
        KillTimer(TimerStage);
        _EndCheck();
        break;
    }
    // Goes 0, 1, 2 and then (2 + 1) % 3 = 0, so the next check begins with the hardware again.
    s_checkStage = (s_checkStage + 1) % 3;
}

void VLCheckEnvDlg::_EndCheck() {
    const BOOL passed = _Passed();
    if (m_result.networkOk && !m_result.dataDriveOk) {
        // The configuration was not read for want of a data drive: the cloud
        // was not asked, and its item is left unchecked rather than failed.
    } else if (m_result.networkOk && m_result.configOk) {
        SetItemAttribute(ItemServiceMark, "skin", kSkinRight);
        _PostToMain(WM_VL_SERVICES_READY, 0, 0);
        // An empty suggestion has no title to show, and a check that failed
        // suggests nothing to download.
        SetSuggestionVisible(passed && HasDownloadableSelection());
    } else {
        // Reached with the network down, or with network and data drive present but the
        // configuration not ok.
        SetItemAttribute(ItemServiceMark, "skin", kSkinWrong);
    }
    // A configuration that failed because of an earlier error must not hide its cause: after a
    // network failure m_errorShown is 2 and the network text stays.
    if (m_errorShown == 0 && !m_result.configOk) ShowError(ErrorCloud);

    // With nothing that suits the machine the user chooses an image, or
    // checks again when the catalogue is empty: "下一步" never means a
    // download of nothing.
    const BOOL canChoose = !velmarch::VLCoreWrap::GetInstance()->GetSystemList().empty();
    // A passed check without a downloadable suggestion but with, say, five catalogue images still
    // leads on, with the hint to choose by hand. With an empty catalogue the button offers a new
    // check instead.
    if (passed && (HasDownloadableSelection() || canChoose)) {
        if (HasDownloadableSelection())
            SetItemVisible(ItemErrorLine, FALSE);
        else
            ShowError(ErrorNoSuitableImage);
        EnableItem(ItemChange, TRUE);
        // Posted, while the text below is sent: the button has its new label before it is enabled.
        _PostToMain(WM_VL_SET_ACTION_STATE, 0, ACTION_FROM_CHECK);
        _SendActionText(ACTION_TEXT_NEXT);
    } else {
        // A failed check already has its error text by now; only a passed one with nothing to
        // offer still needs one.
        if (passed) ShowError(ErrorCloud);
        _PostToMain(WM_VL_SET_ACTION_STATE, 0, ACTION_FROM_CHECK);
        _SendActionText(ACTION_TEXT_REDETECT);
    }
}

LRESULT VLCheckEnvDlg::OnNotify(LPNMHDR header) {
    if (header->code == NM_VX_CLICK) {
        const VxItemNotify* item = VLItemNotify(header);
        if (item->itemId == ItemChange) {
            OnChangeClicked();
            return 0;
        }
        if (item->itemId == ItemBackToCheck) {
            if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) page->ShowPage(VLInstallSysDlg::StepCheck);
            return 0;
        }
    } else if (header->code == NM_VX_LIST_EVENT) {
        const VxListNotify* list = reinterpret_cast<const VxListNotify*>(header);
        if (list->listId == ItemList && list->event == RowLButtonDown) {
            OnRowSelected(list->itemIndex);
            return 0;
        }
    }
    SetMsgHandled(FALSE);
    return 0;
}

void VLCheckEnvDlg::OnChangeClicked() {
    if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) page->ShowPage(VLInstallSysDlg::StepSystemChoice);
}

// The class tag is checked before the cast, so a layout without a list at this id gives NULL
// rather than a wrong pointer.
CVxListWnd* VLCheckEnvDlg::_List() {
    CVxWindow* element = FindChildByCmdID(ItemList);
    return element && element->IsClass(CVxListWnd::StaticTagName()) ? static_cast<CVxListWnd*>(element) : NULL;
}

void VLCheckEnvDlg::OnRowSelected(int row) {
    CVxListWnd* list = _List();
    if (!list || row < 0 || row >= list->GetItemCount() || row == m_selectedRow) return;
    CVxListItem* item = static_cast<CVxListItem*>(list->GetItem(row));
    CVxWindow* mark = item ? item->FindChildByCmdID(kRowMarkId) : NULL;
    // The new mark is looked up before the old one is cleared, so a row without a mark leaves the
    // present choice as it was.
    if (!mark || !mark->IsClass(CVxImageWnd::StaticTagName())) return;
    if (m_selectedRow >= 0) {
        CVxListItem* previous = static_cast<CVxListItem*>(list->GetItem(m_selectedRow));
        CVxWindow* oldMark = previous ? previous->FindChildByCmdID(kRowMarkId) : NULL;
        if (oldMark) {
            SetAttr(oldMark, "skin", "frame_uncheck");
            oldMark->NotifyInvalidate();
        }
    }
    SetAttr(mark, "skin", "frame_check");
    mark->NotifyInvalidate();
    m_selectedRow = row;
    // A copy: the engine may hand out one of its own.
    const std::vector<velmarch::SystemImageInfo> images = velmarch::VLCoreWrap::GetInstance()->GetSystemList();
    // Looked up by the id the row carries, not by its position: FillSystemList moves the selected
    // image to the top, so row 0 need not be images[0].
    const velmarch::SystemImageInfo* image = install_flow::FindImageById(images, item->GetCmdID());
    if (image) SetSelectedSystem(*image);
}

BOOL VLCheckEnvDlg::FillSystemList(const std::vector<velmarch::SystemImageInfo>& images) {
    CVxListWnd* list = _List();
    if (!list) return FALSE;
    list->DeleteAllItems();
    // Has to be reset before rows are added, as AddSystemRow marks a row only while this is
    // negative.
    m_selectedRow = -1;
    const velmarch::SystemImageInfo* first = HasDownloadableSelection()
                                                 ? install_flow::FindImageById(images, m_selected.id)
                                                 : NULL;
    if (first) AddSystemRow(*first);
    // With ids 7, 4, 9 and 9 selected the rows become 9, 7, 4. Further entries with the selected
    // id are left out; without a match the catalogue order stays.
    for (size_t i = 0; i < images.size(); ++i)
        if (&images[i] != first && (!first || images[i].id != first->id)) AddSystemRow(images[i]);
    return TRUE;
}

BOOL VLCheckEnvDlg::AddSystemRow(const velmarch::SystemImageInfo& image) {
    CVxListWnd* list = _List();
    if (!list) return FALSE;
    CVxListItem* row = new CVxListItem();
    SetAttr(row, "height", "63");
    // The image id doubles as the row's command id, which OnRowSelected reads back to find the
    // image.
    SetAttr(row, "id", Decimal(image.id));
    const int index = list->InsertItem(row, -1, TRUE);

    CVxExpendImg* frame = new CVxExpendImg();
    SetAttr(frame, "skin", "frame_bg");
    SetAttr(frame, "pos", "1,1,-15,-5");
    SetAttr(frame, "class", "btnText");
    SetAttr(frame, "margin_left", "4");
    SetAttr(frame, "margin_right", "4");
    SetAttr(frame, "margin_top", "0");
    SetAttr(frame, "margin_bottom", "0");
    SetAttr(frame, "stretch", "1");
    row->AddChild(frame);
    row->AddChild(RowImage("23,16", "system_icon", "0"));
    row->AddChild(RowText("70,10", "0400", "000000", image.title));
    row->AddChild(RowText("70,35", "0000", "abb3bd", image.description));
    wchar_t size[50] = {0};
    StrFormatByteSizeW(image.size, size, 50);
    CString text;
    text.Format(L"大小: %s", size);
    row->AddChild(RowText("290,15", "0000", "abb3bd", text));
    text.Format(L"更新: %s", image.publishTime.GetString());
    row->AddChild(RowText("390,15", "0000", "abb3bd", text));

    // The last condition lets only one row be marked, even if rows with the same id are added.
    const BOOL selected = HasDownloadableSelection() && image.id == m_selected.id && m_selectedRow < 0;
    CVxImageWnd* mark = RowImage("-49,15,-25,39", selected ? "frame_check" : "frame_uncheck", "1");
    // OnRowSelected finds the mark by this id; without it the row could not be chosen.
    SetAttr(mark, "id", Decimal(kRowMarkId));
    row->AddChild(mark);
    if (selected) {
        // The badge stays on this row: a later click moves only the check mark.
        row->AddChild(RowImage("0,0,45,45", "suggest", "1"));
        m_selectedRow = index;
    }
    list->Relayout(TRUE);
    return TRUE;
}
