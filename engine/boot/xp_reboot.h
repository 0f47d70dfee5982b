// Boot preparation on Windows XP and the other systems started by NTLDR:
// an entry in boot.ini that starts the boot loader.
#pragma once

#include <windows.h>

#include "boot/reboot_base.h"
#include "cstring.h"

namespace velmarch {

class VLXpReboot : public VLRebootBase {
public:
    VLXpReboot() {}

    BOOL PrepareBoot() override;

    // The first "X:\boot.ini" that exists, from C: on; empty when none.
    static CString FindBootIni();

private:
    BOOL _EditBootIni(const CString& bootIni);
};

}  // namespace velmarch
