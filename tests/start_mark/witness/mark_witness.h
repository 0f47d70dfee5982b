// A witness of the start mark: a global whose constructor runs at the
// default priority, where the product's own globals run, and looks whether
// the mark tools/wine-run.sh asked for is already there.
#pragma once

#include <windows.h>

namespace startmark {

struct MarkSeen {
    bool named;   // BRENVOX_START_MARK was set
    bool exists;  // its file existed when the witness was built
};

// The witness in a library linked after the test program's objects, as
// the product's libraries are.
MarkSeen SeenByLibraryGlobal();

// What a constructor sees now.
MarkSeen LookForMark();

}  // namespace startmark
