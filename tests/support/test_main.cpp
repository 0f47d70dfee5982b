// The entry of every test program. CTest registers one case a test (a
// --gtest_filter naming it), so the exit status carries what CTest must
// know beyond pass and fail:
//   - a filter that selects no case (a case compiled out under #if, or a
//     misspelt name) fails: a test that ran nothing proves nothing;
//   - a run whose cases were all skipped ends with kSkippedStatus, which
//     CTest reads as skipped (SKIP_RETURN_CODE); any other end, even after
//     GoogleTest printed its skip text, keeps its own status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// tests/CMakeLists.txt gives CTest the skip status.
const int kSkippedStatus = 77;
const int kNoCaseStatus = 4;

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status != 0 || testing::GTEST_FLAG(list_tests)) return status;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (run.test_to_run_count() == 0) {
        fprintf(stderr, "test_main: the filter '%s' selected no test case of this program (compiled out, or "
                        "named differently than registered)\n",
                testing::GTEST_FLAG(filter).c_str());
        fflush(stderr);
        return kNoCaseStatus;
    }
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0) return kSkippedStatus;
    return 0;
}
