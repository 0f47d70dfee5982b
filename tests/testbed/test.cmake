# The window check needs the session's display.
set(TEST_DISPLAY ON)

# What tools/wine-run.sh starts again and what it reports as it ended, with
# a program that ends at once (programs/).
add_executable(wine_run_probe ${CMAKE_CURRENT_LIST_DIR}/programs/exit_with.c)
# And one that Wine's loader refuses: it needs a library no folder has.
set(absent_library ${CMAKE_CURRENT_BINARY_DIR}/libbrenvox_absent.a)
add_custom_command(OUTPUT ${absent_library}
  COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_CURRENT_LIST_DIR}/programs/absent_library.def -l ${absent_library}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/absent_library.def VERBATIM)
add_custom_target(brenvox_absent_import DEPENDS ${absent_library})
add_executable(wine_run_refused ${CMAKE_CURRENT_LIST_DIR}/programs/needs_absent_library.c)
add_dependencies(wine_run_refused brenvox_absent_import)
target_link_libraries(wine_run_refused PRIVATE ${absent_library})
add_test(NAME testbed.p64.WineRun.OnlyWinesOwnStartFailureIsRetried
         COMMAND ${BRENVOX_BED_TEST} bash ${dir}/wine_run_test.sh $<TARGET_FILE:wine_run_probe>
                 $<TARGET_FILE:wine_run_refused>)
set_tests_properties(testbed.p64.WineRun.OnlyWinesOwnStartFailureIsRetried PROPERTIES
  ENVIRONMENT "BRENVOX_PREFIX_NAME=p64" LABELS "testbed;p64" TIMEOUT 120)

# A GTEST_SKIP reads as skipped in CTest's summary (skip_report_test.py runs
# TestReport.SkipsWhenAsked as registered).
add_test(NAME testbed.p64.TestReport.SkipReadsAsSkipped COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/skip_report_test.py)
set_tests_properties(testbed.p64.TestReport.SkipReadsAsSkipped PROPERTIES
  ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR}" LABELS "testbed;p64" TIMEOUT 120)

# Every test of the tree, as CTest has it, runs through the bed's own
# start and end, in a bed, knowing it runs under CTest.
add_test(NAME testbed.p64.Registration.EveryTestRunsInABed
         COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/registration_test.py)
set_tests_properties(testbed.p64.Registration.EveryTestRunsInABed PROPERTIES
  ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_SOURCE=${PROJECT_SOURCE_DIR}" LABELS "testbed;p64"
  TIMEOUT 120)

# What a test leaves in its bed never reaches the next test: a run of
# CTest inside this test's bed, one bed only, where a test runs out of time
# with a child process holding a name, one passes but leaves a child and a
# file behind, and the tests after each find nothing of them (programs/
# linger.c).
add_executable(bed_linger ${CMAKE_CURRENT_LIST_DIR}/programs/linger.c)

# The watch over a bed's registry that tools/bed-test.sh asks after every
# test (tools/test.sh puts it in the test bed; session_start_wine runs it).
add_executable(bed_regwatch ${CMAKE_CURRENT_LIST_DIR}/programs/regwatch.c)
target_link_libraries(bed_regwatch PRIVATE ws2_32)
add_test(NAME testbed.p64.FreshBed.NothingOfATestReachesTheNext
         COMMAND ${BRENVOX_BED_TEST} bash ${dir}/fresh_bed_test.sh $<TARGET_FILE:bed_linger>)
set_tests_properties(testbed.p64.FreshBed.NothingOfATestReachesTheNext PROPERTIES
  LABELS "testbed;p64" TIMEOUT 900)

# The session's own checks: a bed whose boot failed, a display number read
# before Xvfb ended its line, a bed left in the environment, a second run
# in the same build folder, a bed's small drive (session_test.sh).
add_test(NAME testbed.p64.Session.SetUpFailsLoudly
         COMMAND ${BRENVOX_BED_TEST} bash ${dir}/session_test.sh $<TARGET_FILE:wine_run_probe>)
set_tests_properties(testbed.p64.Session.SetUpFailsLoudly PROPERTIES
  ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR}" LABELS "testbed;p64" TIMEOUT 180)

# The one test server of a run takes a burst of connections, every bed's,
# without making one wait for its retry (server_queue_test.py).
add_test(NAME testbed.p64.TestServer.ABurstOfConnectionsIsTakenAtOnce
         COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/server_queue_test.py)
set_tests_properties(testbed.p64.TestServer.ABurstOfConnectionsIsTakenAtOnce PROPERTIES
  LABELS "testbed;p64" TIMEOUT 60)

# nginx of the test services never takes a port another server has bound,
# and the port named for it answers with the start's token
# (services_port_test.sh: a stand-in for nginx lets a foreign server bind
# the port first).
add_test(NAME testbed.p64.Services.NginxNeverTakesAnotherServersPort
         COMMAND ${BRENVOX_BED_TEST} bash ${dir}/services_port_test.sh)
set_tests_properties(testbed.p64.Services.NginxNeverTakesAnotherServersPort PROPERTIES
  LABELS "testbed;p64" TIMEOUT 300)
