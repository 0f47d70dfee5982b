// Every live window of the program's dialogs, with its layout id, in the
// order the windows were made. The program itself only ever asks it for a
// host by window; the test agent (tests/support/ui_agent.h) walks it to
// find pages, steps and message boxes. Interface thread only.
#pragma once

#include <windows.h>

#include <vector>

class CVxDialogHost;

struct VLHostEntry {
    HWND window;
    CVxDialogHost* host;
    UINT layoutId;
};

class VLHostRegistry {
public:
    static void Add(HWND window, CVxDialogHost* host, UINT layoutId);
    static void Remove(HWND window);
    // The host of the window, or null.
    static CVxDialogHost* Find(HWND window);
    // The newest live window made from the layout, or null.
    static HWND FindByLayout(UINT layoutId);
    static std::vector<VLHostEntry> Entries();
};
