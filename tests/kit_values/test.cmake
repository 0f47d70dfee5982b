# The program's own skins and styles, with the fixtures' after them. Every
# test draws into memory bitmaps or talks to elements: no window is needed.
set(TEST_RESOURCES ON)
