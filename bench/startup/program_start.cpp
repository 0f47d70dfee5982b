// The program's own start, as brenvox.exe makes it (folder registry, kit
// tables, single instance, log, main window, engine start in the
// background), up to the main window's first finished paint.
#include <windows.h>

#include "first_paint.h"
#include "production_modules.h"
#include "seams/restart.h"
#include "vl_application.h"
#include "vl_main_dlg.h"

namespace {

HHOOK g_hook = NULL;
const UINT kPaintDone = RegisterWindowMessageW(L"Brenvox.StartBench.PaintDone");

// Sees every message the program's thread takes from its queue. The main
// window's first WM_PAINT is about to be handled when it is taken; a
// message posted behind it is taken only once that paint has ended.
LRESULT CALLBACK OnMessageTaken(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == kPaintDone) ReportFirstPaintAndExit();
        if (message->message == WM_PAINT && message->hwnd) {
            wchar_t name[64] = {0};
            GetClassNameW(message->hwnd, name, 64);
            if (lstrcmpW(name, VLMainDlg::kWindowClass) == 0) PostThreadMessageW(GetCurrentThreadId(), kPaintDone, 0, 0);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

BOOL NoRestart(UINT) { return FALSE; }

}  // namespace

int wmain() {
    SetRestartFunction(&NoRestart);
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, &OnMessageTaken, NULL, GetCurrentThreadId());
    velmarch::InstallProductionModules();
    VLApplication application;
    application.Run();
    return 2;
}
