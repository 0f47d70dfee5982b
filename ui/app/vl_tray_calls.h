// The main window's calls to the shell's tray, made in their order on a
// thread of their own. Shell_NotifyIcon is a message to the shell's process
// that waits for its answer: on the window's thread a busy shell would hold
// everything the user just clicked off the screen (after the reboot step
// every change of page shows the balloon again), and a hung one would hang
// the program.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <deque>

class VLTrayCalls {
public:
    VLTrayCalls();
    // The calls still waiting are made first (the icon's removal at the
    // window's end among them); a shell that does not answer within the
    // workers' bound of a second is left, with its thread.
    ~VLTrayCalls();
    VLTrayCalls(const VLTrayCalls&) = delete;
    VLTrayCalls& operator=(const VLTrayCalls&) = delete;

    // Shell_NotifyIconW(message, a copy of the record), after every call
    // asked for before. FALSE when no thread could be made for the calls.
    BOOL Call(DWORD message, const NOTIFYICONDATAW& record);

private:
    struct Pending {
        DWORD message;
        NOTIFYICONDATAW record;
    };
    static DWORD WINAPI _Run(LPVOID self);

    CRITICAL_SECTION m_lock;
    std::deque<Pending> m_pending;
    HANDLE m_wake;  // auto-reset: a call was asked for, or the end
    HANDLE m_thread;
    BOOL m_ending;
};
