#include "core_wrap.h"

#include "path_provider.h"
#include "system/async_log.h"

namespace velmarch {

namespace {

VLCoreWrap* g_coreWrap = nullptr;

}  // namespace

VLCoreWrap* VLCoreWrap::GetInstance() {
    if (!g_coreWrap) g_coreWrap = new VLCoreWrap();
    return g_coreWrap;
}

void VLCoreWrap::ReleaseInstance() {
    if (!g_coreWrap) return;
    g_coreWrap->Uninit();
    delete g_coreWrap;
    g_coreWrap = nullptr;
}

VLCoreWrap::VLCoreWrap()
    : m_thread(this, &VLCoreWrap::_ThreadRealWork),
      m_bootThread(this, &VLCoreWrap::_PrepareRebootWork),
      m_redetect(0),
      m_downloaderReady(0),
      m_moduleCode(CORE_INIT_OK),
      m_modulesWithoutFolders(0) {}

VLCoreWrap::~VLCoreWrap() {
    Uninit();
    m_thread.Stop();
}

BOOL VLCoreWrap::Init() {
    static const char kName[] = "velmarch::VLCoreWrap::Init";
    g_log.PrintA("[---begin %s---]", kName);
    // The run rewrites the released boot files the preparation reads.
    if (m_bootThread.IsRunning()) {
        g_log.PrintA("<failed> engine run refused while the boot preparation runs");
        return FALSE;
    }
    if (!m_thread.Start(&VLCoreWrap::_ThreadRealWork, 0)) {
        g_log.PrintA("<failed> Create Thread Failed, GetLastError = %d", GetLastError());
        return FALSE;
    }
    g_log.PrintA("[---end---] %s", kName);
    return TRUE;
}

void VLCoreWrap::SetRedetect(int flag) { InterlockedExchange(&m_redetect, flag); }

BOOL VLCoreWrap::WaitForEngineThread(DWORD milliseconds) const { return m_thread.IsFinished(milliseconds); }

DWORD VLCoreWrap::_ThreadRealWork(DWORD) {
    static const char kName[] = "velmarch::VLCoreWrap::_ThreadRealWork";
    g_log.PrintA("[---begin %s---]", kName);
    VLEngineModules& modules = EngineModules();

    int code = CORE_INIT_OK;
    if (m_redetect) {
        code = _InitEnvAndConfig();
        // A module whose initialisation failed is tried again: the user's
        // re-detect is the way out the check step offers for it. So are the
        // modules set up before the data drive came, which set up what
        // needs its folders now. Every module's initialisation is safe to
        // repeat (it keeps what an earlier one made), so those that
        // succeeded before only answer again.
        const BOOL foldersCame = m_modulesWithoutFolders && VLPathProvider::GetInstance()->HasDataDrive();
        if (m_moduleCode != CORE_INIT_OK || foldersCame) InterlockedExchange(&m_moduleCode, _InitModules());
        if (code == CORE_INIT_OK) code = m_moduleCode;
    } else {
        InterlockedExchange(&m_redetect, 0);
        _ListenTo(modules.EnvDetectorEvents());
        _ListenTo(modules.DownloaderEvents());
        _ListenTo(modules.BackupEvents());
        code = _InitEnvAndConfig();
        // The other modules are initialised whatever inspection and
        // configuration gave.
        InterlockedExchange(&m_moduleCode, _InitModules());
        if (code == CORE_INIT_OK) code = m_moduleCode;
    }
    // The windows read the run's catalogue and facts from here on.
    _TakeSnapshot();
    // Posted once every module of the run is ready, so that a window acting
    // on it finds the downloader initialised, and so that a module failure
    // reaches the windows rather than reading as success.
    _PostEngineEvent(EVT_INIT_RESULT, &code, sizeof(code));

    g_log.PrintA("[---end %s---]", kName);
    return code == CORE_INIT_OK ? 1 : 0;
}

int VLCoreWrap::_InitEnvAndConfig() {
    VLEngineModules& modules = EngineModules();
    if (!modules.EnvDetectorInit()) {
        g_log.PrintA("<failed> SystemEnvDetect init failed");
        return CORE_INIT_ENV_FAILED;
    }
    // The configuration lives in the working folder, which exists only with
    // a data drive. One that was not there at the start may be now (a
    // partition added or mounted since): the drives are looked at again.
    if (!VLPathProvider::GetInstance()->EnsureDataDrive()) {
        g_log.PrintA("<failed> no data drive, configuration not read");
        return CORE_INIT_NO_DATA_DRIVE;
    }
    if (!modules.ConfigInit()) {
        g_log.PrintA("<failed> VLConfig init failed");
        return CORE_INIT_CONFIG_FAILED;
    }
    return CORE_INIT_OK;
}

int VLCoreWrap::_InitModules() {
    VLEngineModules& modules = EngineModules();
    InterlockedExchange(&m_modulesWithoutFolders, VLPathProvider::GetInstance()->HasDataDrive() ? 0 : 1);
    if (!modules.BackupInit()) {
        g_log.PrintA("<failed> VLBackup init failed");
        return CORE_INIT_BACKUP_FAILED;
    }
    if (!modules.DownloaderInit()) {
        g_log.PrintA("<failed> systemDownloader init failed");
        return CORE_INIT_DOWNLOADER_FAILED;
    }
    InterlockedExchange(&m_downloaderReady, 1);
    if (!modules.RebootInit()) {
        g_log.PrintA("<failed> VLReboot init failed");
        return CORE_INIT_REBOOT_FAILED;
    }
    return CORE_INIT_OK;
}

void VLCoreWrap::_ListenTo(VLEventDispatcher* source) {
    if (!source) return;
    source->AddListener(this);
    m_sources.push_back(source);
}

void VLCoreWrap::_StopListening() {
    for (size_t i = 0; i < m_sources.size(); ++i) m_sources[i]->RemoveListener(this);
    m_sources.clear();
}

void VLCoreWrap::Uninit() {
    VLEngineModules& modules = EngineModules();
    // A preparation is never cut off: it ends, prepared or put back, within
    // the bounds of its commands.
    if (m_bootThread.Handle()) {
        m_bootThread.IsFinished(INFINITE);
        m_bootThread.Stop();
    }
    if (m_thread.IsRunning()) {
        // Nothing the engine thread uses may be released under it: cancel the
        // inspection's network probe and the configuration download (each
        // answers within about a second), then wait for the thread,
        // terminating it only when it does not end in time.
        modules.EnvDetectorSetCancel(1);
        modules.ConfigSetCancel(1);
        m_thread.Stop();
    }
    // The backup module outlives the façade and its worker may still run.
    _StopListening();
    InterlockedExchange(&m_downloaderReady, 0);

    modules.ConfigReleaseInstance();
    modules.RebootReleaseInstance();
    modules.EnvDetectorReleaseInstance();
    modules.DownloaderUninit();
    modules.RebootReleaseInstance();
    modules.UIStateReleaseInstance();
    VLPathProvider::ReleaseInstance();
}

BOOL VLCoreWrap::StartDownload(const SystemImageInfo& image) {
    if (!IsDownloaderReady()) {
        g_log.PrintA("<failed> the image downloader is not initialised yet");
        return FALSE;
    }
    return EngineModules().DownloaderStartDownload(image);
}

BOOL VLCoreWrap::PauseDownload() { return EngineModules().DownloaderPause(); }

BOOL VLCoreWrap::ResumeDownload() { return EngineModules().DownloaderResume(); }

BOOL VLCoreWrap::StopDownload() { return EngineModules().DownloaderStop(); }

BOOL VLCoreWrap::GetDownloadRoomShortage(DownloadRoom& room) { return EngineModules().DownloaderRoomShortage(room); }

BOOL VLCoreWrap::StartBackupFiles(const CString& folder, const VLFolderKindList& kinds) {
    VLEngineModules& modules = EngineModules();
    if (!modules.BackupInit()) return FALSE;
    return modules.BackupStartBackupFiles(folder, kinds);
}

BOOL VLCoreWrap::StartRecoverFiles(const CString& folder, const VLFolderKindList& kinds) {
    VLEngineModules& modules = EngineModules();
    if (!modules.BackupInit()) return FALSE;
    return modules.BackupStartRecoverFiles(folder, kinds);
}

void VLCoreWrap::StopBackupFiles() { EngineModules().BackupStop(); }

BOOL VLCoreWrap::WaitForBackupIdle(DWORD milliseconds) { return EngineModules().BackupWaitUntilIdle(milliseconds); }

BOOL VLCoreWrap::PrepareReboot() {
    // The preparation reads the released boot files, the image path and the
    // volumes; an engine run may be rewriting them right now.
    if (m_thread.IsRunning()) {
        g_log.PrintA("<failed> boot preparation refused while the engine thread runs");
        return FALSE;
    }
    return EngineModules().RebootRun();
}

BOOL VLCoreWrap::StartRebootPreparation() {
    if (m_thread.IsRunning()) {
        g_log.PrintA("<failed> boot preparation refused while the engine thread runs");
        return FALSE;
    }
    if (m_bootThread.IsRunning()) {
        g_log.PrintA("<failed> boot preparation already running");
        return FALSE;
    }
    if (!m_bootThread.Start(&VLCoreWrap::_PrepareRebootWork, 0)) {
        g_log.PrintA("<failed> Create Thread Failed, GetLastError = %d", GetLastError());
        return FALSE;
    }
    return TRUE;
}

DWORD VLCoreWrap::_PrepareRebootWork(DWORD) {
    // The imaging would overwrite the image it reads, and the user's backup
    // beside it: refused before anything is written.
    int result = BOOT_PREPARATION_FAILED;
    if (IsImageOnTargetVolume())
        result = BOOT_IMAGE_ON_TARGET_VOLUME;
    else if (PrepareReboot())
        result = BOOT_PREPARED;
    _PostEngineEvent(EVT_BOOT_PREPARED, &result, sizeof(result));
    return result == BOOT_PREPARED ? 1 : 0;
}

BOOL VLCoreWrap::IsImageOnTargetVolume() {
    if (m_thread.IsRunning()) return FALSE;
    return EngineModules().RebootImageOnTargetVolume();
}

void VLCoreWrap::_TakeSnapshot() {
    VLEngineModules& modules = EngineModules();
    SystemImageList images = modules.ConfigSystemList();
    SystemEnvInfo facts = modules.EnvDetectorEnvInfo();
    CSyncLockGuard guard(&m_snapshotLock);
    m_systemList.swap(images);
    m_envInfo = facts;
}

SystemImageList VLCoreWrap::GetSystemList() const {
    CSyncLockGuard guard(&m_snapshotLock);
    return m_systemList;
}

SystemEnvInfo VLCoreWrap::GetEnvInfo() const {
    CSyncLockGuard guard(&m_snapshotLock);
    return m_envInfo;
}

int VLCoreWrap::OnEvent(int eventId, const void* data, int size) {
    _PostEngineEvent(eventId, data, size);
    return 1;
}

void VLCoreWrap::_PostEngineEvent(int eventId, const void* data, int size) {
    EngineEventHub::GetInstance()->PostEvent(eventId, data, size);
}

}  // namespace velmarch
