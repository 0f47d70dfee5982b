/*
 * Keeps, for each thread, a list of windows that are to act on sent messages only, and blanks what
 * is posted to them. GuardSentOnly hooks the thread's message retrieval for its first window, and
 * UnguardSentOnly unhooks it with the last. One lock covers the lists, which are looked up by the
 * calling thread, so guarding and unguarding a window belong on the same thread.
 */
#include "vx_sent_only_guard.h"

#include <algorithm>
#include <map>
#include <vector>

#include "system/async_log.h"
#include "system/sync_lock.h"
#include "vxwin/vx_host_post_guard.h"
#include "vxwin/vx_kit_send.h"

namespace vxlist {

namespace {

// An entry exists only while it has a live hook and at least one window.
struct ThreadGuard {
    HHOOK hook;
    std::vector<HWND> windows;
};

// Never destroyed: a window may be released while the process ends.
CSyncLock& GuardLock() {
    static CSyncLock* lock = new CSyncLock;
    return *lock;
}

// Call this, and use the map, only with GuardLock held.
std::map<DWORD, ThreadGuard>& Guards() {
    static std::map<DWORD, ThreadGuard>* guards = new std::map<DWORD, ThreadGuard>;
    return *guards;
}

bool IsGuarded(HWND window) {
    CSyncLockGuard guard(&GuardLock());
    std::map<DWORD, ThreadGuard>::const_iterator found = Guards().find(GetCurrentThreadId());
    if (found == Guards().end()) return false;
    const std::vector<HWND>& windows = found->second.windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

LRESULT CALLBACK DropPostedMessages(int code, WPARAM wParam, LPARAM lParam) {
    // A peek that leaves the message queued is passed over; the message is blanked when it is
    // really removed.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        // The window's own paint requests come through the queue too.
        if (message && message->hwnd && message->message != WM_PAINT && IsGuarded(message->hwnd)) {
            // A hook cannot take a message out of the retrieval, so it becomes WM_NULL, which does
            // nothing when dispatched. Timer and input messages for the window go the same way.
            message->message = WM_NULL;
            message->wParam = 0;
            message->lParam = 0;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

}  // namespace

BOOL IsSendFromOwnThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return VxIsOwnThreadMessage(window, message, wParam, lParam, !IsGuarded(window));
}

BOOL GuardSentOnly(HWND window) {
    if (!window) return FALSE;
    CSyncLockGuard guard(&GuardLock());
    const DWORD thread = GetCurrentThreadId();
    std::map<DWORD, ThreadGuard>::iterator found = Guards().find(thread);
    if (found == Guards().end()) {
        ThreadGuard entry;
        // On failure no entry is stored, so the next call for this thread tries the hook again.
        entry.hook = VxInstallThreadMessageHook(&DropPostedMessages);
        if (!entry.hook) {
            g_log.PrintA("<failed> list message window %p left unguarded: its thread's message hook failed, "
                         "GetLastError = %d",
                         static_cast<void*>(window), GetLastError());
            return FALSE;
        }
        found = Guards().insert(std::make_pair(thread, entry)).first;
    }
    found->second.windows.push_back(window);
    return TRUE;
}

void UnguardSentOnly(HWND window) {
    CSyncLockGuard guard(&GuardLock());
    std::map<DWORD, ThreadGuard>::iterator found = Guards().find(GetCurrentThreadId());
    if (found == Guards().end()) return;
    std::vector<HWND>& windows = found->second.windows;
    // Removes every copy, so one call undoes repeated guarding of the same window.
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    if (windows.empty()) {
        UnhookWindowsHookEx(found->second.hook);
        Guards().erase(found);
    }
}

}  // namespace vxlist
