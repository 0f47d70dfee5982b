/*
 * Binds the engine's façade interface to the concrete modules: a call made through VLEngineModules
 * goes straight to the matching object, and its answer comes back unchanged.
 * InstallProductionModules hands the one table object to SetEngineModules and has to run before
 * the façade makes its first call. The image downloader differs from the other modules: it is
 * created and kept here, and it passes its duration to the statistics through a callback.
 */
#include "production_modules.h"

#include "backup/vl_backup.h"
#include "boot/vl_reboot.h"
#include "config/vl_config.h"
#include "download/vl_system_downloader.h"
#include "engine_modules.h"
#include "inspect/system_env_detector.h"
#include "report/vl_report.h"

namespace velmarch {

namespace {

// The statistics keep how long the last image download took.
void RecordDownloadDuration(LONGLONG seconds) {
    // The number replaces the empty default of this field, so a later download overwrites an
    // earlier one. Only a value set before the run's report is taken goes out with it.
    VLReport::GetInstance()->SetFieldNumber(L"vrkm_sysDownload", L"time", seconds);
}

// The façade's image downloader: built on first use and kept for the rest
// of the process (the façade's shutdown only uninitialises it), so that no
// static destructor runs it down after the threads are gone.
VLSystemDownloader* ImageDownloader() {
    // The recorder is installed inside the initialiser, so no caller can get a downloader that
    // lacks it, even when two threads ask first at the same time.
    static VLSystemDownloader* downloader = [] {
        VLSystemDownloader* made = new VLSystemDownloader();
        made->SetDurationRecorder(RecordDownloadDuration);
        return made;
    }();
    return downloader;
}

// The table holds no module pointers: each entry asks for its instance anew, so nothing here goes
// stale after one of the release entries has run.
class ProductionModules : public VLEngineModules {
public:
    VLEventDispatcher* EnvDetectorEvents() override { return SystemEnvDetector::GetInstance(); }
    BOOL EnvDetectorInit() override { return SystemEnvDetector::GetInstance()->Init(); }
    void EnvDetectorSetCancel(int cancel) override { SystemEnvDetector::GetInstance()->SetCancel(cancel); }
    void EnvDetectorReleaseInstance() override { SystemEnvDetector::ReleaseInstance(); }
    // The reference is passed on without a copy, so its lifetime is the detector's business, not
    // this table's.
    const SystemEnvInfo& EnvDetectorEnvInfo() override { return SystemEnvDetector::GetInstance()->GetEnvInfo(); }
    VLEventDispatcher* BackupEvents() override { return VLBackup::GetInstance(); }
    BOOL BackupInit() override { return VLBackup::GetInstance()->Init(); }
    BOOL BackupStartBackupFiles(const CString& folder, const VLFolderKindList& kinds) override {
        return VLBackup::GetInstance()->StartBackupFiles(folder, kinds);
    }
    BOOL BackupStartRecoverFiles(const CString& folder, const VLFolderKindList& kinds) override {
        return VLBackup::GetInstance()->StartRecoverFiles(folder, kinds);
    }
    void BackupStop() override { VLBackup::GetInstance()->StopFiles(); }
    BOOL BackupWaitUntilIdle(DWORD milliseconds) override { return VLBackup::GetInstance()->WaitUntilIdle(milliseconds); }
    BOOL ConfigInit() override { return VLConfig::GetInstance()->Init(); }
    void ConfigSetCancel(int cancel) override { VLConfig::GetInstance()->SetCancel(cancel); }
    void ConfigReleaseInstance() override { VLConfig::ReleaseInstance(); }
    const SystemImageList& ConfigSystemList() override { return VLConfig::GetInstance()->GetSystemList(); }
    VLEventDispatcher* DownloaderEvents() override { return ImageDownloader(); }
    BOOL DownloaderInit() override { return ImageDownloader()->Init(); }
    BOOL DownloaderStartDownload(const SystemImageInfo& image) override { return ImageDownloader()->Start(image); }
    BOOL DownloaderPause() override { return ImageDownloader()->Pause(); }
    BOOL DownloaderResume() override { return ImageDownloader()->Resume(); }
    BOOL DownloaderStop() override { return ImageDownloader()->Stop(); }
    BOOL DownloaderRoomShortage(DownloadRoom& room) override { return ImageDownloader()->LastRoomShortage(room); }
    // The object survives this call with its recorder still set, so a later DownloaderInit works
    // on the same downloader. Called before any other downloader entry, it builds the object
    // first.
    void DownloaderUninit() override { ImageDownloader()->Uninit(); }
    BOOL RebootInit() override { return VLReboot::GetInstance()->Init(); }
    BOOL RebootRun() override { return VLReboot::GetInstance()->Run(); }
    BOOL RebootImageOnTargetVolume() override { return VLReboot::GetInstance()->ImageOnTargetVolume(); }
    void RebootReleaseInstance() override { VLReboot::ReleaseInstance(); }
};

}  // namespace

// The table is a function static because SetEngineModules receives its address, which has to stay
// valid after this function returns. A second call passes the same object again.
void InstallProductionModules() {
    static ProductionModules modules;
    SetEngineModules(&modules);
}

}  // namespace velmarch
