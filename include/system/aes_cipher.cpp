/*
 * Encrypts or decrypts a buffer in place with AES in CBC mode. AesCbcEncrypt and AesCbcDecrypt
 * only fix the direction; AesCbcCrypt checks the input, expands the key, ciphers into a scratch
 * buffer and copies the result back.
 */
#include "aes_cipher.h"

#include <openssl/crypto.h>

#include <cstring>
#include <vector>

int AesExpandEncryptKey(const BYTE* key, int bits, AES_KEY* schedule) {
    return AES_set_encrypt_key(key, bits, schedule);
}

int AesExpandDecryptKey(const BYTE* key, int bits, AES_KEY* schedule) {
    return AES_set_decrypt_key(key, bits, schedule);
}

BOOL AesCbcCrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int direction,
                 int keySizeFlag) {
    // A null buffer fails even with length 0, while an empty non-null one succeeds without a key;
    // 20 bytes are refused, 32 accepted.
    if (!data || length % AES_BLOCK_SIZE != 0) return FALSE;
    if (length == 0) return TRUE;
    if (!key || !iv) return FALSE;

    // OpenSSL updates the vector as it chains blocks, so it works on a copy.
    unsigned char vector[AES_BLOCK_SIZE];
    memcpy(vector, iv, sizeof(vector));
    const int bits = keySizeFlag == 1 ? 256 : 128;
    AES_KEY schedule;
    // Any direction other than kAesEncrypt decrypts, here and in the cipher call alike.
    const int setup = direction == kAesEncrypt ? AesExpandEncryptKey(key, bits, &schedule)
                                               : AesExpandDecryptKey(key, bits, &schedule);
    if (setup != 0) return FALSE;

    std::vector<unsigned char> scratch(length, 0);
    AES_cbc_encrypt(data, &scratch[0], length, &schedule, vector,
                    direction == kAesEncrypt ? AES_ENCRYPT : AES_DECRYPT);
    memcpy(data, &scratch[0], length);
    // The key schedule and the plain text in the scratch buffer are secrets.
    OPENSSL_cleanse(&schedule, sizeof(schedule));
    OPENSSL_cleanse(&scratch[0], length);
    return TRUE;
}

BOOL AesCbcEncrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int keySizeFlag) {
    return AesCbcCrypt(data, length, key, iv, kAesEncrypt, keySizeFlag);
}

BOOL AesCbcDecrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int keySizeFlag) {
    return AesCbcCrypt(data, length, key, iv, kAesDecrypt, keySizeFlag);
}
