# Modal host windows: they take the foreground and change the system's
# foreground lock time-out for a moment (each test in a bed of its own).
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_SOURCES ${dir}/../kit_host/host_support.cpp)
