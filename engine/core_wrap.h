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
#include "system/sync_lock.h"

namespace velmarch {

class VLCoreWrap : public VLEventListener {
public:
    static VLCoreWrap* GetInstance();
    // Shuts the engine down and destroys the façade; nothing when there is none.
    static void ReleaseInstance();

    // Starts one run of the engine thread. FALSE while an earlier run or a
    // boot preparation is still going (no run is started) or when the
    // thread cannot start.
    // Each run ends with EVT_INIT_RESULT carrying its CoreInitCode.
    BOOL Init();
    // Set before Init: the run repeats inspection and configuration, and
    // the other modules' initialisation only when it failed before or was
    // made while there was no data drive.
    void SetRedetect(int flag);

    // FALSE (nothing started) until the image downloader is initialised.
    BOOL StartDownload(const SystemImageInfo& image);
    BOOL PauseDownload();
    BOOL ResumeDownload();
    BOOL StopDownload();
    // The room the last download lacked, when it ended for the lack of it
    // (EVT_DOWNLOAD_FAILED then follows the figures); FALSE otherwise.
    BOOL GetDownloadRoomShortage(DownloadRoom& room);
    // TRUE once the image downloader has been initialised; nothing may
    // start a download before.
    BOOL IsDownloaderReady() const { return m_downloaderReady != 0; }

    // The backup module is initialised before each start (every run closes
    // its exit event); FALSE when that fails.
    BOOL StartBackupFiles(const CString& folder, const VLFolderKindList& kinds);
    BOOL StartRecoverFiles(const CString& folder, const VLFolderKindList& kinds);
    // Ends the backup or restore going on: the file being copied keeps what
    // it had, no further file is started, and the run's end event follows.
    void StopBackupFiles();
    // TRUE once no backup or restore runs, within the time.
    BOOL WaitForBackupIdle(DWORD milliseconds);

    // The boot preparation on a worker of its own: some bcdedit runs,
    // each bounded, and their undo on failure, which the interface thread
    // must never wait for. Its end comes as EVT_BOOT_PREPARED through the
    // hub. FALSE, with nothing started and no event to come, while an
    // engine run is going on (a re-detect rewrites the released boot files
    // and the machine facts it reads: start it after EVT_INIT_RESULT, as
    // every window does) or a preparation runs.
    BOOL StartRebootPreparation();
    // A preparation started and its worker has not ended.
    BOOL IsRebootPreparationRunning() const { return m_bootThread.IsRunning(); }
    // TRUE once no preparation runs, within the time. Whatever ends the
    // process waits for it: never half a preparation.
    BOOL WaitForRebootPreparation(DWORD milliseconds) const { return m_bootThread.IsFinished(milliseconds); }

    // The boot preparation on the calling thread: what the worker runs.
    // FALSE, with nothing done, while an engine run is going on.
    BOOL PrepareReboot();
    // TRUE when the image the preparation would take lies on the partition
    // it would be laid over (the preparation refuses it); FALSE otherwise,
    // and while an engine run is going on.
    BOOL IsImageOnTargetVolume();

    // The image catalogue and the machine facts as the last finished engine
    // run left them: values the caller owns (empty before the first
    // EVT_INIT_RESULT). They are taken on the engine thread just before it
    // posts EVT_INIT_RESULT, so a re-detect that rebuilds the modules'
    // lists never changes a copy a window holds, and a window reads the
    // new ones when the next EVT_INIT_RESULT arrives. Keep the copy, not a
    // reference into a temporary.
    SystemImageList GetSystemList() const;
    SystemEnvInfo GetEnvInfo() const;
    // TRUE while an engine run (the first one or a re-detect) is going on.
    BOOL IsEngineRunning() const { return m_thread.IsRunning(); }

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
    DWORD _PrepareRebootWork(DWORD argument);
    int _InitEnvAndConfig();
    int _InitModules();
    void _ListenTo(VLEventDispatcher* source);
    void _StopListening();
    void _PostEngineEvent(int eventId, const void* data, int size);

    // Taken from the modules at the end of every engine run, on the engine
    // thread; read on the interface thread. Guarded by m_snapshotLock.
    void _TakeSnapshot();
    mutable CSyncLock m_snapshotLock;
    SystemImageList m_systemList;
    SystemEnvInfo m_envInfo;

    CMemberThread<VLCoreWrap> m_thread;
    // Started and waited for on the interface thread only.
    CMemberThread<VLCoreWrap> m_bootThread;
    volatile LONG m_redetect;
    volatile LONG m_downloaderReady;
    // The module step's code of the last run that made that step, carried
    // by the re-detect runs, which repeat it only after a failure.
    volatile LONG m_moduleCode;
    // That step ran while no data drive was registered: the folders the
    // modules set up from (the download engine's) were not there yet.
    volatile LONG m_modulesWithoutFolders;
    // Written by the engine thread; read only after it has ended.
    std::vector<VLEventDispatcher*> m_sources;
};

}  // namespace velmarch
