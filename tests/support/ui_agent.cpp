/*
 * Operates the program's windows from a script on a second thread, much as a person would. The
 * agent's message-only window belongs to the thread that constructs the agent; RunOnUi and
 * RunOnUiInTurn send functions there, and that thread must keep taking messages. Queries look an
 * element up and copy a value out in one such call. Mouse actions find a point, check that it can
 * be reached, post the messages and then wait for a mark posted behind them. Waits poll, and share
 * one optional deadline.
 */
#include "ui_agent.h"

#ifdef BRENVOX_AGENT_GTEST
#include <gtest/gtest.h>
#endif

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "vl_host_registry.h"
#include "vxwin/vx_container_wnd.h"
#include "vxwin/vx_dialog_host.h"
#include "vxwin/vx_window.h"

namespace {

const UINT WM_AGENT_RUN = UiAgent::kRunMessage;
const UINT WM_AGENT_MARK = UiAgent::kMarkMessage;
const UINT kMessageBoxLayout = 3127;
const UINT kMessageBoxOk = 31271;
const UINT kMessageBoxCancel = 31272;
// MessageBoxText joins the lines in the order of this array, which is not the numeric order.
const UINT kMessageBoxLines[] = {31273, 31274, 31277, 31275, 31276, 31278};
const DWORD kPollMs = 20;

const wchar_t kAgentClass[] = L"BrenvoxTestAgent";

// A window test's failure goes to GoogleTest; elsewhere (the demo build's
// agent) to the standard error stream, unless a sink was installed.
void DefaultFailureSink(const char* message) {
#ifdef BRENVOX_AGENT_GTEST
    ADD_FAILURE() << message;
#else
    fprintf(stderr, "agent: %s\n", message);
    fflush(stderr);
#endif
}

// One sink serves all agents. It is not null, because SetFailureSink puts the default in place of
// a null argument. It is read without a lock, so install a sink before a script starts.
UiAgent::FailureSink g_failureSink = &DefaultFailureSink;

// Adds the element itself before its children, depth first, and goes on after a match: several
// elements may carry the same id, and ElementOf chooses among them.
void CollectById(CVxWindow* element, UINT id, std::vector<CVxWindow*>& found) {
    if (!element) return;
    if (static_cast<UINT>(element->GetCmdID()) == id) found.push_back(element);
    CVxContainerWnd* container = element->IsContainer() ? dynamic_cast<CVxContainerWnd*>(element) : NULL;
    if (!container) return;
    const std::vector<CVxWindow*>& children = container->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) CollectById(children[i], id, found);
}

}  // namespace

