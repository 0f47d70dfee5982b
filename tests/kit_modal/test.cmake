# Modal host windows: they take the foreground and change the system's
# foreground lock time-out for a moment, so no two of them run at once.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_RESOURCE_LOCK foreground)
set(TEST_SOURCES ${dir}/../kit_host/host_support.cpp)
