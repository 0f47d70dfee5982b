// The program's own start, as brenvox.exe makes it (folder registry, kit
// tables, single instance, log, main window), up to the end of the main
// window's first paint.
#include <windows.h>

#include "first_paint.h"
#include "production_modules.h"
#include "seams/restart.h"
#include "vl_application.h"
#include "vl_main_dlg.h"

namespace {

HHOOK g_hook = NULL;
WNDPROC g_mainProcedure = NULL;

// The main window's own procedure, wrapped: its first WM_PAINT has ended
// when the procedure returns from it, as the minimal window's has when its
// handler's EndPaint returns.
LRESULT CALLBACK AfterMainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(g_mainProcedure, window, message, wParam, lParam);
    if (message == WM_PAINT) ReportFirstPaintAndExit();
    return result;
}

// Sees every message the program's thread takes from its queue: the main
// window's first WM_PAINT is wrapped as it is taken, before it is handled.
LRESULT CALLBACK OnMessageTaken(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && !g_mainProcedure) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && message->hwnd) {
            wchar_t name[64] = {0};
            GetClassNameW(message->hwnd, name, 64);
            if (lstrcmpW(name, VLMainDlg::kWindowClass) == 0)
                g_mainProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                    message->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfterMainProcedure)));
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
