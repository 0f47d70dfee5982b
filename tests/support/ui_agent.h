// The test agent: drives the program's real windows from a thread of its
// own while the test's main thread (the interface thread) runs them.
//
//   UiAgent agent;                              // on the interface thread
//   agent.Start([&](UiAgent& a) {               // the script, on the agent's thread
//       HWND main = a.WaitForHost(100);         // a dialog by layout id
//       a.Click(main, 30001);                   // real mouse messages at the centre
//       EXPECT_EQ(CString(L"下一步"), a.Text(main, 4001));
//       a.Click(main, 1000);                    // opens a question (nested loop)
//       a.AnswerMessageBox(VLMessageBox::AnswerOk);
//   });
//   UINT code = dialog.DoModal();               // the windows run here
//   agent.Join();                               // script done; failures are gtest's
//
// How it works:
// - Every read runs on the interface thread: RunOnUi sends a message to the
//   agent's hidden window there, which any message loop (the modal loop of
//   the main window, of a message box nested in it) dispatches.
// - Click, Hover, Leave and PostTimer post real messages to the host window
//   (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP at the element's centre, so
//   the kit's own hit test, disabled test and click rules decide) and then
//   wait until the interface thread has dispatched them: a marker posted
//   behind them to the agent's window is taken from the same queue in order.
//   A handler that opens a message box counts as dispatched once the box's
//   loop runs. Posting skips the window manager, so Click and Hover first
//   ask it what a person's mouse would meet at that point, and refuse what
//   they could not reach (see Click).
// - Hosts are found in VLHostRegistry by layout id (the newest window of
//   that layout); an element by its command id, taking the visible one when
//   several share the id (the message box's 31271).
// - AnswerMessageBox waits for a message box the agent has not answered yet
//   and clicks its OK (1) or Cancel (2) button.
// - Screen positions for xdotool come from ScreenCentre.
// Every wait has a time limit; a script that runs out of it records a test
// failure and ends, and Join returns.
//
// Built into a window test (library brenvox_uiagent) a failure is
// GoogleTest's; the demo build carries the same agent without GoogleTest
// (ui/demo), whose failures go to a sink it installs.
//
// In a test folder: TEST_LIBS brenvox_uiagent, TEST_DISPLAY ON and
// TEST_RESOURCES ON (every test has a bed, and so a display and a
// foreground, of its own). Run one main window per test process: ctest
// runs every TEST in a process of its own, and the engine's event hub
// keeps its listeners for the process's life.
// tests/app_frame shows the whole pattern (main_window_fixture.h: module
// doubles behind the façade, recorders behind the restart and link seams,
// a script that leaves its window open has it ended).
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>

#include "cstring.h"

class CVxWindow;
class CVxDialogHost;

class UiAgent {
public:
    typedef std::function<void(UiAgent&)> Script;

    // The agent window's messages: a request to run a function on the
    // interface thread (lParam names a request the agent made; any other
    // value runs nothing), and the marker posted behind the agent's posts.
    enum { kRunMessage = WM_APP + 0x3A0, kMarkMessage = WM_APP + 0x3A1 };

    // Makes the agent's window on the calling (interface) thread.
    UiAgent();
    ~UiAgent();
    UiAgent(const UiAgent&) = delete;
    UiAgent& operator=(const UiAgent&) = delete;

    // Runs the script on the agent's thread.
    void Start(Script script);
    // Waits for the script's end while this thread keeps dispatching
    // messages. FALSE when it did not end within the time.
    BOOL Join(DWORD milliseconds = 60000);

    // ---- from the script (agent thread) ------------------------------------
    // Runs the function on the interface thread and returns after it.
    void RunOnUi(const std::function<void()>& function);
    // Runs the function on the interface thread in the queue's turn: once
    // that thread has dispatched every message posted to it before the call
    // (as Settle waits for), and returns after it. FALSE when it was not
    // taken within the time (it never runs then).
    BOOL RunOnUiInTurn(const std::function<void()>& function, DWORD milliseconds = 20000);
    // The newest window of the layout, waiting for it up to the time; null
    // (and a test failure) when none came. A top-level window counts once
    // it has ended its first paint, as a person first sees it; what its
    // window posts behind that paint is dispatched before the script's next
    // call on the interface thread.
    HWND WaitForHost(UINT layoutId, DWORD milliseconds = 20000);
    // The newest window of the layout now, or null.
    HWND FindHost(UINT layoutId);
    // Waits until the condition (checked on the interface thread) holds.
    BOOL WaitUntil(const std::function<bool()>& condition, DWORD milliseconds = 20000);
    // From now on, every wait of the script (each still within its own
    // limit) gives up once this many milliseconds have passed, after one
    // more look, and the first to do so records that the script's time ran
    // out: a script that cannot go on ends soon, with its own failures,
    // before the test's own time limit kills the process. 0: no such limit.
    void SetDeadline(DWORD milliseconds);

