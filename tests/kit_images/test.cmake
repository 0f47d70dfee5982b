# The program's own skins, styles and strings are loaded with the fixtures'
# folder blocks on top of them; the test program carries one icon of its
# own for the "icon" element. The rendered layout needs a real host window.
set(TEST_RESOURCES ON)
set(TEST_DISPLAY ON)

set(_kit_images_res ${CMAKE_CURRENT_BINARY_DIR}/kit_images_res)
set(_kit_images_icon ${_kit_images_res}/kit_images_icon.ico)
if(BRENVOX_PYTHON)
  set(KIT_IMAGES_PYTHON ${BRENVOX_PYTHON})
else()
  find_program(KIT_IMAGES_PYTHON NAMES python3 REQUIRED)
endif()
add_custom_command(
  OUTPUT ${_kit_images_icon}
  COMMAND ${KIT_IMAGES_PYTHON} ${dir}/make_fixtures.py resources ${_kit_images_res}
  DEPENDS ${dir}/make_fixtures.py ${dir}/../kit_draw/make_images.py
  COMMENT "Writing the icon of the image element tests"
  VERBATIM)
set(KIT_IMAGES_RES ${_kit_images_res})
configure_file(${dir}/kit_images_res.rc.in ${CMAKE_CURRENT_BINARY_DIR}/kit_images_res.rc @ONLY)
add_library(kit_images_res OBJECT ${CMAKE_CURRENT_BINARY_DIR}/kit_images_res.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/kit_images_res.rc PROPERTIES
  OBJECT_DEPENDS "${_kit_images_icon}")
add_custom_target(kit_images_icon DEPENDS ${_kit_images_icon})
add_dependencies(kit_images_res kit_images_icon)
set(TEST_LIBS kit_images_res)

# The gallery joins the kit's review sheet: building host_contact_sheet
# also writes kit_images/gallery.png.
if(TARGET host_contact_sheet)
  kit_join_contact_sheet(test_kit_images GalleryTest.* tests/kit_images_gallery/gallery.png kit_images/gallery.png)
endif()
