# Real windows: the tests create, message and destroy them.
set(TEST_DISPLAY ON)