namespace {

// How long a window of another program may lie over the point before the
// agent gives up: the window tests share one screen, and another test's
// window passes.
const DWORD kForeignCoverMs = 15000;

// The kit never asks whether its window takes input, so a posted click
// would reach a window disabled behind a modal box, hidden, minimised or
// lying under another window. On the window's own thread Wine hit-tests
// its windows with WM_NCHITTEST, as Windows does for every window.
std::string Unreachable(HWND host, POINT client, bool* byAnotherProgram) {
    *byAnotherProgram = false;
    // An empty result means that the point can be reached. The tests run in order and the first
    // obstacle is the one reported. The flag is set only for a covering window of another process,
    // the one obstacle that _Pointable waits out.
    if (!IsWindow(host)) return "its window is gone";
    if (!IsWindowVisible(host)) return "its window is hidden";
    const HWND root = GetAncestor(host, GA_ROOT);
    if (IsIconic(root)) return "its window is minimised";
    // A child page can be enabled while the dialog around it is not, so each window from the host
    // up to its root is asked.
    for (HWND window = host; window; window = GetAncestor(window, GA_PARENT)) {
        if (!IsWindowEnabled(window))
            return window == root ? "its window is disabled (a modal window is open over it)"
                                  : "a window that holds it is disabled";
        if (window == root) break;
    }
    POINT screen = client;
    ClientToScreen(host, &screen);
    // The virtual screen covers all monitors, and its origin can be negative. With a left edge of
    // -1920 and a width of 3840, the right edge is 1920.
    const RECT desktop = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (!PtInRect(&desktop, screen)) return "the point lies off the screen";
    const HWND top = WindowFromPoint(screen);
    // The match is exact: even a child window of the host lying over the point counts as another
    // window.
    if (top == host) return std::string();
    wchar_t className[64] = L"", title[64] = L"";
    GetClassNameW(top, className, 64);
    GetWindowTextW(top, title, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    *byAnotherProgram = process != GetCurrentProcessId();
    char described[320];
    // _snprintf writes no terminator when the text fills the space it was given, so one byte is
    // held back and set to zero afterwards.
    _snprintf(described, sizeof(described) - 1, "another window lies on top there: class \"%ls\" titled \"%ls\"%s",
              className, title, *byAnotherProgram ? " of another program" : "");
    described[sizeof(described) - 1] = 0;
    return described;
}

}  // namespace

// The same check for callers that want just the reason. It makes no switch of thread itself.
std::string UnreachableBecause(HWND window, POINT client) {
    bool byAnotherProgram = false;
    return Unreachable(window, client, &byAnotherProgram);
}

void UiAgent::SetFailureSink(FailureSink sink) { g_failureSink = sink ? sink : &DefaultFailureSink; }

// Text beyond 511 characters is cut. The failure is counted before the sink is called, and with an
// interlocked step, because the script's thread and the thread in Join can both report.
void UiAgent::_Fail(const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    _vsnprintf(message, sizeof(message) - 1, format, arguments);
    va_end(arguments);
    message[sizeof(message) - 1] = 0;
    InterlockedIncrement(&m_failures);
    g_failureSink(message);
}

UiAgent::UiAgent()
    : m_window(NULL),
      m_thread(NULL),
      m_dispatched(CreateEventW(NULL, FALSE, FALSE, NULL)),
      m_failures(0),
      m_deadlineStart(0),
      m_deadlineMs(0),
      m_deadlineReported(0) {
    InitializeCriticalSection(&m_requestLock);
    WNDCLASSEXW wc = {sizeof(wc)};
    // A second agent registers the same class name again. That call fails, but the class from the
    // first one is still there to make the window from.
    wc.lpfnWndProc = AgentWindowProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kAgentClass;
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, kAgentClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    // Set after the window exists, so messages that arrive during its creation find no agent.
    // AgentWindowProc therefore checks the pointer before using it.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The script uses the window, the event and the lock, so it is joined before they go.
// DestroyWindow works only on the thread that made the window, so the agent must be destroyed
// where it was constructed.
UiAgent::~UiAgent() {
    if (m_thread) {
        Join(10000);
        CloseHandle(m_thread);
    }
    if (m_window) DestroyWindow(m_window);
    CloseHandle(m_dispatched);
    DeleteCriticalSection(&m_requestLock);
}

LRESULT CALLBACK UiAgent::AgentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window is found by any program on the desktop (the demo build
    // carries it): a request runs only when it is one the agent made.
    UiAgent* agent = reinterpret_cast<UiAgent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // wParam tells the two kinds of request apart: RunOnUi sends 0, since SendMessageW itself
    // waits, and RunOnUiInTurn passes the event to be set once the function has returned.
    if (message == WM_AGENT_RUN) {
        const std::function<void()>* function = agent ? agent->_TakeRequest(lParam) : NULL;
        if (!function) return 0;
        (*function)();
        // A request posted in the queue's turn names the event its maker waits on.
        if (wParam) SetEvent(reinterpret_cast<HANDLE>(wParam));
        return 1;
    }
    if (message == WM_AGENT_MARK) {
        if (agent) SetEvent(agent->m_dispatched);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The number is treated as a pointer only after it was found among the registered requests.
// Removing it under the lock gives it to one taker, so a registration runs at most once. The lock
// is released before the function runs, so that function may make requests of its own.
const std::function<void()>* UiAgent::_TakeRequest(LPARAM lParam) {
    EnterCriticalSection(&m_requestLock);
    const std::set<LPARAM>::iterator found = m_requests.find(lParam);
    const bool made = found != m_requests.end();
    if (made) m_requests.erase(found);
    LeaveCriticalSection(&m_requestLock);
    return made ? reinterpret_cast<const std::function<void()>*>(lParam) : NULL;
}

DWORD WINAPI UiAgent::ScriptThread(LPVOID self) {
    UiAgent* agent = static_cast<UiAgent*>(self);
    agent->m_script(*agent);
    return 0;
}

void UiAgent::Start(Script script) {
    // Stored before the thread is created, because ScriptThread reads it at once. Join and the
    // destructor know a single thread handle, so an agent is started once.
    m_script = script;
    m_thread = CreateThread(NULL, 0, ScriptThread, this, 0, NULL);
}

// Takes messages while it waits: the script's calls to RunOnUi are answered by this very thread,
// and a plain wait on the script would leave both waiting for each other.
BOOL UiAgent::Join(DWORD milliseconds) {
    if (!m_thread) return TRUE;
    const DWORD start = GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) {
            _Fail("the agent's script did not end in %lu ms", milliseconds);
            return FALSE;
        }
        // What waits in the queue is taken first: a message an earlier look
        // has seen (a modal loop's last peek at its end) wakes no wait, and
        // the script may be waiting for it.
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD waited = MsgWaitForMultipleObjects(1, &m_thread, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        // WAIT_OBJECT_0 is the script's end. New input gives the next value, and the loop goes
        // round to take it.
        if (waited == WAIT_OBJECT_0) return TRUE;
    }
}

// Blocks until the function has run, so it may refer to the caller's local variables. A sent
// message goes ahead of those posted in the queue; where earlier posted messages must be handled
// first, use RunOnUiInTurn.
void UiAgent::RunOnUi(const std::function<void()>& function) {
    const LPARAM request = reinterpret_cast<LPARAM>(&function);
    EnterCriticalSection(&m_requestLock);
    m_requests.insert(request);
    LeaveCriticalSection(&m_requestLock);
    SendMessageW(m_window, WM_AGENT_RUN, 0, request);
    // Not taken when the window was gone.
    EnterCriticalSection(&m_requestLock);
    m_requests.erase(request);
    LeaveCriticalSection(&m_requestLock);
}

// Runs the function behind the messages already posted to the interface thread. Call it from
// another thread: the interface thread would wait here for a message that it alone can take.
BOOL UiAgent::RunOnUiInTurn(const std::function<void()>& function, DWORD milliseconds) {
    const LPARAM request = reinterpret_cast<LPARAM>(&function);
    HANDLE ran = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!ran) return FALSE;
    EnterCriticalSection(&m_requestLock);
    m_requests.insert(request);
    LeaveCriticalSection(&m_requestLock);
    // The wait starts only if the message was posted. Both a failed post and a timeout lead to the
    // withdrawal below.
    BOOL done = PostMessageW(m_window, WM_AGENT_RUN, reinterpret_cast<WPARAM>(ran), request) &&
                WaitForSingleObject(ran, milliseconds) == WAIT_OBJECT_0;
    if (!done) {
        // Not taken yet: it never runs now. Taken: it is running, and the
        // function it uses lives here until it has run.
        EnterCriticalSection(&m_requestLock);
        const bool waiting = m_requests.erase(request) != 0;
        LeaveCriticalSection(&m_requestLock);
        // This wait has no limit, so the call can last longer than the given time when the
        // function started late. It then still reports success.
        if (!waiting) done = WaitForSingleObject(ran, INFINITE) == WAIT_OBJECT_0;
    }
    CloseHandle(ran);
    return done;
}

HWND UiAgent::FindHost(UINT layoutId) {
    HWND found = NULL;
    RunOnUi([&] { found = VLHostRegistry::FindByLayout(layoutId); });
    return found;
}

namespace {

// A child window (a page, a step) is there once made; a top-level one once
// its first picture is on the screen.
bool IsSeenHost(HWND window) {
    // A host that is not in the registry counts as not seen.
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return true;
    const CVxDialogHost* host = VLHostRegistry::Find(window);
    return host && host->HasEndedFirstPaint();
}

}  // namespace

HWND UiAgent::WaitForHost(UINT layoutId, DWORD milliseconds) {
    HWND found = NULL;
    // Each look runs on the interface thread: a window that never came
    // because that thread was held (it answered no look for a long time)
    // reads differently from one that was never made.
    unsigned looks = 0;
    // The silence is measured from the call itself, so a thread that was held before the first
    // look shows up in the figure too. The pause between looks is part of it.
    DWORD lastLook = GetTickCount(), longestSilence = 0;
    const BOOL shown = WaitUntil(
        [&] {
            const DWORD now = GetTickCount();
            if (now - lastLook > longestSilence) longestSilence = now - lastLook;
            lastLook = now;
            ++looks;
            found = VLHostRegistry::FindByLayout(layoutId);
            return found != NULL && IsSeenHost(found);
        },
        milliseconds);
    if (!shown)
        _Fail("no window of layout %u within %lu ms (the interface thread answered %u looks, and none for %lu ms "
              "at the longest)",
              layoutId, milliseconds, looks, longestSilence);
    // What the window posted behind its first paint goes before the script.
    else if (!(GetWindowLongW(found, GWL_STYLE) & WS_CHILD) && !RunOnUiInTurn([] {}, milliseconds))
        _Fail("the window of layout %u took no message after its first paint within %lu ms", layoutId, milliseconds);
    // Holds what the last look found. A window that exists but did not finish its first paint in
    // time is returned as well, after the failure was reported.
    return found;
}

// The condition runs on the interface thread and is tried at least once, even with a time of 0.
// Time is checked between looks, so a look that is held up prolongs the wait.
BOOL UiAgent::WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        bool met = false;
        RunOnUi([&] { met = condition(); });
        if (met) return TRUE;
        if (GetTickCount() - start >= milliseconds || _PastDeadline()) return FALSE;
        Sleep(kPollMs);
    }
}

