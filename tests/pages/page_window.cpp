/*
 * Gives the page tests a real top-level frame to put a page in, and ways to see what the page did.
 * A test makes a PageFrame, creates the page as a child of its window and passes it to Hold;
 * PostDeferred queues work that FrameProc later runs on the frame's thread. Shell opens go to a
 * list shared under one lock, from RecordShellOpens until StopRecordingShellOpens. Drawn results
 * are read by having a window print itself into a bitmap, and WindowingState describes the
 * surroundings when no window could be made.
 */
#include "page_window.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cstdio>
#include <map>

#include "seams/shell_open.h"
#include "system/sync_lock.h"
#include "testbed.h"
#include "ui_agent.h"
#include "vx_skin_registry.h"
#include "vx_string_table.h"
#include "vx_style_registry.h"
#include "vxwin/controls/vx_list_wnd.h"

namespace pagetest {

namespace {

const wchar_t kFrameClass[] = L"BrenvoxPagesTestFrame";
const UINT WM_FRAME_DEFERRED = WM_APP + 0x2B0;
const int kPageWidth = 650;
const int kPageHeight = 330;

// Guards g_opens, so a script's thread can read the list while another thread records an open.
CSyncLock g_opensLock;
std::vector<CStringW> g_opens;

// Stands in for the shell: a NULL address is recorded as an empty text, and TRUE tells the caller
// that the open succeeded.
BOOL RecordOpen(LPCWSTR url) {
    CSyncLockGuard guard(&g_opensLock);
    g_opens.push_back(url ? url : L"");
    return TRUE;
}

// Travels as the lParam of WM_FRAME_DEFERRED. Once the post succeeds, FrameProc owns it.
struct DeferredCall {
    PageFrame::Deferred function;
    void* context;
};

}  // namespace

void LoadKitTables() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the loads, so a load that fails is not tried again in this process.
    loaded = true;
    VxString::Instance().LoadStrings(60002);
    VxSkinRegistry::Instance().LoadSkins(60000);
    VxStyleRegistry::Instance().LoadStyles(60001);
}

PageFrame::PageFrame(int x, int y) : m_window(NULL), m_creationError(0) {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kFrameClass;
    // The result is ignored: for a second frame in the process the class already exists, and
    // creation works with it.
    RegisterClassExW(&wc);
    RECT rect = {0, 0, kPageWidth, kPageHeight};
    AdjustWindowRectEx(&rect, WS_POPUP, FALSE, 0);
    // WS_CLIPCHILDREN keeps the frame's grey background from being painted over the page.
    m_window = CreateWindowExW(0, kFrameClass, L"pages", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                               rect.right - rect.left, rect.bottom - rect.top, NULL, NULL, wc.hInstance, NULL);
    // Read at once, before another API call can replace the error.
    if (!m_window) m_creationError = GetLastError();
}

PageFrame::~PageFrame() {
    if (m_window) DestroyWindow(m_window);
}

namespace {

std::string Utf8(const wchar_t* text) {
    if (!text || !*text) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    // The count includes the terminator: "ab" gives 3 bytes, so the string is made 2 long. A
    // failed conversion gives 0 and an empty string.
    std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, NULL, NULL);
    return out;
}

std::string ErrorText(DWORD error) {
    wchar_t text[256] = {0};
    // The length 255 leaves room for the terminator; an unknown error number leaves the text
    // empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text, 255, NULL);
    std::string out = Utf8(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

std::string Hex(const void* value) {
    char text[32];
    snprintf(text, sizeof(text), "%p", value);
    return text;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A process seen for the first time starts at zero in the map, so its first window makes the
    // count 1.
    ++(*reinterpret_cast<std::map<DWORD, int>*>(count))[process];
    return TRUE;
}

}  // namespace

std::string WindowingState(DWORD error) {
    std::string out = "GetLastError " + std::to_string(error) + " (" + ErrorText(error) + ")";
    // Process names are collected first, because the desktop's owner and the top-level windows are
    // reported by process id and looked up here.
    std::map<DWORD, std::wstring> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W entry = {sizeof(entry)};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            names[entry.th32ProcessID] = entry.szExeFile;
        CloseHandle(snapshot);
    }
    HWND desktop = GetDesktopWindow();
    DWORD desktopProcess = 0;
    const DWORD desktopThread = desktop ? GetWindowThreadProcessId(desktop, &desktopProcess) : 0;
    out += "; desktop window " + Hex(desktop) + (desktop && IsWindow(desktop) ? " (a window" : " (no window");
    out += desktopThread ? ", served by process " + std::to_string(desktopProcess) + " " +
                               (names.count(desktopProcess) ? Utf8(names[desktopProcess].c_str()) : "that has ended") + ")"
                         : ", served by no thread)";
    wchar_t desktopName[128] = {0};
    DWORD needed = 0;
    // The size passed is one character short of the buffer, so the zeroed last character still
    // ends the name.
    if (GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktopName,
                                  sizeof(desktopName) - sizeof(wchar_t), &needed))
        out += "; this thread's desktop '" + Utf8(desktopName) + "'";
    else
        out += "; this thread has no desktop (GetLastError " + std::to_string(GetLastError()) + ")";
    std::map<DWORD, int> topLevel;
    EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&topLevel));
    out += "; top-level windows by process:";
    for (const auto& owner : topLevel)
        out += " " + std::to_string(owner.first) + " " +
               (names.count(owner.first) ? Utf8(names[owner.first].c_str()) : std::string("?")) + " x" +
               std::to_string(owner.second);
    out += "; processes of the bed:";
    for (const auto& process : names)
        out += " " + std::to_string(process.first) + " " + Utf8(process.second.c_str());
    const char* display = getenv("DISPLAY");
    out += std::string("; DISPLAY ") + (display ? display : "unset");
    return out;
}

