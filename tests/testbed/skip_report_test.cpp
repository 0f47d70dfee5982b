// Runs as registered by skip_report_test.py, asked to skip: a skip must
// read as skipped in CTest's summary, not as passed.
#include <gtest/gtest.h>

#include <stdlib.h>

TEST(TestReport, SkipsWhenAsked) {
    if (getenv("BRENVOX_SKIP_PROBE")) GTEST_SKIP() << "asked to skip";
}
