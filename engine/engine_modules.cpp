/*
 * Keeps one pointer to the module table in force, which starts at the default table and is never
 * null.
 */
#include "engine_modules.h"

#include "system/async_log.h"

namespace velmarch {

namespace {

VLEngineModules g_noModules;
VLEngineModules* g_modules = &g_noModules;

}  // namespace

BOOL VLEngineModules::NotInstalled(const char* module) {
    g_log.PrintA("<failed> %s is not installed in this build", module);
    // Set after logging, so the log call cannot replace it.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

const SystemEnvInfo& VLEngineModules::EnvDetectorEnvInfo() {
    // Static, so the returned reference outlives the call.
    static const SystemEnvInfo kNone;
    return kNone;
}

const SystemImageList& VLEngineModules::ConfigSystemList() {
    static const SystemImageList kNone;
    return kNone;
}

VLEngineModules& EngineModules() { return *g_modules; }

void SetEngineModules(VLEngineModules* modules) { g_modules = modules ? modules : &g_noModules; }

// Compares addresses: a table overriding nothing still counts as installed.
BOOL EngineModulesInstalled() { return g_modules != &g_noModules; }

}  // namespace velmarch
