// The process entry. The shipped program (brenvox.exe) is a GUI program;
// the demo build (brenvox_demo.exe, tools/demo.sh) is the same program
// started from a console, with the facts Wine cannot give answered from a
// machine description, the restart and the shell's links only printed, and
// a "/road" switch that walks the engine's main road without windows.
#include <windows.h>

#include <stdio.h>

#include "production_modules.h"
#include "seams/restart.h"
#include "vl_application.h"
#ifdef BRENVOX_DEMO_BUILD
#include "demo_road.h"
#include "inspect/machine_description_file.h"
#include "seams/shell_open.h"
#include "system/cmd_switches.h"
#endif

namespace {

// Under Wine a restart ends every process of the prefix at once and
// restarts nothing: it is refused.
BOOL RunsUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

BOOL RefusedRestart(UINT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

int RunProgram() {
    velmarch::InstallProductionModules();
    VLApplication application;
    application.Run();
    return 0;
}

#ifdef BRENVOX_DEMO_BUILD
BOOL PrintedRestart(UINT flags) {
    printf("restart: requested (flags 0x%x); the demo never restarts\n", flags);
    fflush(stdout);
    return TRUE;
}

BOOL PrintedLink(LPCWSTR url) {
    printf("link: %ls (not opened in the demo)\n", url);
    fflush(stdout);
    return TRUE;
}
#endif

}  // namespace

#ifdef BRENVOX_DEMO_BUILD
int main() {
    // The demo build answers the facts Wine cannot give from a described
    // machine; the shipped program always asks Windows.
    const wchar_t* machineFile = _wgetenv(L"BRENVOX_MACHINE_FILE");
    CStringW machineError;
    if (machineFile && !velmarch::InstallMachineDescriptionFile(machineFile, machineError)) {
        printf("machine description %ls: %ls\n", machineFile, machineError.GetString());
        return 2;
    }
    SetRestartFunction(PrintedRestart);
    SetShellOpenFunction(PrintedLink);
    if (CCommandSwitches(GetCommandLineW()).HasSwitch(L"road")) {
        velmarch::InstallProductionModules();
        return RunDemoRoad();
    }
    printf("windows: the main window runs until it is closed\n");
    fflush(stdout);
    const int code = RunProgram();
    printf("windows: the main window has ended\n");
    return code;
}
#else
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (RunsUnderWine()) SetRestartFunction(RefusedRestart);
    return RunProgram();
}
#endif
