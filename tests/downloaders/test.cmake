# The HTTP area's peers (the local servers, their files and the host-made
# digests of them) and the system's MD5 (CryptoAPI) for the tests' own
# checks, independent of the code under test.
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
set(TEST_LIBS ws2_32 advapi32)