// Starts the time for the whole script, on top of each wait's own limit. 0 switches it off. A new
// deadline can be reported again.
void UiAgent::SetDeadline(DWORD milliseconds) {
    m_deadlineStart = GetTickCount();
    m_deadlineMs = milliseconds;
    InterlockedExchange(&m_deadlineReported, 0);
}

BOOL UiAgent::_PastDeadline() {
    if (!m_deadlineMs || GetTickCount() - m_deadlineStart < m_deadlineMs) return FALSE;
    // The exchange returns the old value, so the first caller past the deadline reports it and
    // later ones just give up.
    if (InterlockedExchange(&m_deadlineReported, 1) == 0)
        _Fail("the script's time of %lu ms ran out: every wait from here on gives up at once", m_deadlineMs);
    return TRUE;
}

CVxDialogHost* UiAgent::HostOf(HWND host) { return VLHostRegistry::Find(host); }

// Call it on the interface thread, and do not keep the pointer beyond that call, since the window
// may delete its elements. Header, body and footer are searched in that order. A visible match is
// preferred: if the header holds a hidden element with the id and the body a visible one, the
// body's is returned. With none visible, the first match is.
CVxWindow* UiAgent::ElementOf(HWND window, UINT id) {
    CVxDialogHost* host = HostOf(window);
    if (!host) return NULL;
    std::vector<CVxWindow*> found;
    CollectById(&host->GetHeader(), id, found);
    CollectById(&host->GetBody(), id, found);
    CollectById(&host->GetFooter(), id, found);
    if (found.empty()) return NULL;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i]->IsVisible(TRUE)) return found[i];
    return found[0];
}

