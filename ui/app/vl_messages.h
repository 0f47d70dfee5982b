// The private window messages through which the install steps and the
// pages steer the main window, and the one the main window posts to the
// software page. The senders are the program's own windows on the
// interface thread; every handler in the main window answers 0. The main
// window is found by any program on the desktop, so none of these carries
// a pointer: what they say is in numbers the handler checks.
#pragma once

#include <windows.h>

// The tray icon's callback: wParam the icon id, lParam the mouse message.
const UINT WM_VL_TRAYICON = WM_USER + 100;  // 1124
// wParam 1 disables, 0 enables the action button. lParam says who asks;
// 4, the reboot step, also has the main window look at what its first
// showing asked for (VLMainDlg::AskForTheRebootStep).
const UINT WM_VL_SET_ACTION_STATE = WM_USER + 101;  // 1125
// Report and end of the main window, and the restart before it, as the
// window's own record says (VLMainDlg::AskToFinish): the message carries
// nothing, and with no record it does nothing. The restart is asked for
// after the report has gone out (a restart first would lose the report:
// Windows ends the program at once).
const UINT WM_VL_FINISH = WM_USER + 102;  // 1126
// The check step has seen the machine: the footer shows the system.
const UINT WM_VL_SYSTEM_CHECKED = WM_USER + 103;  // 1127
// Network and configuration are fine: acceleration and server points on.
const UINT WM_VL_SERVICES_READY = WM_USER + 104;  // 1128
// wParam: 1 backup, 2 software, 3 help, any other value the install page.
const UINT WM_VL_SHOW_PAGE = WM_USER + 105;  // 1129
// wParam: a VLActionText, the action button's new text; any other value
// changes nothing.
const UINT WM_VL_SET_ACTION_TEXT = WM_USER + 106;  // 1130
// What the main window holds back may go on now (a question closed, a copy
// ended). Carries nothing: the window's own records say what waits, and it
// decides itself whether that may be done now (VLMainDlg::MayActUnasked).
const UINT WM_VL_RUN_UNASKED = WM_USER + 107;  // 1131
// The start's second half (VLMainDlg::FinishStart), posted behind the
// first paint. Carries nothing; a second one does nothing.
const UINT WM_VL_FINISH_START = WM_USER + 108;  // 1132
// Sent by VLUIState::SetState; wParam the new state.
const UINT WM_VL_UISTATE_CHANGED = 0x918;  // 2328
// Posted to the software page once the catalogue is read.
const UINT WM_VL_SOFTLIST_READY = WM_USER + 500;  // 1524

// lParam values of WM_VL_SET_ACTION_STATE: who asks.
enum VLActionStateSender {
    ACTION_FROM_DOWNLOAD = 2,
    ACTION_FROM_REBOOT = 4,  // the reboot step's first showing
    ACTION_FROM_CHECK = 5,
};

// wParam values of WM_VL_SET_ACTION_TEXT: the texts the check step puts on
// the action button.
enum VLActionText {
    ACTION_TEXT_NEXT = 1,      // "下一步"
    ACTION_TEXT_REDETECT = 2,  // "重新检测"
};

// wParam values of WM_VL_SHOW_PAGE, and the main window's page numbers.
enum VLMainPage {
    PAGE_INSTALL = 0,
    PAGE_BACKUP = 1,
    PAGE_SOFTWARE = 2,
    PAGE_HELP = 3,
};
