// The module table of the real program: each entry calls the engine module
// this build carries; modules not yet in the build keep the "not installed"
// answers of the base table.
#pragma once

namespace velmarch {

// Installs the table; called once by the process entry before the façade
// is first used.
void InstallProductionModules();

}  // namespace velmarch
