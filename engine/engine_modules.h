// What the engine façade asks of the other engine modules (machine
// inspection, configuration, backup, image downloader, boot preparation) and
// of the UI-state holder, one entry per call it makes.
//
// The façade reaches the modules only through this table, so it can be run
// against test doubles and against whichever modules a build carries. The
// base class is the "none installed" table: every operation reports the
// module as not available (FALSE, with a failure line in the log) and every
// release has nothing to do. A build installs its own table, overriding the
// entries of the modules it has, before the façade is first used.
#pragma once

#include <windows.h>

#include <vector>

#include "config/system_image_info.h"
#include "cstring.h"
#include "download/download_room.h"
#include "inspect/system_env_info.h"

namespace velmarch {

class VLEventDispatcher;
typedef std::vector<SystemImageInfo> SystemImageList;

// Folder kinds of a backup or restore: CSIDL values, in the order given.
typedef std::vector<int> VLFolderKindList;

class VLEngineModules {
public:
    virtual ~VLEngineModules() {}

    // Machine inspection (SystemEnvDetector). The events entry answers the
    // module's dispatcher, or null when the module raises nothing.
    virtual VLEventDispatcher* EnvDetectorEvents() { return nullptr; }
    virtual BOOL EnvDetectorInit() { return NotInstalled("machine inspection"); }
    virtual void EnvDetectorSetCancel(int cancel) {}
    virtual void EnvDetectorReleaseInstance() {}
    // The machine facts; an empty record when the module is not installed.
    virtual const SystemEnvInfo& EnvDetectorEnvInfo();

    // Configuration (VLConfig).
    virtual BOOL ConfigInit() { return NotInstalled("configuration"); }
    // Ends a running configuration download within about a second.
    virtual void ConfigSetCancel(int cancel) {}
    virtual void ConfigReleaseInstance() {}
    // The image catalogue; an empty list when the module is not installed.
    virtual const SystemImageList& ConfigSystemList();

    // Backup and restore (VLBackup).
    virtual VLEventDispatcher* BackupEvents() { return nullptr; }
    virtual BOOL BackupInit() { return NotInstalled("backup"); }
    virtual BOOL BackupStartBackupFiles(const CString& folder, const VLFolderKindList& kinds) {
        return NotInstalled("backup");
    }
    virtual BOOL BackupStartRecoverFiles(const CString& folder, const VLFolderKindList& kinds) {
        return NotInstalled("backup");
    }
    // Ends the run going on at a file boundary; nothing when none runs.
    virtual void BackupStop() {}
    // TRUE once no run is going on, within the time.
    virtual BOOL BackupWaitUntilIdle(DWORD milliseconds) { return TRUE; }

    // The image downloader that the façade owns (VLSystemDownloader).
    virtual VLEventDispatcher* DownloaderEvents() { return nullptr; }
    virtual BOOL DownloaderInit() { return NotInstalled("image downloader"); }
    virtual BOOL DownloaderStartDownload(const SystemImageInfo& image) { return NotInstalled("image downloader"); }
    virtual BOOL DownloaderPause() { return NotInstalled("image downloader"); }
    virtual BOOL DownloaderResume() { return NotInstalled("image downloader"); }
    virtual BOOL DownloaderStop() { return NotInstalled("image downloader"); }
    // The room the last download lacked, when it ended for the lack of it.
    virtual BOOL DownloaderRoomShortage(DownloadRoom& room) { return FALSE; }
    virtual void DownloaderUninit() {}

    // Boot preparation (VLReboot).
    virtual BOOL RebootInit() { return NotInstalled("boot preparation"); }
    virtual BOOL RebootRun() { return NotInstalled("boot preparation"); }
    // TRUE when RebootRun would refuse because the image lies on the
    // partition it would be laid over.
    virtual BOOL RebootImageOnTargetVolume() { return NotInstalled("boot preparation"); }
    virtual void RebootReleaseInstance() {}

    // The interface's state holder (VLUIState), released with the engine.
    virtual void UIStateReleaseInstance() {}

protected:
    static BOOL NotInstalled(const char* module);
};

// The table in force: the "none installed" one until a build installs its own.
VLEngineModules& EngineModules();
// Installs a table (null puts "none installed" back). Not thread-safe: call
// before the engine façade is built and after it has been released.
void SetEngineModules(VLEngineModules* modules);
// FALSE while the "none installed" table is in force.
BOOL EngineModulesInstalled();

}  // namespace velmarch
