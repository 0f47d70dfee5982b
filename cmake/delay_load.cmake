# The system DLLs that nothing before the main window's first picture calls
# are bound on their first call, not when the program is loaded: under
# Wine each DLL loaded at the start holds the first picture back by a
# millisecond or more (the network, cryptography, COM automation and
# version libraries among them).
#
# Wherever a target links one of them by name, it links a target of that
# name: the delay-load library made here from the toolchain's own import
# library, then the import library itself, which answers for the data the
# delay-load library leaves out. tools/check-imports.py reads the
# delay-load tables too, so the shipped program's check sees every
# function, loaded at the start or not.
set(BRENVOX_DELAY_LOADED_DLLS crypt32 iphlpapi mpr netapi32 oleaut32 psapi version ws2_32)

string(REGEX REPLACE "gcc[^/]*$" "" _bx_tool_prefix "${CMAKE_C_COMPILER}")
find_program(BRENVOX_DLLTOOL NAMES ${_bx_tool_prefix}dlltool REQUIRED)
find_program(BRENVOX_NM NAMES ${_bx_tool_prefix}nm REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_bx_delay_script ${CMAKE_CURRENT_LIST_DIR}/../tools/make-delay-load-lib.py)
set(_bx_delay_folder ${CMAKE_BINARY_DIR}/delay-load)
file(MAKE_DIRECTORY ${_bx_delay_folder})
set(_bx_kill_at)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(_bx_kill_at --kill-at)
endif()

foreach(_bx_dll IN LISTS BRENVOX_DELAY_LOADED_DLLS)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${_bx_dll}.a
                  OUTPUT_VARIABLE _bx_import OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_bx_import}" OR NOT EXISTS "${_bx_import}")
    message(FATAL_ERROR "the toolchain has no import library lib${_bx_dll}.a")
  endif()
  set(_bx_delay_lib ${_bx_delay_folder}/lib${_bx_dll}_delay.a)
  if(NOT EXISTS ${_bx_delay_lib} OR "${_bx_import}" IS_NEWER_THAN ${_bx_delay_lib}
     OR ${_bx_delay_script} IS_NEWER_THAN ${_bx_delay_lib})
    execute_process(COMMAND ${Python3_EXECUTABLE} ${_bx_delay_script} --nm ${BRENVOX_NM} --dlltool ${BRENVOX_DLLTOOL}
                            --import-lib ${_bx_import} --dll ${_bx_dll}.dll --out ${_bx_delay_lib} ${_bx_kill_at}
                    RESULT_VARIABLE _bx_made)
    if(NOT _bx_made EQUAL 0)
      file(REMOVE ${_bx_delay_lib})
      message(FATAL_ERROR "the delay-load library of ${_bx_dll}.dll could not be made")
    endif()
  endif()
  add_library(${_bx_dll} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${_bx_dll} PROPERTIES INTERFACE_LINK_LIBRARIES "${_bx_delay_lib};-l${_bx_dll}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_bx_delay_script})
