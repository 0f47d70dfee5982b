# The statistics posts go to the project's test server, which reads them with
# its own implementation of the cipher (tools/testserver/report_codec.py).
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
set(TEST_LIBS ws2_32 advapi32)
