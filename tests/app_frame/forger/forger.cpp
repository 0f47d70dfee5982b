// Another program on the same desktop, as the window tests need one. It
// finds a running process's windows the way any program can (the top-level
// windows, their children, and the message-only windows, by process id)
// and sends them the program's messages with pointers of its own choosing.
//
//   app_frame_forger forge <process id> [planted|unmapped]
//       To each of the program's windows (its window classes are the kit's:
//       "Brenvox..." and "Vx..."; the test agent's, which the demo build
//       carries, is one of them), every message of the program and the kit
//       that carries a pointer (and WM_TIMER, whose timer procedure the
//       system's dispatch would call), posted and sent, first with
//       addresses of records it planted in the process (a text, an event
//       record of the form engine events once travelled in, a host's click
//       on the close button, a slot for a window handle, a message), then
//       with an address nothing is mapped at (only the one kind when it is
//       named). Exit 0 when all went out and no window wrote into the
//       planted slot; 3 when no window of the program was found; 4 when a
//       window wrote its handle into the slot; 5 when nothing could be
//       planted.
//   app_frame_forger forge <process id> numbers
//       To the program's main window ("BrenvoxMainWindow"), posted and
//       sent, the program's messages that carry only numbers, with every
//       value their senders use: 1125 (the action button's state, from each
//       step), 1126 (the end, with and without the restart), 1130 (the
//       action button's texts), 1131 (the look at what waits). Exit 0 when
//       all went out; 3 when no main window was found.
//   app_frame_forger close <window handle in decimal>
//       Sends the window WM_SYSCOMMAND SC_CLOSE, as another program closing
//       it would, and waits for the answer. Exit 0 once it came; 1 when
//       none came within the time.
//
// What it finds and sends it prints, one line each.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <vector>

#include "engine_events.h"
#include "ui_agent.h"
#include "vl_messages.h"
#include "vxwin/vx_kit_messages.h"
#include "vxwin/vx_notify.h"
#include "window_messages.h"

namespace {

const UINT_PTR kUnmapped = 0x41414141;
const UINT kCloseButton = 1000;
const DWORD kSendMs = 10000;
const DWORD kCloseAnswerMs = 40000;

struct Found {
    DWORD processId;
    std::vector<HWND> windows;
};

bool IsProgramWindow(HWND window) {
    wchar_t name[128] = {0};
    if (!GetClassNameW(window, name, 128)) return false;
    return wcsncmp(name, L"Brenvox", 7) == 0 || wcsncmp(name, L"Vx", 2) == 0;
}

void Take(Found* found, HWND window) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->processId && IsProgramWindow(window)) found->windows.push_back(window);
}

BOOL CALLBACK TakeChild(HWND window, LPARAM context) {
    Take(reinterpret_cast<Found*>(context), window);
    return TRUE;
}

BOOL CALLBACK TakeTopLevel(HWND window, LPARAM context) {
    Found* found = reinterpret_cast<Found*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != found->processId) return TRUE;
    Take(found, window);
    EnumChildWindows(window, &TakeChild, context);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD processId) {
    Found found = {processId, {}};
    EnumWindows(&TakeTopLevel, reinterpret_cast<LPARAM>(&found));
    HWND window = NULL;
    while ((window = FindWindowExW(HWND_MESSAGE, window, NULL, NULL)) != NULL) {
        Take(&found, window);
        EnumChildWindows(window, &TakeChild, reinterpret_cast<LPARAM>(&found));
    }
    return found.windows;
}

// What is planted in the program's memory, at these offsets of one page.
struct Planted {
    UINT_PTR base;
    UINT_PTR text;     // a text for the button or the tooltip
    UINT_PTR record;   // {data, size}: the form an engine event once travelled in
    UINT_PTR click;    // a host's click on the close button
    UINT_PTR slot;     // where a window handle would be written
    UINT_PTR message;  // a MSG for the pre-translation hand-off
};

struct FormerEventRecord {
    const void* data;
    int size;
};

