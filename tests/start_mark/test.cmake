# The start mark against globals built at the default priority: one in the
# test program's own objects, one in a library linked after them, where the
# product's globals are.
if(NOT TARGET brenvox_markwitness)
  add_library(brenvox_markwitness STATIC ${CMAKE_CURRENT_LIST_DIR}/witness/mark_witness.cpp)
  target_include_directories(brenvox_markwitness PUBLIC ${CMAKE_CURRENT_LIST_DIR}/witness)
endif()
set(TEST_LIBS brenvox_markwitness)
