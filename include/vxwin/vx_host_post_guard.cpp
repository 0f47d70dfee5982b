#include "vx_host_post_guard.h"

#include <map>

#include "system/async_log.h"
#include "system/sync_lock.h"
#include "vx_kit_messages.h"

namespace {

// Marks a guarded window, so that the hook reads nothing but the window.
const wchar_t kGuardProperty[] = L"VxHostSendOnly";

struct ThreadHook {
    HHOOK hook;
    int windows;
};

// Never destroyed: a window may end while the process ends.
CSyncLock& HookLock() {
    static CSyncLock* lock = new CSyncLock;
    return *lock;
}

std::map<DWORD, ThreadHook>& HooksByThread() {
    static std::map<DWORD, ThreadHook>* hooks = new std::map<DWORD, ThreadHook>;
    return *hooks;
}

VxHookInstaller g_installHook = &SetWindowsHookExW;

LRESULT CALLBACK DropPostedSendOnlyMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if (message && message->hwnd && VxIsHostSendOnlyMessage(message->message) &&
            GetPropW(message->hwnd, kGuardProperty)) {
            message->message = WM_NULL;
            message->wParam = 0;
            message->lParam = 0;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

}  // namespace

// The layered query (WM_VX_QUERY_LAYERED) is left out on purpose: both its
// parameters go unread, it changes nothing, and its answer (a child window
// no, else the glass frame or the layered style) is what any program sees
// of the window anyway; refusing it would guard nothing.
BOOL VxIsHostSendOnlyMessage(UINT message) {
    return message == WM_NOTIFY || message == WM_VX_GET_HOST_WND || message == WM_VX_UPDATE_TOOLTIP;
}

HHOOK VxInstallThreadMessageHook(HOOKPROC procedure) {
    return g_installHook(WH_GETMESSAGE, procedure, NULL, GetCurrentThreadId());
}

void VxSetHookInstaller(VxHookInstaller installer) { g_installHook = installer ? installer : &SetWindowsHookExW; }

BOOL VxGuardHostWindow(HWND window) {
    if (!window) return FALSE;
    if (GetPropW(window, kGuardProperty)) return TRUE;
    CSyncLockGuard guard(&HookLock());
    const DWORD thread = GetCurrentThreadId();
    std::map<DWORD, ThreadHook>::iterator found = HooksByThread().find(thread);
    if (found == HooksByThread().end()) {
        const ThreadHook entry = {VxInstallThreadMessageHook(&DropPostedSendOnlyMessages), 0};
        if (!entry.hook) {
            g_log.PrintA("<failed> host window %p left unguarded: its thread's message hook failed, GetLastError = %d",
                         static_cast<void*>(window), GetLastError());
            return FALSE;
        }
        found = HooksByThread().insert(std::make_pair(thread, entry)).first;
    }
    ++found->second.windows;
    SetPropW(window, kGuardProperty, reinterpret_cast<HANDLE>(1));
    return TRUE;
}

void VxUnguardHostWindow(HWND window) {
    if (!window || !RemovePropW(window, kGuardProperty)) return;
    CSyncLockGuard guard(&HookLock());
    std::map<DWORD, ThreadHook>::iterator found = HooksByThread().find(GetCurrentThreadId());
    if (found == HooksByThread().end() || --found->second.windows > 0) return;
    UnhookWindowsHookEx(found->second.hook);
    HooksByThread().erase(found);
}

BOOL VxIsHostWindowGuarded(HWND window) { return window && GetPropW(window, kGuardProperty) != NULL; }
