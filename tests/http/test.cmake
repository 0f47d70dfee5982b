# Sockets and the system's MD5 for the test's own checks, independent of the
# code under test.
set(TEST_LIBS ws2_32 advapi32)
