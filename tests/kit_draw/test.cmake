# The test program carries its own small pictures (built by make_images.py)
# as resources, so every decoded pixel is known.
set(_kit_draw_images ${CMAKE_CURRENT_BINARY_DIR}/kit_draw_images)
set(_kit_draw_files)
foreach(_name 31001.png 31002.bin 31003.bmp 31004.bmp 31005.bmp 31006.bmp 31007.bmp)
  list(APPEND _kit_draw_files ${_kit_draw_images}/${_name})
endforeach()
if(BRENVOX_PYTHON)
  set(KIT_DRAW_PYTHON ${BRENVOX_PYTHON})
else()
  find_program(KIT_DRAW_PYTHON NAMES python3 REQUIRED)
endif()
add_custom_command(
  OUTPUT ${_kit_draw_files}
  COMMAND ${KIT_DRAW_PYTHON} ${dir}/make_images.py resources ${_kit_draw_images}
  DEPENDS ${dir}/make_images.py
  COMMENT "Writing the pictures of the drawing tests"
  VERBATIM)
set(KIT_DRAW_IMAGES ${_kit_draw_images})
configure_file(${dir}/kit_draw_res.rc.in ${CMAKE_CURRENT_BINARY_DIR}/kit_draw_res.rc @ONLY)
add_library(kit_draw_res OBJECT ${CMAKE_CURRENT_BINARY_DIR}/kit_draw_res.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/kit_draw_res.rc PROPERTIES
  OBJECT_DEPENDS "${_kit_draw_files}")
add_custom_target(kit_draw_images DEPENDS ${_kit_draw_files})
add_dependencies(kit_draw_res kit_draw_images)
set(TEST_LIBS kit_draw_res)
