// Boot preparation on Windows Vista and later: a boot-sector entry in the
// boot configuration store, made with the system's bcdedit. The entry
// becomes the default as the last step; a preparation that fails before
// deletes the entry it made and sets the menu's timeout back to what it
// read, so the store is as it was (a whole import of the exported store
// would also undo what others changed in the meantime). An earlier
// preparation's entry that it deleted is not made again: the failed run
// leaves no entry of this program, and its export of the store stays on C:.
#pragma once

#include <windows.h>

#include "boot/reboot_base.h"
#include "cstring.h"

namespace velmarch {

class VLWin7Reboot : public VLRebootBase {
public:
    VLWin7Reboot() {}

    BOOL PrepareBoot() override;

    // The identifier of the entry the last preparation created (also when
    // it failed later and deleted it again); empty before.
    const CString& GetEntryId() const { return m_entryId; }

private:
    // What this preparation changed in the store, for its undo.
    struct StoreChanges {
        CString createdId;      // the entry it made; empty before /create
        BOOL earlierDeleted;    // an earlier preparation's entry was deleted
        BOOL timeoutSet;        // /timeout was run
        CString timeoutBefore;  // as the listing showed it; empty when unread
        StoreChanges() : earlierDeleted(FALSE), timeoutSet(FALSE) {}
    };

    BOOL _Prepare(VLBootRootJournal& files);
    BOOL _ExportStore(VLBootRootJournal& files);
    BOOL _DeleteEarlierEntry();
    BOOL _CreateEntry();
    // Puts back what m_changes records; FALSE when something stays changed.
    BOOL _UndoStoreChanges();
    // Runs bcdedit with the arguments; TRUE when it started, ended with
    // exit code 0 and printed something.
    BOOL _RunBcdedit(const CString& arguments, CString& output);
    BOOL _RunBcdedit(const CString& arguments);

    CString m_entryId;
    StoreChanges m_changes;
};

}  // namespace velmarch
