// The program's modal message box (layout 3127): one or two lines, an icon
// and one or two buttons, with a drop shadow. Every question and notice of
// the program goes through VLMessageBox::Show, so this is also where the
// program knows whether a question is open.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vl_app_dialog.h"
#include "vxwin/vx_shadow_wnd.h"

// Posted to a window that asked (VLMessageBox::TellWhenAllClosed) once no
// box of the program is open any more. wParam and lParam 0.
const UINT WM_VL_BOXES_CLOSED = WM_USER + 510;  // 1534

class VLMessageBox : public VLAppDialog<VLMessageBox>, public IShadowPaintHook {
public:
    enum { kShadowSize = 28 };
    enum { kLayoutId = 3127 };
    enum Buttons { OneButton = 0, TwoButtons = 1 };
    enum Icon { IconInfo = 0, IconOk = 1, IconLayout = 2 };
    // Show's answers besides the host's own end codes.
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerRefused = 0x0FFFFFFF };
    static const wchar_t kWindowClass[];

    DECLARE_WND_CLASS_EX(kWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    // Runs the box modally; owner may be null (the host then picks the
    // active window), second may be null or empty. 1 is the user's
    // confirmation; 2 cancel or close; 0x0FFFFFFF a form or icon that is
    // not one of the accepted values (the box ends at once).
    static int Show(HWND owner, LPCWSTR first, LPCWSTR second, int buttons, int icon);

    VLMessageBox(LPCWSTR first, LPCWSTR second, int buttons, int icon);
    ~VLMessageBox() override;

    BEGIN_MSG_MAP_EX(VLMessageBox)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        VL_CHAIN_APP_DIALOG(VLMessageBox)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);
    BOOL OnShadowPaint(HDC dc, const RECT* rect) override;

    // Hooks for the test build: called with each box's window once it is
    // shown, and when its modal run ends.
    typedef void (*ShowObserver)(HWND box, BOOL shown);
    static void SetShowObserver(ShowObserver observer);
    // Boxes running now (nested questions count each).
    static int OpenCount();
    // WM_VL_BOXES_CLOSED goes to the window once the last box open now has
    // ended its modal run (at once, posted, when none is open). Asked twice
    // before that, the window is told once. The message is posted: the code
    // that asked the last question has its answer first, and a window that
    // acts on the message looks again whether a new box has opened since.
    static void TellWhenAllClosed(HWND window);

private:
    CString m_first;
    CString m_second;
    int m_buttons;
    int m_icon;
};
