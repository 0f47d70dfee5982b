// What the window tests share: the engine's module doubles with machine
// facts of the test's choosing, recorders behind the restart and link
// seams, the kit's tables, and a main window run under the test agent.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine_spine/module_doubles.h"
#include "cstring.h"
#include "inspect/system_env_info.h"
#include "ui_agent.h"

namespace apptest {

class AppModules : public ModuleDoubles {
public:
    AppModules();
    // MBR, 4096 MB, network OK, Windows 7 on WOW64.
    velmarch::SystemEnvInfo facts;
    const velmarch::SystemEnvInfo& EnvDetectorEnvInfo() override { return facts; }
};

// The restart and link seams record what they are asked, with whether the
// report had been sent when the restart came, and how many posts the
// statistics server had received by then (when the test says how to count
// them: postsOnTheServer).
struct SeamRecord {
    int restarts;
    BOOL reportedBeforeRestart;
    int postsAtFirstRestart;
    std::function<int()> postsOnTheServer;
    std::vector<CString> links;
};
SeamRecord& Seams();
void InstallSeams();
void RemoveSeams();

// The kit's strings, skins and styles, as the program loads them.
void LoadKitTables();

// Where the review sheet's screenshots go (D:\tests\app_frame_shots).
CStringW ShotsFolder();
// A screenshot of the window, taken on the interface thread.
void SaveShot(UiAgent& agent, HWND window, const wchar_t* name);

// Reads a whole file; empty when missing.
std::string FileBytes(const wchar_t* path);

// The message box's OK button in its window, for a window found from
// another process.
POINT MessageBoxOkPoint(HWND box);

// The answer of the window to a message sent as Windows sends it (the end
// of the session): from another thread, with a time limit; a test failure
// when none came.
LRESULT SendAsTheSystem(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace apptest
