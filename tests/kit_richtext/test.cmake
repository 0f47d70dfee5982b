# The program's own skins, styles and strings with the fixtures' styles after
# them; the tab and link tests need a real host window (Xvfb).
set(TEST_RESOURCES ON)
set(TEST_DISPLAY ON)

# The sheet joins the kit's review sheet: building host_contact_sheet also
# writes kit_richtext/richtext_sheet.png.
if(TARGET host_contact_sheet)
  kit_join_contact_sheet(test_kit_richtext RichTextSheet.* tests/kit_richtext_sheet/richtext_sheet.png
                         kit_richtext/richtext_sheet.png)
endif()
