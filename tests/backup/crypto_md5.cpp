/*
 * Hashes a file in blocks of 1 MiB through CryptoAPI and returns the digest as 32 hex characters,
 * or an empty string when the file cannot be opened or a hash call fails.
 */
#include "crypto_md5.h"

#include <wincrypt.h>

#include <vector>

#include "tree_files.h"

namespace testbackup {

std::string CryptoMd5OfFile(const wchar_t* path) {
    HANDLE file = CreateFileW(LongForm(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    // CRYPT_VERIFYCONTEXT asks for no stored key container, which hashing does not need.
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        std::vector<BYTE> buffer(1 << 20);
        DWORD got = 0;
        bool ok = true;
        while (ok && ReadFile(file, &buffer[0], static_cast<DWORD>(buffer.size()), &got, nullptr) && got)
            ok = CryptHashData(hash, &buffer[0], got, 0) != FALSE;
        BYTE digest[16];
        DWORD size = sizeof(digest);
        if (ok && CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == sizeof(digest)) {
            static const char kHex[] = "0123456789abcdef";
            for (BYTE b : digest) {
                // High half first: the byte 0x3f becomes "3f".
                hex += kHex[b >> 4];
                hex += kHex[b & 15];
            }
        }
    }
    // Both handles start at 0, so only what was really created is released.
    if (hash) CryptDestroyHash(hash);
    if (provider) CryptReleaseContext(provider, 0);
    CloseHandle(file);
    return hex;
}

}  // namespace testbackup
