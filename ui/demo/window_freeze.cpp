#include "window_freeze.h"

#include "ui_agent.h"

WindowFreeze::WindowFreeze()
    : m_agent(NULL),
      m_window(NULL),
      m_saved(FALSE),
      m_thread(NULL),
      m_taken(CreateEventW(NULL, TRUE, FALSE, NULL)),
      m_thawed(CreateEventW(NULL, TRUE, FALSE, NULL)) {
    m_corner.x = m_corner.y = 0;
}

WindowFreeze::~WindowFreeze() {
    Thaw();
    CloseHandle(m_taken);
    CloseHandle(m_thawed);
}

BOOL WindowFreeze::Freeze(UiAgent& agent, HWND window, const CString& path, POINT* corner) {
    if (m_thread) return FALSE;
    m_agent = &agent;
    m_window = window;
    m_path = path;
    m_saved = FALSE;
    ResetEvent(m_taken);
    ResetEvent(m_thawed);
    // The agent's own thread must stay free to read the thaw: another one
    // carries the request to the interface thread and waits with it.
    m_thread = CreateThread(NULL, 0, &WindowFreeze::_Hold, this, 0, NULL);
    if (!m_thread) return FALSE;
    const HANDLE ends[] = {m_taken, m_thread};
    WaitForMultipleObjects(2, ends, FALSE, kLongestHoldMs);
    if (!m_saved) {
        Thaw();
        return FALSE;
    }
    *corner = m_corner;
    return TRUE;
}

void WindowFreeze::Thaw() {
    if (!m_thread) return;
    SetEvent(m_thawed);
    WaitForSingleObject(m_thread, kLongestHoldMs + 5000);
    CloseHandle(m_thread);
    m_thread = NULL;
}

DWORD WINAPI WindowFreeze::_Hold(LPVOID self) {
    WindowFreeze* freeze = static_cast<WindowFreeze*>(self);
    const DWORD firstLook = GetTickCount();
    BOOL taken = FALSE;
    // In the queue's turn, as a click's own messages are, and once no window
    // of the thread waits for its paint: what the program did before is
    // presented by then, and nothing it does later is half way. The kit's
    // loop holds a stream's next picture for the rest of its frame, so a
    // turn that finds one waiting leaves it to the loop's next turn.
    while (!taken) {
        const BOOL ran = freeze->m_agent->RunOnUiInTurn([freeze, firstLook, &taken] {
            const BOOL paintWaits = (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) != 0;
            if (paintWaits && GetTickCount() - firstLook < kLongestStreamWaitMs) return;
            taken = TRUE;
            POINT corner = {0, 0};
            ClientToScreen(freeze->m_window, &corner);
            freeze->m_corner = corner;
            freeze->m_saved = SaveWindowShot(freeze->m_window, freeze->m_path, 0);
            SetEvent(freeze->m_taken);
            if (freeze->m_saved) WaitForSingleObject(freeze->m_thawed, kLongestHoldMs);
        }, kLongestHoldMs);
        if (!ran) break;
    }
    return 0;
}
