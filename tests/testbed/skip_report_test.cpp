// Runs as registered by skip_report_test.py: a skip must read as skipped in
// CTest's summary, not as passed, and a program that printed the skip but
// then ended with a failure status must read as failed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace {

// A status of its own after everything GoogleTest printed, as a crash in a
// static destructor would give.
void EndWithAFailure() { _exit(3); }

}  // namespace

TEST(TestReport, SkipsWhenAsked) {
    const char* asked = getenv("BRENVOX_SKIP_PROBE");
    if (!asked) return;
    if (!strcmp(asked, "then-fail")) atexit(&EndWithAFailure);
    GTEST_SKIP() << "asked to skip";
}
