#include "report/report_sender.h"

#include "report/report_post.h"
#include "report/vl_report.h"

namespace velmarch {

namespace {

// Beyond the posts' own limits: the thread's start and the log lines.
const DWORD kMarginMs = 2000;

// One report per run: the interface thread starts it and waits for it.
// Set once the posts are over.
HANDLE g_sent = NULL;
DWORD g_startTick = 0;
DWORD g_boundMs = 0;

void Send(VLReport::Snapshot* snapshot) {
    VLReport::GetInstance()->SendReport(*snapshot);
    delete snapshot;
    SetEvent(g_sent);
}

DWORD WINAPI SendingThread(LPVOID parameter) {
    Send(static_cast<VLReport::Snapshot*>(parameter));
    return 0;
}

}  // namespace

BOOL VLReportSender::Start() {
    if (g_sent) return FALSE;
    VLReport::Snapshot* snapshot = new VLReport::Snapshot();
    if (!VLReport::GetInstance()->TakeReport(*snapshot)) {
        delete snapshot;
        return FALSE;
    }
    const DWORD perPostMs = static_cast<DWORD>(GetReportTimeLimit()) * 1000;
    g_boundMs = static_cast<DWORD>(snapshot->tables.size()) * perPostMs + kMarginMs;
    g_startTick = GetTickCount();
    g_sent = CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE thread = g_sent ? CreateThread(NULL, 0, &SendingThread, snapshot, 0, NULL) : NULL;
    if (thread) {
        CloseHandle(thread);
        return TRUE;
    }
    // No thread: sent here, as before there was one. The window waits, and
    // the report still goes once.
    Send(snapshot);
    return TRUE;
}

BOOL VLReportSender::IsSending() { return g_sent && WaitForSingleObject(g_sent, 0) == WAIT_TIMEOUT; }

BOOL VLReportSender::WaitForEnd() {
    if (!g_sent) return TRUE;
    for (;;) {
        // Sent messages are answered in the look; it also lets the window
        // system take what the thread changed last (a window taken off the
        // screen) before the wait.
        MSG message;
        PeekMessageW(&message, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const DWORD elapsed = GetTickCount() - g_startTick;
        const DWORD left = elapsed < g_boundMs ? g_boundMs - elapsed : 0;
        const DWORD waited = MsgWaitForMultipleObjects(1, &g_sent, FALSE, left, QS_SENDMESSAGE);
        if (waited == WAIT_OBJECT_0) return TRUE;
        if (waited != WAIT_OBJECT_0 + 1) return FALSE;
    }
}

}  // namespace velmarch
