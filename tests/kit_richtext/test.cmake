# The program's own skins, styles and strings with the fixtures' styles after
# them; the tab and link tests need a real host window (Xvfb).
set(TEST_RESOURCES ON)
set(TEST_DISPLAY ON)
