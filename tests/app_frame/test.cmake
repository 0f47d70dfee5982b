# Real windows under Xvfb, driven by the test agent (tests/support/ui_agent.h);
# the engine behind them is the façade over module doubles (tests/engine_spine)
# and the statistics go to the project's test server (tests/http peers). The
# second-copy tests run this tree's brenvox.exe twice; the forged-message
# tests run it, or the main window, against the tests' forger. The icon
# comes with the application resources.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_LIBS brenvox_uiagent brenvox_app_res ws2_32 advapi32)
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../engine_spine/module_doubles.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
set(TEST_DEPENDS brenvox app_frame_forger)
# The countdown run out on its own timer and the real clock.
set(TEST_LONG_CASES MainWindowTest.PostedTicksLeaveTheSecondAndTheRealTimerRestartsAtZero)

# Another program on the desktop, for the forged-message tests: it finds a
# process's windows and sends them messages with pointers of its choosing.
add_executable(app_frame_forger ${dir}/forger/forger.cpp)
target_include_directories(app_frame_forger PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/engine
                           ${PROJECT_SOURCE_DIR}/ui/app ${PROJECT_SOURCE_DIR}/platform/atl
                           ${PROJECT_SOURCE_DIR}/tests/support)
target_link_options(app_frame_forger PRIVATE -municode)

# The same program driven through X (xdotool), a test of its own.
add_test(NAME app_frame.p64.WholeStack.RealClicksThroughX
         COMMAND ${BRENVOX_BED_TEST} bash ${dir}/whole_stack.sh $<TARGET_FILE:brenvox>)
set_tests_properties(app_frame.p64.WholeStack.RealClicksThroughX PROPERTIES
  LABELS "app_frame;p64" TIMEOUT 180)

# The review sheet: `cmake --build <test tree> --target app_frame_review_sheet`
# after tools/test.sh has made the test bed writes app_frame/review_sheet.png.
add_custom_target(app_frame_review_sheet
  COMMAND bash ${dir}/render_sheet.sh $<TARGET_FILE:test_app_frame> $<TARGET_FILE:brenvox> ${BRENVOX_TESTBED}
          ${CMAKE_BINARY_DIR}/app_frame/review_sheet.png
  DEPENDS test_app_frame brenvox
  COMMENT "Rendering the program frame's review sheet under Xvfb"
  VERBATIM)