BOOL UiAgent::HasElement(HWND host, UINT id) {
    BOOL has = FALSE;
    RunOnUi([&] { has = ElementOf(host, id) != NULL; });
    return has;
}

// A missing element and an element without text both give an empty string; HasElement tells them
// apart.
CString UiAgent::Text(HWND host, UINT id) {
    CString text;
    RunOnUi([&] {
        CVxWindow* element = ElementOf(host, id);
        if (element) text = element->GetInnerText();
    });
    return text;
}

BOOL UiAgent::Visible(HWND host, UINT id) {
    BOOL visible = FALSE;
    RunOnUi([&] {
        CVxWindow* element = ElementOf(host, id);
        visible = element && element->IsVisible(TRUE);
    });
    return visible;
}

BOOL UiAgent::Enabled(HWND host, UINT id) {
    BOOL enabled = FALSE;
    RunOnUi([&] {
        CVxWindow* element = ElementOf(host, id);
        enabled = element && !element->IsDisabled(TRUE);
    });
    return enabled;
}

DWORD UiAgent::State(HWND host, UINT id) {
    DWORD state = 0;
    RunOnUi([&] {
        CVxWindow* element = ElementOf(host, id);
        if (element) state = element->GetState();
    });
    return state;
}

// All zeros when there is no such element, which _ClientCentre reads as nothing to point at.
RECT UiAgent::Rect(HWND host, UINT id) {
    RECT rect = {0, 0, 0, 0};
    RunOnUi([&] {
        CVxWindow* element = ElementOf(host, id);
        if (element) element->GetRect(&rect);
    });
    return rect;
}

// A rectangle from (10, 20) to (110, 60) gives the client point (60, 40), which is then turned
// into screen coordinates.
POINT UiAgent::ScreenCentre(HWND host, UINT id) {
    const RECT rect = Rect(host, id);
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(host, &point);
    return point;
}

void UiAgent::_PostMouse(HWND host, UINT message, POINT point, WPARAM keys) {
    PostMessageW(host, message, keys, MAKELPARAM(point.x, point.y));
}

