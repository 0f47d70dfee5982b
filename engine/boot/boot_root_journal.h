// What a boot preparation did to the root of C:, so that a preparation that
// fails can leave the root as it found it. A file of the same name that was
// there before (the user's, or an earlier preparation's) is not overwritten
// but moved aside under a temporary name, and comes back if the preparation
// fails; only a preparation that succeeds lets it go.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"

namespace velmarch {

class VLBootRootJournal {
public:
    VLBootRootJournal() {}
    // A journal still open at its end puts the root back: nothing written
    // by a preparation that never said it succeeded may stay.
    ~VLBootRootJournal() { Undo(); }

    // Called before the preparation writes path: an earlier file there is
    // moved aside, so path is free for the new one. FALSE (nothing written
    // then) when the earlier file cannot be moved; a folder of that name is
    // left where it is, and the write into it fails.
    BOOL WillWrite(const CString& path);
    // The preparation succeeded: the files moved aside are deleted.
    void Commit();
    // The preparation failed: the files it wrote are deleted and the
    // earlier ones come back, the last write first. FALSE when one of them
    // could not be put back (it is logged).
    BOOL Undo();
    // A file written that must stay even if the preparation fails (the
    // export of a boot store that could not be put back): its earlier file
    // is let go. Nothing when no file is there.
    void Keep(const CString& path);

private:
    VLBootRootJournal(const VLBootRootJournal&) = delete;
    VLBootRootJournal& operator=(const VLBootRootJournal&) = delete;

    struct Change {
        CString path;
        CString aside;  // the earlier file's temporary name; empty when there was none
    };
    std::vector<Change> m_changes;
};

}  // namespace velmarch
