// Console entry for now: chooses the folders, starts the engine thread with
// the modules this build carries, waits on this (the interface) thread for
// the initialisation result through the event hub, prints it and shuts the
// engine down.
#include <windows.h>

#include <stdio.h>

#include "core_wrap.h"
#include "download/vx_res_downloader.h"
#include "engine_events.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "path_provider.h"
#include "production_modules.h"
#ifdef BRENVOX_DEMO_BUILD
#include "inspect/machine_description_file.h"
#endif

namespace {

// Long enough for a configuration download with its retries.
const DWORD kInitResultWaitMs = 180000;

class InitResultListener : public velmarch::EngineEventListener {
public:
    InitResultListener() : m_arrived(false), m_hasCode(FALSE), m_code(-1), m_threadId(0) {}

    void OnEngineEvent(int eventId, const void* data) override {
        if (eventId != EVT_INIT_RESULT) return;
        m_hasCode = ReadEventInt(data, &m_code);
        m_threadId = GetCurrentThreadId();
        m_arrived = true;
    }

    bool Arrived() const { return m_arrived; }
    BOOL HasCode() const { return m_hasCode; }
    int Code() const { return m_code; }
    DWORD ThreadId() const { return m_threadId; }

private:
    bool m_arrived;
    BOOL m_hasCode;
    int m_code;
    DWORD m_threadId;
};

const char* DescribeInitCode(int code) {
    switch (code) {
    case CORE_INIT_OK: return "engine ready";
    case CORE_INIT_ENV_FAILED: return "machine inspection failed";
    case CORE_INIT_CONFIG_FAILED: return "configuration failed";
    case CORE_INIT_BACKUP_FAILED: return "backup module failed to initialise";
    case CORE_INIT_DOWNLOADER_FAILED: return "image downloader failed to initialise";
    case CORE_INIT_REBOOT_FAILED: return "boot preparation failed to initialise";
    }
    return "unknown result";
}

// Runs this thread's messages until the listener has heard the result.
bool PumpUntilArrived(const InitResultListener& listener, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!listener.Arrived()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (listener.Arrived()) break;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
    return true;
}

}  // namespace

int main() {
    velmarch::InstallProductionModules();
#ifdef BRENVOX_DEMO_BUILD
    // The demo build answers the facts Wine cannot give from a described
    // machine; the shipped program always asks Windows.
    const wchar_t* machineFile = _wgetenv(L"BRENVOX_MACHINE_FILE");
    CStringW machineError;
    if (machineFile && !velmarch::InstallMachineDescriptionFile(machineFile, machineError)) {
        printf("machine description %ls: %ls\n", machineFile, machineError.GetString());
        return 2;
    }
#endif
    VLPathProvider* paths = VLPathProvider::GetInstance();
    if (paths->HasDataDrive())
        printf("data folder: %ls\nworking folder: %ls\n", paths->GetPath(PATH_ROOT).GetString(),
               paths->GetPath(PATH_WORK).GetString());
    else
        printf("no drive qualifies for the data folder; no folder was created\n");
    if (!velmarch::EngineModulesInstalled()) printf("engine modules: none installed in this build\n");

    // The hub keeps its listeners for the rest of the process.
    static InitResultListener listener;
    velmarch::EngineEventHub::GetInstance()->AddListener(EVT_INIT_RESULT, &listener);

    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    if (!core->Init()) {
        printf("the engine thread could not start (error %lu)\n", GetLastError());
        velmarch::VLCoreWrap::ReleaseInstance();
        return 1;
    }

    const bool arrived = PumpUntilArrived(listener, kInitResultWaitMs);
    if (!arrived)
        printf("no initialisation result within %lu s\n", kInitResultWaitMs / 1000);
    else if (!listener.HasCode())
        printf("initialisation result arrived without a code\n");
    else
        printf("initialisation result: %d (%s), delivered on the %s thread\n", listener.Code(),
               DescribeInitCode(listener.Code()), listener.ThreadId() == GetCurrentThreadId() ? "interface" : "wrong");

    velmarch::VLCoreWrap::ReleaseInstance();
    // The pictures' worker ends with the main window, like the engine.
    velmarch::VXResDownloader::ReleaseInstance();
    printf("engine shut down\n");
    fflush(stdout);
    return arrived && listener.HasCode() ? 0 : 1;
}
