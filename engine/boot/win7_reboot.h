// Boot preparation on Windows Vista and later: a boot-sector entry in the
// boot configuration store, made with the system's bcdedit.
#pragma once

#include <windows.h>

#include "boot/reboot_base.h"
#include "cstring.h"

namespace velmarch {

class VLWin7Reboot : public VLRebootBase {
public:
    VLWin7Reboot() {}

    BOOL PrepareBoot() override;

    // The identifier of the entry the last preparation created; empty before.
    const CString& GetEntryId() const { return m_entryId; }

private:
    BOOL _ExportStore();
    BOOL _DeleteEarlierEntry();
    BOOL _CreateEntry();
    // Runs bcdedit with the arguments; TRUE when it started, ended with
    // exit code 0 and printed something.
    BOOL _RunBcdedit(const CString& arguments, CString& output);
    BOOL _RunBcdedit(const CString& arguments);

    CString m_entryId;
};

}  // namespace velmarch
