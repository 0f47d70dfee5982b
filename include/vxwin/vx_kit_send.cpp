#include "vx_kit_send.h"

namespace {

// One send in progress on this thread. The innermost one is the thread's
// slot; each points to the one it is nested in.
struct KitSendMark {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL taken;
    KitSendMark* outer;
};

// A plain Win32 thread-local slot: the same in both thread models the
// program is built with, and on Windows XP.
DWORD MarkSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

KitSendMark* InnermostMark() {
    const DWORD slot = MarkSlot();
    return slot == TLS_OUT_OF_INDEXES ? NULL : static_cast<KitSendMark*>(TlsGetValue(slot));
}

// The mark is set and removed around this object's life.
class MarkedSend {
public:
    MarkedSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) : m_slot(MarkSlot()) {
        m_mark.window = window;
        m_mark.message = message;
        m_mark.wParam = wParam;
        m_mark.lParam = lParam;
        m_mark.taken = FALSE;
        m_mark.outer = InnermostMark();
        if (m_slot != TLS_OUT_OF_INDEXES) TlsSetValue(m_slot, &m_mark);
    }
    ~MarkedSend() {
        if (m_slot != TLS_OUT_OF_INDEXES) TlsSetValue(m_slot, m_mark.outer);
    }
    MarkedSend(const MarkedSend&) = delete;
    MarkedSend& operator=(const MarkedSend&) = delete;

private:
    const DWORD m_slot;
    KitSendMark m_mark;
};

}  // namespace

LRESULT VxSendKitMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MarkedSend mark(window, message, wParam, lParam);
    return SendMessageW(window, message, wParam, lParam);
}

BOOL VxIsOwnThreadMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL onlyMarked) {
    // A send of this thread calls the window procedure at once, so the
    // message the window sees now belongs to the innermost send of the
    // thread: only that mark can be this message's.
    KitSendMark* mark = InnermostMark();
    if (mark && !mark->taken && mark->window == window && mark->message == message && mark->wParam == wParam &&
        mark->lParam == lParam) {
        mark->taken = TRUE;
        return TRUE;
    }
    return !onlyMarked && InSendMessageEx(NULL) == ISMEX_NOSEND;
}
