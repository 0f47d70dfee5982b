// The peer of the start-up benchmark: the least a Win32 program does to show
// a 650 x 450 window and paint it once.
#include <windows.h>

#include "first_paint.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        // Called after EndPaint so that the time covers the whole paint. It ends the process, so
        // WM_PAINT never goes on to DefWindowProcW.
        ReportFirstPaintAndExit();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain() {
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hCursor = LoadCursorW(NULL, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"MinimalWindow";
    if (!RegisterClassExW(&windowClass)) return 1;
    // WS_VISIBLE shows the window as it is created, with no ShowWindow call; its WM_PAINT then
    // arrives through the loop below.
    HWND window = CreateWindowExW(0, L"MinimalWindow", L"minimal", WS_POPUP | WS_VISIBLE, 100, 100, 650, 450, NULL,
                                  NULL, windowClass.hInstance, NULL);
    if (!window) return 1;
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Reached only if the message loop ends before a paint was reported; a reported paint exits
    // with 0 from inside WindowProc.
    return 2;
}