void PageFrame::Hold(HWND page) {
    MoveWindow(page, 0, 0, kPageWidth, kPageHeight, TRUE);
    ShowWindow(page, SW_SHOW);
    UpdateWindow(page);
}

void PageFrame::PostDeferred(Deferred function, void* context) {
    DeferredCall* call = new DeferredCall{function, context};
    // A failed post means FrameProc will not see the call, so it is freed here.
    if (!PostMessageW(m_window, WM_FRAME_DEFERRED, 0, reinterpret_cast<LPARAM>(call))) delete call;
}

LRESULT CALLBACK PageFrame::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FRAME_DEFERRED) {
        DeferredCall* call = reinterpret_cast<DeferredCall*>(lParam);
        // The function may run a message loop of its own, such as a message box's; the call is
        // freed only after it returns.
        call->function(call->context);
        delete call;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RecordShellOpens() {
    {
        CSyncLockGuard guard(&g_opensLock);
        g_opens.clear();
    }
    SetShellOpenFunction(&RecordOpen);
}

std::vector<CStringW> ShellOpens() {
    CSyncLockGuard guard(&g_opensLock);
    // Returns a copy made under the lock, so later opens do not change what the caller holds.
    return g_opens;
}

void StopRecordingShellOpens() { SetShellOpenFunction(NULL); }

// Adds the offsets of the row and the list only, so the element's own rectangle must already be
// relative to the row, whatever containers lie between. An element at (41, 0) in a row at (0, 120)
// of a list at (0, 0) lands at (41, 120). A NULL argument or an element outside the list gives an
// empty rectangle.
RECT GridElementRect(CVxListWnd* list, CVxWindow* element) {
    RECT rect = {0, 0, 0, 0};
    if (!list || !element) return rect;
    element->GetRect(&rect);
    // Up to the row: the ancestor whose parent is the list.
    CVxWindow* row = element;
    while (row && row->GetParent() != list) row = row->GetParent();
    if (!row) {
        SetRectEmpty(&rect);
        return rect;
    }
    RECT rowRect, listRect;
    row->GetRect(&rowRect);
    list->GetRect(&listRect);
    // The row's own rectangle is already in the list's coordinates; shifting it would count its
    // offset twice.
    if (row != element) OffsetRect(&rect, rowRect.left, rowRect.top);
    OffsetRect(&rect, listRect.left, listRect.top);
    return rect;
}

namespace {

// The window's client area as drawn by WM_PRINT, top row first, 0x00RRGGBB.
bool PrintWindowPixels(HWND window, std::vector<DWORD>& pixels, int& width, int& height) {
    RECT client;
    if (!GetClientRect(window, &client)) return false;
    width = client.right;
    height = client.bottom;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so index y * width + x finds a pixel without
    // flipping rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    if (!bitmap || !memory) return false;
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may still hold batched drawing; it must finish before the bits are read directly.
    GdiFlush();
    const DWORD* source = static_cast<const DWORD*>(bits);
    // Copied before DeleteObject frees the bits. At 32 bits a pixel the rows have no padding, so
    // one run covers them all.
    pixels.assign(source, source + width * height);
    // GDI does not define the top byte, which would upset comparisons of colours.
    for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return true;
}

}  // namespace

CStringW SaveShot(HWND window, const wchar_t* name) {
    // Beside the main window's, for the review sheet.
    CreateDirectoryW(L"D:\\tests", NULL);
    CreateDirectoryW(L"D:\\tests\\app_frame_shots", NULL);
    const CStringW path = CStringW(L"D:\\tests\\app_frame_shots\\pages_") + name + L".bmp";
    // A failed save fails the test but does not stop it, and the path is returned either way.
    EXPECT_TRUE(SaveWindowShot(window, path)) << CW2A(path).operator const char*();
    return path;
}

COLORREF PrintedPixel(HWND window, int x, int y) {
    std::vector<DWORD> pixels;
    int width = 0, height = 0;
    if (!PrintWindowPixels(window, pixels, width, height) || x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    const DWORD pixel = pixels[y * width + x];
    // The bitmap holds red in the high byte and COLORREF holds it in the low one: 0x0030A050
    // becomes RGB(0x30, 0xA0, 0x50), which is 0x0050A030.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace pagetest
