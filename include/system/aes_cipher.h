// AES over a whole buffer in CBC mode, on OpenSSL's key schedules. The
// caller pads: lengths must be a multiple of the 16-byte block.
#pragma once

#include <windows.h>

#include <openssl/aes.h>

enum AesDirection { kAesDecrypt = 0, kAesEncrypt = 1 };

// keySizeFlag 1: the key is 32 bytes (AES-256); any other value: 16 bytes.
// The cipher works in place; the 16-byte iv is copied and left unchanged.
BOOL AesCbcCrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int direction,
                 int keySizeFlag);
BOOL AesCbcEncrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int keySizeFlag);
BOOL AesCbcDecrypt(BYTE* data, DWORD length, const BYTE* key, const BYTE* iv, int keySizeFlag);

// OpenSSL's key set-up; bits is 128, 192 or 256. 0 on success.
int AesExpandEncryptKey(const BYTE* key, int bits, AES_KEY* schedule);
int AesExpandDecryptKey(const BYTE* key, int bits, AES_KEY* schedule);
