# The program's binary resources (boot files, local configuration, download
# engine archive) are what the configuration step releases. The test
# server's records (http_peers) tell when a request has reached it.
set(TEST_LIBS brenvox_bin_res ws2_32 advapi32)
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
