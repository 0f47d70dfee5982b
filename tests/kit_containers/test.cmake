# The program's own skins, styles and strings, with the fixtures' styles
# after them; the notification tests need a real host window (Xvfb).
set(TEST_RESOURCES ON)
set(TEST_DISPLAY OFF)
