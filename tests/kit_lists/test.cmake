# Elements talking to real windows: a host window that records what they
# send, hosted real windows, and the list's message window (Xvfb).
set(TEST_RESOURCES ON)
set(TEST_DISPLAY ON)
