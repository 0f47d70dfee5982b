/*
 * Queues tray calls and makes them one by one on a worker thread. Call appends under the lock and
 * sets the event; _Run takes from the front. The destructor sets m_ending, which the worker obeys
 * once the queue is empty.
 */
#include "vl_tray_calls.h"

namespace {

// The bound every worker of the program gets at its end.
const DWORD kEndWaitMs = 1000;

}  // namespace

VLTrayCalls::VLTrayCalls()
    : m_wake(CreateEventW(NULL, FALSE, FALSE, NULL)),
      m_thread(NULL),
      m_ending(FALSE) {
    InitializeCriticalSection(&m_lock);
}

VLTrayCalls::~VLTrayCalls() {
    if (m_thread) {
        EnterCriticalSection(&m_lock);
        m_ending = TRUE;
        LeaveCriticalSection(&m_lock);
        SetEvent(m_wake);
        if (WaitForSingleObject(m_thread, kEndWaitMs) != WAIT_OBJECT_0) TerminateThread(m_thread, 1);
        CloseHandle(m_thread);
    }
    CloseHandle(m_wake);
    DeleteCriticalSection(&m_lock);
}

BOOL VLTrayCalls::Call(DWORD message, const NOTIFYICONDATAW& record) {
    // Made at the first call, and tried again at the next if that failed. The lock does not cover
    // m_thread, so calls must come from one thread.
    if (!m_thread) m_thread = CreateThread(NULL, 0, &VLTrayCalls::_Run, this, 0, NULL);
    if (!m_thread) return FALSE;
    Pending pending;
    pending.message = message;
    pending.record = record;
    EnterCriticalSection(&m_lock);
    m_pending.push_back(pending);
    LeaveCriticalSection(&m_lock);
    SetEvent(m_wake);
    return TRUE;
}

DWORD WINAPI VLTrayCalls::_Run(LPVOID self) {
    VLTrayCalls* calls = static_cast<VLTrayCalls*>(self);
    for (;;) {
        EnterCriticalSection(&calls->m_lock);
        if (calls->m_pending.empty()) {
            const BOOL ending = calls->m_ending;
            LeaveCriticalSection(&calls->m_lock);
            if (ending) return 0;
            // The event stays set if signalled before this wait, so a call queued after the unlock
            // is not missed.
            WaitForSingleObject(calls->m_wake, INFINITE);
            continue;
        }
        Pending pending = calls->m_pending.front();
        calls->m_pending.pop_front();
        LeaveCriticalSection(&calls->m_lock);
        // Made outside the lock, so Call can queue more while the shell is slow to answer.
        Shell_NotifyIconW(pending.message, &pending.record);
    }
}
