# The event hub's window is a kit host made from layout 101.
set(TEST_RESOURCES ON)
