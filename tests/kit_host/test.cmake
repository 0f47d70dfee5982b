# Real host windows, painted with the program's own skins and styles, with
# the fixture folder's blocks after them.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)

# The review sheet: `cmake --build <test tree> --target host_contact_sheet`
# after tools/test.sh has made the test bed writes kit_host/host_sheet.png.
add_custom_target(host_contact_sheet
  COMMAND bash ${dir}/render_sheet.sh $<TARGET_FILE:test_kit_host> ${BRENVOX_TESTBED}
          ${CMAKE_BINARY_DIR}/kit_host/host_sheet.png
  DEPENDS test_kit_host
  COMMENT "Rendering the host's review sheet under Xvfb"
  VERBATIM)
