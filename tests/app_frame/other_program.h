// Other programs on the test's desktop: this tree's brenvox.exe, or the
// tests' forger (forger/forger.cpp), run as processes of their own, and
// their windows found as any program finds them.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace apptest {

// A program of the test tree's bin folder (brenvox.exe,
// app_frame_forger.exe) as Wine names it; empty outside the test bed.
CStringW TestTreeProgram(const wchar_t* fileName);

class OtherProgram {
public:
    OtherProgram() : m_info() {}
    // Ends the program when it still runs.
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // With shareOutput its standard output and error go to the test's own
    // (a program that may crash keeps none of the test's handles: Wine's
    // debugger would hold them open).
    bool Start(const CStringW& program, const CStringW& arguments, bool shareOutput = false);
    DWORD ProcessId() const { return m_info.dwProcessId; }
    bool Running() const;
    // Waits for the end; false when it still runs after the time.
    bool WaitForEnd(DWORD milliseconds);
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // Whether the window's thread answers a message within the time (a
    // crashed program's window may stay while Wine's debugger holds it).
    static bool Answers(HWND window, DWORD milliseconds);

    // A visible top-level window of the class in this process, waiting up
    // to the time (and no longer once the program has ended); null when
    // none came.
    HWND WaitForWindow(const wchar_t* className, DWORD milliseconds) const;
    // The same now.
    HWND FindWindowOfClass(const wchar_t* className) const;

private:
    PROCESS_INFORMATION m_info;
};

// Posts a person's click (move, press, release) at the point of the
// window's client area, after checking that a person could click there.
// The window belongs to another process: the messages go through its
// queue as the mouse's would.
void ClickInOtherProgram(HWND window, POINT client);

}  // namespace apptest
