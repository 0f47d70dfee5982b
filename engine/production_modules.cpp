#include "production_modules.h"

#include "backup/vl_backup.h"
#include "boot/vl_reboot.h"
#include "config/vl_config.h"
#include "engine_modules.h"
#include "inspect/system_env_detector.h"

namespace velmarch {

namespace {

class ProductionModules : public VLEngineModules {
public:
    VLEventDispatcher* EnvDetectorEvents() override { return SystemEnvDetector::GetInstance(); }
    BOOL EnvDetectorInit() override { return SystemEnvDetector::GetInstance()->Init(); }
    void EnvDetectorSetCancel(int cancel) override { SystemEnvDetector::GetInstance()->SetCancel(cancel); }
    void EnvDetectorReleaseInstance() override { SystemEnvDetector::ReleaseInstance(); }
    VLEventDispatcher* BackupEvents() override { return VLBackup::GetInstance(); }
    BOOL BackupInit() override { return VLBackup::GetInstance()->Init(); }
    BOOL BackupStartBackupFiles(const CString& folder, const VLFolderKindList& kinds) override {
        return VLBackup::GetInstance()->StartBackupFiles(folder, kinds);
    }
    BOOL BackupStartRecoverFiles(const CString& folder, const VLFolderKindList& kinds) override {
        return VLBackup::GetInstance()->StartRecoverFiles(folder, kinds);
    }
    BOOL ConfigInit() override { return VLConfig::GetInstance()->Init(); }
    void ConfigReleaseInstance() override { VLConfig::ReleaseInstance(); }
    BOOL RebootInit() override { return VLReboot::GetInstance()->Init(); }
    BOOL RebootRun() override { return VLReboot::GetInstance()->Run(); }
    void RebootReleaseInstance() override { VLReboot::ReleaseInstance(); }
};

}  // namespace

void InstallProductionModules() {
    static ProductionModules modules;
    SetEngineModules(&modules);
}

}  // namespace velmarch
