// The interface's one piece of shared state: what the install flow is
// doing. The main window registers for changes and reacts to each one
// (tray icon, balloon, bringing itself to the front) before SetState
// returns. Interface thread only.
#pragma once

#include <windows.h>

class VLUIState {
public:
    enum State {
        None = 0,
        Checking = 1,      // the check step or the system choice is shown
        Downloading = 2,   // the engine accepted a download
        RebootPrompt = 3,  // the reboot step is shown
    };

    // Built on first use (state 0, no window).
    static VLUIState* GetInstance();
    // Deletes the holder; nothing when none exists. The engine's shutdown
    // calls it.
    static void ReleaseInstance();

    int GetState() const { return m_state; }
    // Stores a new state and sends WM_VL_UISTATE_CHANGED to the registered
    // window; repeating the current state sends nothing.
    void SetState(int state);
    void SetNotifyWindow(HWND window) { m_notifyWindow = window; }
    HWND GetNotifyWindow() const { return m_notifyWindow; }

private:
    VLUIState() : m_state(None), m_notifyWindow(NULL) {}
    VLUIState(const VLUIState&) = delete;
    VLUIState& operator=(const VLUIState&) = delete;

    int m_state;
    HWND m_notifyWindow;
};
