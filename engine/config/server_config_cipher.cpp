/*
 * Decrypts the server configuration with AES in CFB mode. DecryptSrvConfigData works on a copy of
 * its input and hands the result over only on success, while AesCfbDecryptBuffer overwrites the
 * buffer it is given.
 */
#include "config/server_config_cipher.h"

#include <openssl/aes.h>
#include <openssl/crypto.h>

#include <cstring>

#include "config_settings.h"
#include "system/aes_cipher.h"

BOOL AesCfbCheckArgs(const BYTE* data, DWORD length) { return data && length ? TRUE : FALSE; }

BOOL AesCfbDecryptBuffer(BYTE* data, DWORD length, const BYTE* key, const BYTE* vector, int direction) {
    if (!AesCfbCheckArgs(data, length) || !key || !vector) return FALSE;
    unsigned char iv[AES_BLOCK_SIZE];
    // The cipher call updates the vector as it runs, so it gets a copy; the caller's may be
    // constant, and here is the key itself.
    memcpy(iv, vector, sizeof(iv));
    // CFB runs the block cipher forwards in both directions.
    AES_KEY schedule;
    if (AesExpandEncryptKey(key, 128, &schedule) != 0) return FALSE;
    std::vector<unsigned char> work(length, 0);
    int feedback = 0;
    AES_cfb128_encrypt(data, &work[0], length, &schedule, iv, &feedback, direction == 0 ? AES_DECRYPT : AES_ENCRYPT);
    memcpy(data, &work[0], length);
    // Wipes the expanded key and the working copy of the text before their memory is released.
    OPENSSL_cleanse(&schedule, sizeof(schedule));
    OPENSSL_cleanse(&work[0], length);
    return TRUE;
}

BOOL DecryptSrvConfigData(const BYTE* data, DWORD length, std::vector<BYTE>& plain) {
    plain.clear();
    if (!data || length == 0 || data[0] == 0) return FALSE;
    static const BYTE kKey[AES_BLOCK_SIZE] = {BRENVOX_SERVER_CONFIG_KEY_BYTES};
    std::vector<BYTE> copy(data, data + length);
    if (!AesCfbDecryptBuffer(&copy[0], length, kKey, kKey, 0)) return FALSE;
    plain.swap(copy);
    return TRUE;
}
