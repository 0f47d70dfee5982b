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

# Another test program's review picture joins the sheet: building
# host_contact_sheet also runs that program's test (a gtest filter) and
# copies the picture it writes below the prefix's D: into the build folder.
#   kit_join_contact_sheet(<test target> <gtest filter> <picture below D:> <out.png>)
function(kit_join_contact_sheet target filter picture out)
  add_custom_command(TARGET host_contact_sheet POST_BUILD
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/render_sheet.sh $<TARGET_FILE:${target}> ${BRENVOX_TESTBED}
            ${CMAKE_BINARY_DIR}/${out} ${filter} ${picture}
    COMMENT "Rendering ${out} under Xvfb"
    VERBATIM)
  add_dependencies(host_contact_sheet ${target})
endfunction()
