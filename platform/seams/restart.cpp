/*
 * Sends restart requests through a replaceable function pointer; the default needs the process's
 * shutdown privilege already enabled.
 */
#include "restart.h"

namespace {

BOOL RealRestart(UINT flags) { return ExitWindowsEx(flags, 0); }

RestartFunction g_restart = &RealRestart;

}  // namespace

BOOL RequestSystemRestart(UINT flags) { return g_restart(flags); }
void SetRestartFunction(RestartFunction function) { g_restart = function ? function : &RealRestart; }
