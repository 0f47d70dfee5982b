# The HTTP area's peers (the local servers, their files and the host-made
# digests of them), the system's MD5 (CryptoAPI) for the tests' own checks,
# independent of the code under test, and the engine area's bed of the
# stand-in download engine (which the engine host compares with the
# program's XLRAR resource).
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp ${CMAKE_CURRENT_LIST_DIR}/../xlengine/engine_support.cpp)
set(TEST_LIBS brenvox_bin_res ws2_32 advapi32)
set(TEST_DEPENDS xldl minithunderplatform)
