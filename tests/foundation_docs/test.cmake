# Fixtures come from fixtures.sh (openssl, md5sum, Python); the AES tests call
# libcrypto's CFB routine directly, as the server configuration does.
set(TEST_LIBS brenvox::crypto)
