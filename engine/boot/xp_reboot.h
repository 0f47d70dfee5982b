// Boot preparation on Windows XP and the other systems started by NTLDR:
// an entry in boot.ini that starts the boot loader. boot.ini is rewritten
// as the last step, once the files the entry boots are on C: and the
// imaging command is read back: the entry and its default come in one
// replacement of the file, so there is no moment when the loader is the
// default without its command.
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
    BOOL _Prepare(VLBootRootJournal& files);
    // FALSE with boot.ini as it was read (bytes and attributes).
    BOOL _EditBootIni(VLBootRootJournal& files, const CString& bootIni);
};

}  // namespace velmarch
