#include "production_modules.h"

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
    BOOL ConfigInit() override { return VLConfig::GetInstance()->Init(); }
    void ConfigReleaseInstance() override { VLConfig::ReleaseInstance(); }
};

}  // namespace

void InstallProductionModules() {
    static ProductionModules modules;
    SetEngineModules(&modules);
}

}  // namespace velmarch
