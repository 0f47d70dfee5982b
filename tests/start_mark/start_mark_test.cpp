// Every test program leaves tools/wine-run.sh's start mark before any other
// constructor runs. A crash in a global's constructor that ran first would
// leave no mark, and wine-run would take the crash for a Wine start that
// failed and start the program again, where it could pass.
#include <gtest/gtest.h>

#include "mark_witness.h"

namespace {

struct OwnWitness {
    OwnWitness() : seen(startmark::LookForMark()) {}
    startmark::MarkSeen seen;
} g_ownWitness;

TEST(StartMark, IsWrittenBeforeEveryGlobalOfTheDefaultPriority) {
    const struct {
        const char* where;
        startmark::MarkSeen seen;
    } cases[] = {
        {"a global of the test program's own objects", g_ownWitness.seen},
        {"a global of a library linked after them, as the product's are", startmark::SeenByLibraryGlobal()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(c.seen.named) << "run through tools/wine-run.sh, which names the mark (BRENVOX_START_MARK)";
        EXPECT_TRUE(c.seen.exists) << "the global was built before the start mark was written";
    }
}

}  // namespace
