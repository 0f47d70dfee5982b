# The install road through the real windows (Xvfb), against the real engine
# and the test server, with the stand-in bcdedit. The program's boot files
# and pictures come with it.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
set(TEST_LIBS brenvox_uiagent brenvox_bin_res brenvox_app_res ws2_32 advapi32)
set(TEST_DEPENDS bcdedit)