// Posted messages are taken in order, so once the mark arrives, those posted before it to the same
// thread have been taken. They need not have returned: if a click opens a modal box, the box's own
// loop takes the mark and the script can go on to answer it. The reset drops a signal left by an
// earlier wait that timed out.
void UiAgent::_WaitDispatched() {
    ResetEvent(m_dispatched);
    PostMessageW(m_window, WM_AGENT_MARK, 0, 0);
    if (WaitForSingleObject(m_dispatched, 20000) != WAIT_OBJECT_0)
        _Fail("the interface thread did not take the agent's messages");
}

BOOL UiAgent::_ClientCentre(HWND host, UINT id, const char* what, POINT* centre) {
    const RECT rect = Rect(host, id);
    if (IsRectEmpty(&rect)) {
        _Fail("no element %u to %s", id, what);
        return FALSE;
    }
    centre->x = (rect.left + rect.right) / 2;
    centre->y = (rect.top + rect.bottom) / 2;
    return TRUE;
}

// Looks again while another program's window covers the point, for up to 15 seconds or until the
// deadline. The layout number serves the failure text and stays 0 for a window that is not in the
// registry.
BOOL UiAgent::_Pointable(HWND host, POINT client, const char* what) {
    std::string why;
    UINT layout = 0;
    const DWORD start = GetTickCount();
    for (;;) {
        bool byAnotherProgram = false;
        RunOnUi([&] {
            why = Unreachable(host, client, &byAnotherProgram);
            const std::vector<VLHostEntry> entries = VLHostRegistry::Entries();
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].window == host) layout = entries[i].layoutId;
        });
        if (why.empty()) return TRUE;
        // What this program shows is what the test is about; another
        // program's window is waited out, as a person would.
        if (!byAnotherProgram || GetTickCount() - start >= kForeignCoverMs || _PastDeadline()) break;
        Sleep(kPollMs);
    }
    _Fail("refused to %s in the window of layout %u: %s", what, layout, why.c_str());
    return FALSE;
}

// Posts nothing when the point cannot be reached. The move comes first so that the window learns
// where the pointer is before the press. The release carries no button flag, as the button is
// already up by then.
BOOL UiAgent::_Point(HWND host, POINT client, BOOL press, const char* what) {
    if (!_Pointable(host, client, what)) return FALSE;
    _PostMouse(host, WM_MOUSEMOVE, client, 0);
    if (press) {
        _PostMouse(host, WM_LBUTTONDOWN, client, MK_LBUTTON);
        _PostMouse(host, WM_LBUTTONUP, client, 0);
    }
    _WaitDispatched();
    return TRUE;
}

BOOL UiAgent::_PointAtElement(HWND host, UINT id, BOOL press) {
    const char* verb = press ? "click" : "hover over";
    POINT centre;
    if (!_ClientCentre(host, id, verb, &centre)) return FALSE;
    char what[48];
    _snprintf(what, sizeof(what), "%s element %u", verb, id);
    return _Point(host, centre, press, what);
}

BOOL UiAgent::_PointAtClient(HWND host, POINT client, BOOL press) {
    char what[48];
    // The longest text, with two eleven-character numbers, is 37 characters, so it fits with its
    // terminator.
    _snprintf(what, sizeof(what), "%s (%ld, %ld)", press ? "click at" : "hover over", client.x, client.y);
    return _Point(host, client, press, what);
}

BOOL UiAgent::Hover(HWND host, UINT id) { return _PointAtElement(host, id, FALSE); }
BOOL UiAgent::Click(HWND host, UINT id) { return _PointAtElement(host, id, TRUE); }
BOOL UiAgent::HoverAt(HWND host, POINT client) { return _PointAtClient(host, client, FALSE); }
BOOL UiAgent::ClickAt(HWND host, POINT client) { return _PointAtClient(host, client, TRUE); }

void UiAgent::Leave(HWND host) {
    // Wine reports the leave late; the host learns it from us.
    PostMessageW(host, WM_MOUSELEAVE, 0, 0);
    _WaitDispatched();
}

// Delivers the timer message directly, so a test need not wait for the interval.
void UiAgent::PostTimer(HWND window, UINT timerId) { PostAndWait(window, WM_TIMER, timerId, 0); }

// The wait means something only for a window of the interface thread, because the mark goes
// through that thread's queue.
void UiAgent::PostAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(window, message, wParam, lParam);
    _WaitDispatched();
}

