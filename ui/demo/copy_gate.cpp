/*
 * Blocks the thread that delivers a backup's file events at the chosen one, on a manual-reset
 * event, until Release or the time limit.
 */
#include "copy_gate.h"

#include "engine_events.h"

CopyGate::CopyGate() : m_release(CreateEventW(NULL, TRUE, FALSE, NULL)), m_holdAt(0), m_seen(0), m_held(0) {}

CopyGate::~CopyGate() {
    Release();
    CloseHandle(m_release);
}

void CopyGate::HoldBefore(LONG fileNumber) {
    ResetEvent(m_release);
    InterlockedExchange(&m_seen, 0);
    InterlockedExchange(&m_holdAt, fileNumber);
}

void CopyGate::Release() {
    InterlockedExchange(&m_holdAt, 0);
    SetEvent(m_release);
}

int CopyGate::OnEvent(int eventId, const void*, int) {
    if (eventId != EVT_BACKUP_FILE || m_holdAt <= 0) return 1;
    // With m_holdAt at 3 the count goes 1, 2, 3, and only the third event waits.
    if (InterlockedIncrement(&m_seen) != m_holdAt) return 1;
    InterlockedExchange(&m_held, 1);
    WaitForSingleObject(m_release, kLongestHoldMs);
    InterlockedExchange(&m_held, 0);
    return 1;
}
