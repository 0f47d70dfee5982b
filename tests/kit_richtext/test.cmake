# The program's own skins, styles and strings with the fixtures' styles after
# them; the tab and link tests need a real host window (Xvfb).
set(TEST_RESOURCES ON)
set(TEST_DISPLAY ON)

# The sheet joins the kit's review sheet: building host_contact_sheet also
# writes kit_richtext/richtext_sheet.png.
if(TARGET host_contact_sheet)
  add_custom_command(TARGET host_contact_sheet POST_BUILD
    COMMAND bash ${dir}/../kit_host/render_sheet.sh $<TARGET_FILE:test_kit_richtext> ${BRENVOX_TESTBED}
            ${CMAKE_BINARY_DIR}/kit_richtext/richtext_sheet.png RichTextSheet.* tests/kit_richtext_sheet/richtext_sheet.png
    COMMENT "Rendering the rich-text, shape and tab sheet under Xvfb"
    VERBATIM)
  add_dependencies(host_contact_sheet test_kit_richtext)
endif()
