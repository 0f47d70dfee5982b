# The stand-in engine is packed into the program's XLRAR resource, which the
# engine host compares the released files with; the HTTP test peers and the
# files they serve are the HTTP tests'.
set(TEST_LIBS brenvox_bin_res ws2_32 advapi32)
set(TEST_DEPENDS xldl minithunderplatform xlzlib1)
set(TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../http/http_peers.cpp)
