# The system's MD5 (CryptoAPI) for the digests the tests compare, independent
# of the code under test.
set(TEST_LIBS advapi32)
# The engine-event hub's window is a kit host made from the program's layout 101.
set(TEST_RESOURCES ON)
