/*
 * Starts the record with blank hardware rows, an unknown version and cleared flags.
 */
#include "inspect/system_env_info.h"

namespace velmarch {

SystemEnvInfo::SystemEnvInfo()
    : cpu(), memory(), networkCard(), osVersion(0), isNative64(FALSE), isWow64(FALSE), isMbr(FALSE),
      diskStyleRead(FALSE), networkOk(FALSE) {}

}  // namespace velmarch
