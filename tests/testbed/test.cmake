# The window check needs the session's display.
set(TEST_DISPLAY ON)

# What tools/wine-run.sh starts again and what it reports as it ended, with
# a program that ends at once (programs/).
add_executable(wine_run_probe ${CMAKE_CURRENT_LIST_DIR}/programs/exit_with.c)
add_test(NAME testbed.p64.WineRun.OnlyWinesOwnStartFailureIsRetried
         COMMAND bash ${dir}/wine_run_test.sh $<TARGET_FILE:wine_run_probe>)
set_tests_properties(testbed.p64.WineRun.OnlyWinesOwnStartFailureIsRetried PROPERTIES
  ENVIRONMENT "BRENVOX_TESTBED=${BRENVOX_TESTBED};BRENVOX_PREFIX_NAME=p64;BRENVOX_IN_CTEST=1" LABELS "testbed;p64"
  TIMEOUT 120)

# A GTEST_SKIP reads as skipped in CTest's summary (skip_report_test.py runs
# TestReport.SkipsWhenAsked as registered).
add_test(NAME testbed.p64.TestReport.SkipReadsAsSkipped COMMAND python3 ${dir}/skip_report_test.py)
set_tests_properties(testbed.p64.TestReport.SkipReadsAsSkipped PROPERTIES
  ENVIRONMENT "BRENVOX_TESTBED=${BRENVOX_TESTBED};BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_IN_CTEST=1"
  LABELS "testbed;p64" TIMEOUT 120)
