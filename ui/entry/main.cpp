// The process entry. The shipped program (brenvox.exe) is a GUI program;
// the demo build (brenvox_demo.exe, tools/demo.sh) is the same program
// started from a console, with the facts Wine cannot give answered from a
// machine description, the restart and the shell's links only printed, and,
// when a driver asks for it, the agent that lets the driver read and move
// the windows (ui/demo).
#include <windows.h>

#include <stdio.h>

#include "production_modules.h"
#include "seams/restart.h"
#include "vl_application.h"
#ifdef BRENVOX_DEMO_BUILD
#include "engine_events.h"
#include "event_hub.h"
#include "inspect/machine_description_file.h"
#include "local_config_file.h"
#include "road_agent_server.h"
#include "seams/shell_open.h"
#include "system/async_log.h"
#endif

namespace {

#ifndef BRENVOX_DEMO_BUILD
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
#endif

// The process's status: 0, unless the main window could not be made.
int StatusOf(VLApplication::RunEnd end) { return end == VLApplication::MainWindowNotMade ? 1 : 0; }

#ifdef BRENVOX_DEMO_BUILD
// Says on the console why a run ended before its main window did.
void PrintRunEnd(const VLApplication& application, VLApplication::RunEnd end) {
    if (end == VLApplication::MainWindowEnded) return;
    const DWORD error = application.RunError();
    wchar_t reason[256] = L"";
    if (error) {
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reason, 256, NULL);
        wchar_t* tail = reason + lstrlenW(reason);
        while (tail > reason && (tail[-1] == L'\r' || tail[-1] == L'\n' || tail[-1] == L' ')) *--tail = 0;
    }
    if (end == VLApplication::AnotherCopyRuns && !error)
        printf("windows: another copy of the program holds its instance mutex: this one showed its notice and ends\n");
    else if (end == VLApplication::AnotherCopyRuns)
        printf("windows: the instance mutex could not be had (error %lu: %ls): this copy showed its notice and ends\n",
               error, reason);
    else
        printf("windows: the main window could not be made (error %lu: %ls)\n", error, reason);
    fflush(stdout);
}
#endif

int RunProgram() {
    velmarch::InstallProductionModules();
    VLApplication application;
    const VLApplication::RunEnd end = application.Run();
#ifdef BRENVOX_DEMO_BUILD
    PrintRunEnd(application, end);
#endif
    return StatusOf(end);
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

const char* DescribeInitCode(int code) {
    switch (code) {
    case CORE_INIT_OK: return "engine ready";
    case CORE_INIT_ENV_FAILED: return "machine inspection failed";
    case CORE_INIT_CONFIG_FAILED: return "configuration failed";
    case CORE_INIT_BACKUP_FAILED: return "backup module failed to initialise";
    case CORE_INIT_DOWNLOADER_FAILED: return "image downloader failed to initialise";
    case CORE_INIT_REBOOT_FAILED: return "boot preparation failed to initialise";
    case CORE_INIT_NO_DATA_DRIVE: return "no data drive besides the system's";
    }
    return "unknown result";
}

// Tells the console what the windows got from the engine.
class InitResultPrinter : public velmarch::EngineEventListener {
public:
    void OnEngineEvent(int eventId, const void* data) override {
        int code = 0;
        if (eventId != EVT_INIT_RESULT || !ReadEventInt(data, &code)) return;
        printf("initialisation result: %d (%s)\n", code, DescribeInitCode(code));
        fflush(stdout);
    }
};
#endif

}  // namespace

#ifdef BRENVOX_DEMO_BUILD
// The demo build's settings from its environment:
//   BRENVOX_MACHINE_FILE  the described machine (the facts Wine cannot give)
//   BRENVOX_LOCAL_CONFIG  the local configuration in place of resource INI 108
//   BRENVOX_AGENT_FILE    start the agent; its port is written to this file
int main() {
    // The shipped program always asks Windows.
    const wchar_t* machineFile = _wgetenv(L"BRENVOX_MACHINE_FILE");
    CStringW error;
    if (machineFile && !velmarch::InstallMachineDescriptionFile(machineFile, error)) {
        printf("machine description %ls: %ls\n", machineFile, error.GetString());
        return 2;
    }
    const wchar_t* localConfig = _wgetenv(L"BRENVOX_LOCAL_CONFIG");
    if (localConfig && !InstallLocalConfigFile(localConfig, error)) {
        printf("local configuration %ls: %ls\n", localConfig, error.GetString());
        return 2;
    }
    SetRestartFunction(PrintedRestart);
    SetShellOpenFunction(PrintedLink);
    // The demo build keeps the program's log (velmarch.log in the working
    // folder), which the shipped program switches off.
    g_log.OverrideEnableSetting(1);
    // The agent's window, like the hub's, belongs to this thread, as the
    // main window's does.
    static RoadAgentServer agent;
    const wchar_t* agentFile = _wgetenv(L"BRENVOX_AGENT_FILE");
    if (agentFile && !agent.Start(agentFile)) return 2;
    static InitResultPrinter printer;
    velmarch::EngineEventHub::GetInstance()->AddListener(EVT_INIT_RESULT, &printer);
    printf("windows: the main window runs until it is closed\n");
    fflush(stdout);
    const int code = RunProgram();
    agent.Stop();
    printf("windows: the main window has ended\n");
    fflush(stdout);
    return code;
}
#else
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (RunsUnderWine()) SetRestartFunction(RefusedRestart);
    return RunProgram();
}
#endif