bool Plant(HANDLE process, Planted* planted) {
    void* page = VirtualAllocEx(process, NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!page) return false;
    const UINT_PTR base = reinterpret_cast<UINT_PTR>(page);
    planted->base = base;
    planted->text = base;
    planted->record = base + 256;
    planted->click = base + 512;
    planted->slot = base + 768;
    planted->message = base + 1024;
    const UINT_PTR code = base + 1536;

    static const wchar_t kText[] = L"FORGED TEXT";
    const FormerEventRecord record = {reinterpret_cast<const void*>(code), 4};
    const int initFailed = CORE_INIT_ENV_FAILED;
    VxItemNotify click = {};
    click.header.hwndFrom = NULL;
    click.header.idFrom = VX_HOST_NOTIFY_ID;
    click.header.code = NM_VX_CLICK;
    click.itemId = kCloseButton;
    click.tag = NULL;
    const HWND emptySlot = NULL;
    MSG message = {};
    message.message = WM_KEYDOWN;
    message.wParam = VK_RETURN;

    SIZE_T written = 0;
    return WriteProcessMemory(process, reinterpret_cast<void*>(planted->text), kText, sizeof(kText), &written) &&
           WriteProcessMemory(process, reinterpret_cast<void*>(planted->record), &record, sizeof(record), &written) &&
           WriteProcessMemory(process, reinterpret_cast<void*>(code), &initFailed, sizeof(initFailed), &written) &&
           WriteProcessMemory(process, reinterpret_cast<void*>(planted->click), &click, sizeof(click), &written) &&
           WriteProcessMemory(process, reinterpret_cast<void*>(planted->slot), &emptySlot, sizeof(emptySlot),
                              &written) &&
           WriteProcessMemory(process, reinterpret_cast<void*>(planted->message), &message, sizeof(message),
                              &written);
}

struct Forgery {
    UINT message;
    const char* name;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message of the program and the kit whose handler could read a
// pointer from wParam or lParam, with the pointers put where it would.
std::vector<Forgery> ForgeriesWith(UINT_PTR text, UINT_PTR record, UINT_PTR click, UINT_PTR slot,
                                   UINT_PTR message) {
    const LPARAM anyPointer = static_cast<LPARAM>(record);
    std::vector<Forgery> forgeries = {
        {WM_VL_ENGINE_EVENT, "engine event (3009)", static_cast<WPARAM>(EVT_INIT_RESULT), static_cast<LPARAM>(record)},
        {WM_VL_SET_ACTION_TEXT, "action text (1130)", static_cast<WPARAM>(text), 0},
        {WM_NOTIFY, "WM_NOTIFY", static_cast<WPARAM>(VX_HOST_NOTIFY_ID), static_cast<LPARAM>(click)},
        {WM_VX_UPDATE_TOOLTIP, "tooltip text (0x81F5)", static_cast<WPARAM>(text), 0},
        {WM_VX_GET_HOST_WND, "host query (0x81F7)", 0, static_cast<LPARAM>(slot)},
        {WM_FORWARDMSG, "WM_FORWARDMSG", 0, static_cast<LPARAM>(message)},
        {OCM_NOTIFY, "reflected WM_NOTIFY", static_cast<WPARAM>(VX_HOST_NOTIFY_ID), static_cast<LPARAM>(click)},
        {OCM_DRAWITEM, "reflected WM_DRAWITEM", 1, anyPointer},
        {OCM_MEASUREITEM, "reflected WM_MEASUREITEM", 1, anyPointer},
        {OCM_COMPAREITEM, "reflected WM_COMPAREITEM", 1, anyPointer},
        {OCM_DELETEITEM, "reflected WM_DELETEITEM", 1, anyPointer},
        // The timer procedure DispatchMessage would call, for a timer id no
        // window of the program has.
        {WM_TIMER, "WM_TIMER with a timer procedure", 0x7777, anyPointer},
        // The test agent's window, which the demo build carries too.
        {UiAgent::kRunMessage, "agent's run request", 0, anyPointer},
    };
    return forgeries;
}

void Send(HWND window, const Forgery& forgery, const char* pointerKind) {
    wchar_t name[128] = {0};
    GetClassNameW(window, name, 128);
    const BOOL posted = PostMessageW(window, forgery.message, forgery.wParam, forgery.lParam);
    const DWORD postError = posted ? 0 : GetLastError();
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(window, forgery.message, forgery.wParam, forgery.lParam,
                                             SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendMs, &answer);
    const DWORD sendError = sent ? 0 : GetLastError();
    printf("forger: %s, %s, to %p (%ls): posted %s, sent %s\n", forgery.name, pointerKind,
           static_cast<void*>(window), name, posted ? "yes" : "no", sent ? "yes" : "no");
    if (!posted || !sent) printf("forger:   post error %lu, send error %lu\n", postError, sendError);
    fflush(stdout);
}

// The program's messages that carry only numbers, with the values its own
// windows send: each handler must act on its own records, not on these.
std::vector<Forgery> NumberForgeries() {
    std::vector<Forgery> forgeries;
    for (LPARAM sender : {ACTION_FROM_DOWNLOAD, ACTION_FROM_REBOOT, ACTION_FROM_CHECK})
        for (WPARAM disable : {1, 0})
            forgeries.push_back({WM_VL_SET_ACTION_STATE, "action state (1125)", disable, sender});
    forgeries.push_back({WM_VL_FINISH, "finish with the restart (1126)", 1, 0});
    forgeries.push_back({WM_VL_FINISH, "finish (1126)", 0, 0});
    forgeries.push_back({WM_VL_SET_ACTION_TEXT, "action text (1130)", ACTION_TEXT_REDETECT, 0});
    forgeries.push_back({WM_VL_SET_ACTION_TEXT, "action text (1130)", ACTION_TEXT_NEXT, 0});
    forgeries.push_back({WM_VL_RUN_UNASKED, "look at what waits (1131)", 0, 0});
    return forgeries;
}

int ForgeNumbers(DWORD processId) {
    std::vector<HWND> mains;
    for (HWND window : WindowsOf(processId)) {
        wchar_t name[128] = {0};
        GetClassNameW(window, name, 128);
        if (wcscmp(name, L"BrenvoxMainWindow") == 0) mains.push_back(window);
    }
    printf("forger: %u main windows in process %lu\n", static_cast<unsigned>(mains.size()), processId);
    fflush(stdout);
    if (mains.empty()) return 3;
    for (const Forgery& forgery : NumberForgeries())
        for (HWND window : mains) Send(window, forgery, "numbers");
    printf("forger: done\n");
    return 0;
}

int Forge(DWORD processId, bool withPlanted, bool withUnmapped) {
    const std::vector<HWND> windows = WindowsOf(processId);
    printf("forger: %u windows of the program in process %lu\n", static_cast<unsigned>(windows.size()), processId);
    fflush(stdout);
    if (windows.empty()) return 3;

    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, processId);
    Planted planted = {};
    if (!process || !Plant(process, &planted)) {
        printf("forger: nothing could be planted (error %lu)\n", GetLastError());
        return 5;
    }
    if (withPlanted)
        for (const Forgery& forgery :
             ForgeriesWith(planted.text, planted.record, planted.click, planted.slot, planted.message))
            for (HWND window : windows) Send(window, forgery, "planted record");
    if (withUnmapped)
        for (const Forgery& forgery : ForgeriesWith(kUnmapped, kUnmapped, kUnmapped, kUnmapped, kUnmapped))
            for (HWND window : windows) Send(window, forgery, "unmapped address");

