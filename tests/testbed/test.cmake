# The window check needs the session's display.
set(TEST_DISPLAY ON)
