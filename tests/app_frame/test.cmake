# Real windows under Xvfb, driven by the test agent (tests/support/ui_agent.h);
# the engine behind them is the façade over module doubles (tests/engine_spine)
# and the statistics go to the project's test server (tests/http peers). The
# second-copy tests run this tree's brenvox.exe twice. The icon comes with
# the application resources. The windows share the instance mutex, the data
# folder and the tray, so these tests take turns.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_LIBS brenvox_uiagent brenvox_app_res ws2_32 advapi32)
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../engine_spine/module_doubles.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
set(TEST_DEPENDS brenvox)
set(TEST_RESOURCE_LOCK app_frame)