HWND UiAgent::_NextUnansweredBox(DWORD milliseconds) {
    HWND box = NULL;
    WaitUntil(
        [&] {
            const std::vector<VLHostEntry> entries = VLHostRegistry::Entries();
            for (size_t i = entries.size(); i > 0; --i) {
                const VLHostEntry& entry = entries[i - 1];
                if (entry.layoutId != kMessageBoxLayout || !IsWindowVisible(entry.window)) continue;
                // A box that was answered may stay visible for a moment while it closes. Without
                // this test the next call could pick it again.
                if (m_answered.count(entry.window)) continue;
                box = entry.window;
                return true;
            }
            return false;
        },
        milliseconds);
    return box;
}

// 1 presses OK and any other value presses Cancel. The box is noted as answered before the click,
// and the result tells that a box was found; a click that is refused reports its own failure.
BOOL UiAgent::AnswerMessageBox(int answer, DWORD milliseconds) {
    HWND box = _NextUnansweredBox(milliseconds);
    if (!box) {
        _Fail("no message box to answer within %lu ms", milliseconds);
        return FALSE;
    }
    m_answered.insert(box);
    Click(box, answer == 1 ? kMessageBoxOk : kMessageBoxCancel);
    return TRUE;
}

// Does not mark the box as answered, so a test can read the text first and answer afterwards. When
// no box comes, the result is empty and no failure is reported.
CString UiAgent::MessageBoxText(DWORD milliseconds) {
    HWND box = _NextUnansweredBox(milliseconds);
    CString text;
    if (!box) return text;
    for (size_t i = 0; i < sizeof(kMessageBoxLines) / sizeof(kMessageBoxLines[0]); ++i) {
        if (!Visible(box, kMessageBoxLines[i])) continue;
        if (!text.IsEmpty()) text += L"\n";
        text += Text(box, kMessageBoxLines[i]);
    }
    return text;
}

namespace {

// The window's client area and, on top, each visible child window's, as
// the window and its children paint themselves (WM_PRINT): the kit's own
// picture of the window.
void PrintTree(HWND window, HDC target, int x, int y) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return;
    // Each window paints from its own (0, 0), so it gets a bitmap of its own, which is then copied
    // to its place in the target.
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(target, x, y, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT rect;
        GetWindowRect(child, &rect);
        POINT origin = {rect.left, rect.top};
        ScreenToClient(window, &origin);
        // Offsets add up on the way down: a child at (30, 40) in a window drawn at (12, 12) lands
        // at (42, 52).
        PrintTree(child, target, x + origin.x, y + origin.y);
    }
}

}  // namespace

BOOL SaveWindowShot(HWND window, const wchar_t* bmpPath, int margin) {
    RECT client;
    if (!GetClientRect(window, &client)) return FALSE;
    // The margin is added on both sides: a client area of 400 by 300 with a margin of 10 gives a
    // picture of 420 by 320.
    const int width = client.right + 2 * margin;
    const int height = client.bottom + 2 * margin;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory. The same header goes into the file, so
    // the rows can be written as they lie.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    BOOL saved = FALSE;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // A light grey mat around the window.
        RECT all = {0, 0, width, height};
        HBRUSH mat = CreateSolidBrush(RGB(0xD9, 0xDE, 0xE5));
        FillRect(memory, &all, mat);
        DeleteObject(mat);
        PrintTree(window, memory, margin, margin);
        SelectObject(memory, old);
        // GDI may still hold drawing calls back; they must be done before the pixels are changed
        // directly.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so this is the full size: 420 by 320 pixels take
        // 537600 bytes.
        const DWORD pixelBytes = static_cast<DWORD>(width) * height * 4;
        BYTE* pixels = static_cast<BYTE*>(bits);
        // The fourth byte of each pixel is its alpha, hence the start at 3 and the step of 4.
        for (DWORD i = 3; i < pixelBytes; i += 4) pixels[i] = 0xFF;  // shown opaque
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;  // "BM"
        // The pixels follow the two headers, 14 and 40 bytes long, so they start at byte 54.
        file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
        file.bfSize = file.bfOffBits + pixelBytes;
        HANDLE out = CreateFileW(bmpPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (out != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            // The writes stop at the first one that fails, and the pixel block must have been
            // written in full.
            saved = WriteFile(out, &file, sizeof(file), &written, NULL) &&
                    WriteFile(out, &info.bmiHeader, sizeof(info.bmiHeader), &written, NULL) &&
                    WriteFile(out, pixels, pixelBytes, &written, NULL) && written == pixelBytes;
            CloseHandle(out);
        }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return saved;
}