    BOOL HasElement(HWND host, UINT id);
    CString Text(HWND host, UINT id);
    // Visible with every ancestor, enabled with every ancestor.
    BOOL Visible(HWND host, UINT id);
    BOOL Enabled(HWND host, UINT id);
    DWORD State(HWND host, UINT id);
    // In the host's client coordinates; empty when there is no element.
    RECT Rect(HWND host, UINT id);
    POINT ScreenCentre(HWND host, UINT id);

    // Hover and Click refuse (a test failure, FALSE, nothing posted) what a
    // person could not point at: an element whose window is hidden,
    // minimised or disabled (a modal box is open over it), or whose centre
    // another window covers (WindowFromPoint there is not the host). A
    // window of another program (another test on the shared screen) is
    // waited out for a while first.
    BOOL Hover(HWND host, UINT id);
    void Leave(HWND host);
    BOOL Click(HWND host, UINT id);
    // The same at a point of the host's client area (an element the agent
    // has no id for: inside a row of a list).
    BOOL HoverAt(HWND host, POINT client);
    BOOL ClickAt(HWND host, POINT client);
    void PostTimer(HWND window, UINT timerId);
    // Posts any message and waits until it has been dispatched.
    void PostAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Waits until the interface thread has dispatched every message posted
    // to it before now: what a test checks for absence after an action is
    // then what the action's own messages left.
    void Settle() { _WaitDispatched(); }
    // Waits for the next message box not answered yet (layout 3127) and
    // clicks OK for 1 or Cancel for 2. FALSE when none came.
    BOOL AnswerMessageBox(int answer, DWORD milliseconds = 20000);
    // The texts of the box waiting for an answer (its visible lines).
    CString MessageBoxText(DWORD milliseconds = 20000);

    // How many failures the agent has met so far.
    LONG Failures() const { return m_failures; }
    // Where failures go outside GoogleTest (null: the standard error
    // stream). Set it before any agent runs.
    typedef void (*FailureSink)(const char* message);
    static void SetFailureSink(FailureSink sink);

    // ---- on the interface thread -------------------------------------------
    static CVxDialogHost* HostOf(HWND host);
    // The element with the command id; the visible one when several have it.
    static CVxWindow* ElementOf(HWND host, UINT id);

private:
    static LRESULT CALLBACK AgentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI ScriptThread(LPVOID self);
    void _PostMouse(HWND host, UINT message, POINT point, WPARAM keys);
    // The element's centre in the host's client coordinates; a test
    // failure naming the action when there is no such element.
    BOOL _ClientCentre(HWND host, UINT id, const char* what, POINT* centre);
    // TRUE when a person could put the mouse there; else a test failure
    // that says why.
    BOOL _Pointable(HWND host, POINT client, const char* what);
    // The mouse moved there (and pressed and let go when asked), once
    // dispatched; FALSE, nothing posted, when refused.
    BOOL _Point(HWND host, POINT client, BOOL press, const char* what);
    BOOL _PointAtElement(HWND host, UINT id, BOOL press);
    BOOL _PointAtClient(HWND host, POINT client, BOOL press);
    void _WaitDispatched();
    // TRUE once the script's deadline has passed (the first time a failure).
    BOOL _PastDeadline();
    // The function of a request RunOnUi made and nobody took yet; null for
    // anything else a message brings.
    const std::function<void()>* _TakeRequest(LPARAM lParam);
    HWND _NextUnansweredBox(DWORD milliseconds);
    void _Fail(const char* format, ...);

    HWND m_window;
    HANDLE m_thread;
    HANDLE m_dispatched;
    Script m_script;
    std::set<HWND> m_answered;
    volatile LONG m_failures;
    DWORD m_deadlineStart;
    DWORD m_deadlineMs;
    volatile LONG m_deadlineReported;
    CRITICAL_SECTION m_requestLock;
    std::set<LPARAM> m_requests;
};

// Why a person could not put the mouse on the point of the window's client
// area now: "" when they could. The window, its parents and its top-level
// window must be shown, not minimised and enabled, and the window must be
// the one WindowFromPoint finds there. Best called on the window's thread.
std::string UnreachableBecause(HWND window, POINT client);

// The window as it paints itself, with its visible child windows (the
// pages) on top, on a grey mat, as a 32-bit BMP file (Wine's GDI+ has no
// PNG encoder; tools/review-sheet.sh makes the PNG sheet). Under Wine a
// top-level kit host is a layered window, which a grab of the screen DC
// does not show. Call it on the interface thread (RunOnUi).
BOOL SaveWindowShot(HWND window, const wchar_t* bmpPath, int margin = 12);
