/*
 * Shows a modal box and counts how many are running, since one can open over another. Show raises
 * the count, runs the box and lowers the count again; in between, OnInitDialog fits panel, text
 * and icon to the arguments, and OnNotify turns a click into the answer that ends the run. When
 * the count is back at 0, the windows gathered by TellWhenAllClosed get their message.
 */
#include "vl_message_box.h"

#include <set>

namespace {

const UINT kIcon = 31303;
const UINT kTwoButtonPanel = 31301;
const UINT kOneButtonPanel = 31302;
const UINT kOk = 31271;
const UINT kCancel = 31272;
const UINT kClose = 1000;

// Upper, lower and single line of each panel.
struct PanelLines {
    UINT upper, lower, single;
};
const PanelLines kTwoButtonLines = {31273, 31274, 31277};
const PanelLines kOneButtonLines = {31275, 31276, 31278};

int g_openBoxes = 0;
VLMessageBox::ShowObserver g_observer = NULL;
// The windows waiting for the last box to close (interface thread only).
std::set<HWND> g_waiters;

void TellTheWaiters() {
    std::set<HWND> waiters;
    // The swap empties the list before anything is posted, so a request is answered once; a window
    // that wants to hear of a later closing has to ask again.
    waiters.swap(g_waiters);
    for (std::set<HWND>::const_iterator it = waiters.begin(); it != waiters.end(); ++it)
        if (::IsWindow(*it)) ::PostMessageW(*it, WM_VL_BOXES_CLOSED, 0, 0);
}

}  // namespace

const wchar_t VLMessageBox::kWindowClass[] = L"BrenvoxMessageBox";

int VLMessageBox::Show(HWND owner, LPCWSTR first, LPCWSTR second, int buttons, int icon) {
    VLMessageBox box(first, second, buttons, icon);
    ++g_openBoxes;
    const int answer = static_cast<int>(box.DoModal(owner, NULL));
    if (--g_openBoxes == 0) TellTheWaiters();
    return answer;
}

void VLMessageBox::SetShowObserver(ShowObserver observer) { g_observer = observer; }

int VLMessageBox::OpenCount() { return g_openBoxes; }

void VLMessageBox::TellWhenAllClosed(HWND window) {
    if (!window) return;
    g_waiters.insert(window);
    if (g_openBoxes == 0) TellTheWaiters();
}

VLMessageBox::VLMessageBox(LPCWSTR first, LPCWSTR second, int buttons, int icon)
    : VLAppDialog<VLMessageBox>(kLayoutId),
      m_first(first ? first : L""),
      m_second(second ? second : L""),
      m_buttons(buttons),
      m_icon(icon) {
    SetShadowPaintHook(this);
    SetShadowSize(kShadowSize);
    SetDrawBorder(FALSE);
}

VLMessageBox::~VLMessageBox() {}

LRESULT VLMessageBox::OnInitDialog(UINT, WPARAM, LPARAM) {
    const PanelLines* lines = NULL;
    if (m_buttons == OneButton) {
        SetItemVisible(kOneButtonPanel, TRUE);
        lines = &kOneButtonLines;
    } else if (m_buttons == TwoButtons) {
        SetItemVisible(kTwoButtonPanel, TRUE);
        lines = &kTwoButtonLines;
    } else {
        // The observer is not told of a refused box. AnswerRefused differs from AnswerOk, so a
        // caller that tests for AnswerOk takes a refusal as a no.
        EndDialog(AnswerRefused);
        return 0;
    }
    // The constructor turned a null second line into an empty one, so both cases use the single
    // line.
    if (m_second.IsEmpty()) {
        SetItemText(lines->single, m_first);
        SetItemVisible(lines->upper, FALSE);
        SetItemVisible(lines->lower, FALSE);
    } else {
        SetItemVisible(lines->single, FALSE);
        SetItemText(lines->upper, m_first);
        SetItemText(lines->lower, m_second);
    }
    // IconLayout passes these tests without a change and keeps the icon that the layout sets.
    if (m_icon == IconInfo) {
        SetItemAttribute(kIcon, "skin", "msgbox_icon");
    } else if (m_icon == IconOk) {
        SetItemAttribute(kIcon, "skin", "msgbox_icon_ok");
    } else if (m_icon != IconLayout) {
        EndDialog(AnswerRefused);
        return 0;
    }
    if (g_observer) g_observer(m_hWnd, TRUE);
    return 1;
}

LRESULT VLMessageBox::OnNotify(LPNMHDR header) {
    const VxItemNotify* item = VLItemNotify(header);
    if (item->header.code == NM_VX_CLICK) {
        if (item->itemId == kOk) {
            EndDialog(AnswerOk);
            return 0;
        }
        // Closing the box is the same answer as cancel, not a third one.
        if (item->itemId == kCancel || item->itemId == kClose) {
            EndDialog(AnswerCancel);
            return 0;
        }
    }
    SetMsgHandled(FALSE);
    return 0;
}

BOOL VLMessageBox::OnShadowPaint(HDC dc, const RECT* rect) {
    if (rect) VLPaintDialogShadow(dc, *rect, kShadowSize);
    // The kit's default shadow is not drawn as well.
    return FALSE;
}
