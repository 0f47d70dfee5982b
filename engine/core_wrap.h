// The one door between the windows and the engine. It runs the engine's
// initialisation on a thread of its own (the engine thread), passes every
// event the modules raise on to the event hub, forwards the windows'
// commands to the modules and shuts the engine down.
//
// Every operation but OnEvent is called on the interface thread.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "engine_events.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "system/member_thread.h"

namespace velmarch {

class VLCoreWrap : public VLEventListener {
public:
    static VLCoreWrap* GetInstance();
    // Shuts the engine down and destroys the façade; nothing when there is none.
    static void ReleaseInstance();

    // Starts one run of the engine thread. FALSE while an earlier run is
    // still going (no second run is started) or when the thread cannot start.
    // Each run ends with EVT_INIT_RESULT carrying its CoreInitCode.
    BOOL Init();
    // Set before Init: the run repeats inspection and configuration only.
    void SetRedetect(int flag);

    // FALSE (nothing started) until the image downloader is initialised.
    BOOL StartDownload(const SystemImageInfo& image);
    BOOL PauseDownload();
    BOOL ResumeDownload();
    BOOL StopDownload();
    // TRUE once the image downloader has been initialised; nothing may
    // start a download before.
    BOOL IsDownloaderReady() const { return m_downloaderReady != 0; }

    // The backup module is initialised before each start (every run closes
    // its exit event); FALSE when that fails.
    BOOL StartBackupFiles(const CString& folder, const VLFolderKindList& kinds);
    BOOL StartRecoverFiles(const CString& folder, const VLFolderKindList& kinds);

    BOOL PrepareReboot();

    // The image catalogue and the machine facts themselves, not copies;
    // read them once EVT_INIT_RESULT has arrived.
    const SystemImageList& GetSystemList() const;
    const SystemEnvInfo& GetEnvInfo() const;

    // TRUE when no engine thread runs after up to the given time.
    BOOL WaitForEngineThread(DWORD milliseconds) const;

    // Engine modules, on their own threads: every event goes to the hub.
    int OnEvent(int eventId, const void* data, int size) override;

private:
    VLCoreWrap();
    ~VLCoreWrap() override;
    VLCoreWrap(const VLCoreWrap&) = delete;
    VLCoreWrap& operator=(const VLCoreWrap&) = delete;

    void Uninit();
    DWORD _ThreadRealWork(DWORD argument);
    int _InitEnvAndConfig();
    int _InitModules();
    void _ListenTo(VLEventDispatcher* source);
    void _StopListening();
    void _PostEngineEvent(int eventId, const void* data, int size);

    CMemberThread<VLCoreWrap> m_thread;
    volatile LONG m_redetect;
    volatile LONG m_downloaderReady;
    // The module step's code of the first run, carried by the re-detect
    // runs, which do not repeat that step.
    volatile LONG m_moduleCode;
    // Written by the engine thread; read only after it has ended.
    std::vector<VLEventDispatcher*> m_sources;
};

}  // namespace velmarch