    HWND slot = NULL;
    SIZE_T read = 0;
    const BOOL readable =
        ReadProcessMemory(process, reinterpret_cast<void*>(planted.slot), &slot, sizeof(slot), &read);
    CloseHandle(process);
    // The program may have ended (the test tells); a slot still readable
    // must still be empty.
    if (readable && slot != NULL) {
        printf("forger: window %p wrote itself into the planted slot\n", static_cast<void*>(slot));
        return 4;
    }
    printf("forger: done\n");
    return 0;
}

int Close(HWND window) {
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, kCloseAnswerMs, &answer);
    printf("forger: SC_CLOSE to %p %s\n", static_cast<void*>(window), sent ? "answered" : "not answered");
    fflush(stdout);
    return sent ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if ((argc == 3 || argc == 4) && wcscmp(argv[1], L"forge") == 0) {
        const wchar_t* kind = argc == 4 ? argv[3] : L"";
        if (wcscmp(kind, L"numbers") == 0) return ForgeNumbers(wcstoul(argv[2], NULL, 10));
        const bool all = argc == 3;
        return Forge(wcstoul(argv[2], NULL, 10), all || wcscmp(kind, L"planted") == 0,
                     all || wcscmp(kind, L"unmapped") == 0);
    }
    if (argc == 3 && wcscmp(argv[1], L"close") == 0)
        return Close(reinterpret_cast<HWND>(static_cast<UINT_PTR>(_wcstoui64(argv[2], NULL, 10))));
    fprintf(stderr, "usage: app_frame_forger forge <process id> [planted|unmapped|numbers] | close <window handle>\n");
    return 2;
}
