# The program's own skins, styles and strings are loaded with the fixtures'
# folder blocks on top of them.
set(TEST_RESOURCES ON)
