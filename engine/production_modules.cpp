#include "production_modules.h"

#include "config/vl_config.h"
#include "engine_modules.h"

namespace velmarch {

namespace {

class ProductionModules : public VLEngineModules {
public:
    BOOL ConfigInit() override { return VLConfig::GetInstance()->Init(); }
    void ConfigReleaseInstance() override { VLConfig::ReleaseInstance(); }
};

}  // namespace

void InstallProductionModules() {
    static ProductionModules modules;
    SetEngineModules(&modules);
}

}  // namespace velmarch
