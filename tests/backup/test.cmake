# The system's MD5 (CryptoAPI) for the digests the tests compare, independent
# of the code under test.
set(TEST_LIBS advapi32)
