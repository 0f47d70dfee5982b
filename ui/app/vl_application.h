// The application object: prepares the window kit, lets only one copy of
// the program run, starts the log and runs the main window until it ends.
#pragma once

#include <windows.h>

class VLApplication {
public:
    // The folder registry (data drive and folders) is built first.
    VLApplication();
    ~VLApplication();

    // How a run ended.
    enum RunEnd {
        // The main window ran until it ended.
        MainWindowEnded,
        // Another copy runs (or the instance mutex could not be had: its
        // reason is RunError): the notice was shown, the copy brought forward.
        AnotherCopyRuns,
        // The main window could not be made; RunError says why.
        MainWindowNotMade,
    };
    RunEnd Run();
    // The system's reason for the run's end, when it has one (0 otherwise).
    DWORD RunError() const { return m_runError; }

    void InitKit();
    // The kit's resource folder is the working folder's icon folder; none
    // while there is no working folder (no data drive yet).
    static void SetKitResourceFolder();
    // TRUE when another copy holds the instance mutex, or when the mutex
    // cannot be had at all (the program then does not run unguarded).
    BOOL IsAnotherInstanceRunning();
    BOOL OpenInstanceMutex();
    BOOL CreateInstanceMutex();
    // Shows the running copy's main window and brings it to the front.
    void ActivateRunningInstance();
    void StartLog();

    // The running copy's main window: of the main window's class, with its
    // title, in another process that runs the same program file. Null when
    // there is none.
    static HWND FindRunningInstanceWindow();

    static const wchar_t kInstanceMutexName[];

private:
    DWORD m_runError;
};
