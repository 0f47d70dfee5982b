# Modal host windows: they take the foreground and change the system's
# foreground lock time-out for a moment (each test in a bed of its own).
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_SOURCES ${dir}/../kit_host/host_support.cpp)
# The test agent's freeze of the interface thread (ui/demo), against the
# loop's paced presents.
set(TEST_LIBS brenvox_uiagent)
list(APPEND TEST_SOURCES ${PROJECT_SOURCE_DIR}/ui/demo/window_freeze.cpp)
