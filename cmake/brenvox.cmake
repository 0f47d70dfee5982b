# Small helpers that keep the per-folder CMake files to a line or two.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# brenvox_library(<name> DIRS <folders...> [LINKS <targets...>] [INCLUDES <dirs...>])
# A static library of every .cpp/.c in the given folders (not recursive).
# A library whose folders hold no source yet is an INTERFACE library, so the
# tree builds while a subsystem is still being written.
function(brenvox_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS;INCLUDES" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
  endif()
endfunction()

# Every executable that uses the engine links the 7z objects itself: their
# format and codec registrations are static initialisers that nothing refers
# to by name, so a static library would drop them.
function(brenvox_link_product exe)
  target_link_libraries(${exe} PRIVATE brenvox_product)
  if(TARGET brenvox::sevenzip)
    target_link_libraries(${exe} PRIVATE brenvox::sevenzip)
  endif()
endfunction()
