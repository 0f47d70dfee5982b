// The window's own picture, and the interface thread held still while a
// driver outside reads the screen: whatever the program has put on the
// screen by then stays there, and nothing the program would still draw
// (a timer's step, a late paint) can come between the picture and the
// screen's. Used by the agent's "freeze" and "thaw" requests.
#pragma once

#include <windows.h>

#include "cstring.h"

class UiAgent;

class WindowFreeze {
public:
    // The longest the interface thread is held: a driver that never thaws
    // leaves the program running on after this.
    enum { kLongestHoldMs = 20000 };
    // A stream's picture waits at most a display frame for the loop's
    // present; a paint that still waits after two frames is not held by it,
    // and the picture is taken with it.
    enum { kLongestStreamWaitMs = 33 };

    WindowFreeze();
    ~WindowFreeze();  // thaws
    WindowFreeze(const WindowFreeze&) = delete;
    WindowFreeze& operator=(const WindowFreeze&) = delete;

    // On the agent's thread: in the queue's turn (behind every message
    // posted before), once the thread's windows are painted, writes the
    // window as it paints itself, with its child windows (a 32-bit BMP of
    // its client area), to the path on the interface thread, which then
    // waits there until Thaw. corner: where the client area lies on the
    // screen. FALSE when the picture was not written (the thread is not held
    // then) or one freeze already holds.
    BOOL Freeze(UiAgent& agent, HWND window, const CString& path, POINT* corner);
    // Lets the interface thread go on and waits for the freeze's end.
    void Thaw();

private:
    static DWORD WINAPI _Hold(LPVOID self);

    UiAgent* m_agent;
    HWND m_window;
    CString m_path;
    POINT m_corner;
    BOOL m_saved;
    HANDLE m_thread;
    HANDLE m_taken;
    HANDLE m_thawed;
};
