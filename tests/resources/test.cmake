# The pictures and the kit tables are what these tests read.
set(TEST_RESOURCES ON)
