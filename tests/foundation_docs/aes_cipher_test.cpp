/*
 * Checks the AES helpers against ciphertext stored in fixture files, and their handling of bad
 * lengths, key sizes and null pointers. Each line of the vector list is joined with its own
 * plaintext file, and the tests pick rows by cipher or by name. The CBC calls change the caller's
 * buffer in place, so the tests hand them copies and compare afterwards. The CFB test uses only
 * the key schedule from the helpers and runs the cipher through the OpenSSL call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_data.h"
#include "system/aes_cipher.h"

namespace {

struct Vector {
    std::string name, cipher, key, iv, plain, encrypted;
};

// A line holds name, cipher, key, IV and ciphertext, separated by spaces, the last three in hex.
// The fields are indexed without a check, so a line needs all five. The plaintext comes from a
// file named after the row: cbc128 reads aes_cbc128.plain.
std::vector<Vector> Vectors() {
    std::vector<Vector> vectors;
    for (const std::string& line : fixtures::Lines(L"aes_vectors.txt")) {
        const auto f = fixtures::Fields(line, ' ');
        Vector v;
        v.name = f[0];
        v.cipher = f[1];
        v.key = fixtures::FromHex(f[2]);
        v.iv = fixtures::FromHex(f[3]);
        v.encrypted = fixtures::FromHex(f[4]);
        v.plain = fixtures::Bytes(fixtures::Utf8ToWide("aes_" + v.name + ".plain"));
        vectors.push_back(v);
    }
    return vectors;
}

BYTE* Bytes(std::string& s) { return reinterpret_cast<BYTE*>(&s[0]); }
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

}  // namespace

TEST(AesCbc, MatchesOpensslEncBothWays) {
    int checked = 0;
    for (const Vector& v : Vectors()) {
        if (v.cipher.find("cbc") == std::string::npos) continue;
        SCOPED_TRACE(v.name);
        // The flag 1 selects a 256-bit key, which is 32 bytes; 0 selects 128 bits.
        const int flag = v.key.size() == 32 ? 1 : 0;
        std::string data = v.plain;
        const std::string ivBefore = v.iv;
        ASSERT_TRUE(AesCbcEncrypt(Bytes(data), static_cast<DWORD>(data.size()), Bytes(v.key), Bytes(v.iv), flag));
        EXPECT_EQ(fixtures::ToHex(data.data(), data.size()), fixtures::ToHex(v.encrypted.data(), v.encrypted.size()));
        // The decryption below starts from the same IV, so encryption must not advance the
        // caller's copy.
        EXPECT_EQ(v.iv, ivBefore);
        ASSERT_TRUE(AesCbcDecrypt(Bytes(data), static_cast<DWORD>(data.size()), Bytes(v.key), Bytes(v.iv), flag));
        EXPECT_EQ(data, v.plain);
        ++checked;
    }
    // Rows of other ciphers are skipped, so without this count a list with no CBC rows would pass.
    EXPECT_EQ(checked, 3);
}

TEST(AesCbc, KeySizeFlagOtherThanOneMeans128Bits) {
    for (const Vector& v : Vectors()) {
        if (v.name != "cbc128") continue;
        // The values 2 and -1 show that the flag is compared with 1 and not taken as true or
        // false.
        for (int flag : {0, 2, -1}) {
            std::string data = v.plain;
            // Extra key bytes after the first 16 must not matter.
            std::string longKey = v.key + std::string(16, '\x55');
            ASSERT_TRUE(AesCbcCrypt(Bytes(data), static_cast<DWORD>(data.size()), Bytes(longKey), Bytes(v.iv),
                                    kAesEncrypt, flag));
            EXPECT_EQ(data, v.encrypted) << "flag " << flag;
        }
        return;
    }
    FAIL() << "no cbc128 vector";
}

TEST(AesCbc, RefusesLengthsThatAreNotWholeBlocks) {
    const BYTE key[32] = {1, 2, 3};
    const BYTE iv[16] = {9};
    struct Case {
        DWORD length;
        BOOL expected;
    } cases[] = {{15, FALSE}, {17, FALSE}, {1, FALSE}, {0, TRUE}, {16, TRUE}, {48, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        BYTE data[64];
        // A known fill makes any write visible. Refused lengths must leave the buffer as it was,
        // and so must length 0, which succeeds with nothing to do.
        memset(data, 0xA5, sizeof(data));
        for (int direction : {kAesEncrypt, kAesDecrypt}) {
            BYTE copy[64];
            memcpy(copy, data, sizeof(copy));
            EXPECT_EQ(AesCbcCrypt(copy, c.length, key, iv, direction, 1), c.expected);
            if (!c.expected || c.length == 0) {
                EXPECT_EQ(memcmp(copy, data, sizeof(copy)), 0);
            }
        }
    }
    EXPECT_FALSE(AesCbcCrypt(nullptr, 16, key, iv, kAesEncrypt, 1));
}

TEST(AesCbc, RoundTripOf32BytesKeepsTheVector) {
    BYTE key[32], iv[16], ivCopy[16], data[32], original[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<BYTE>(i * 7 + 1), data[i] = original[i] = static_cast<BYTE>(i);
    for (int i = 0; i < 16; ++i) iv[i] = ivCopy[i] = static_cast<BYTE>(0xF0 - i);
    ASSERT_TRUE(AesCbcEncrypt(data, 32, key, iv, 1));
    // Without this, a pair of calls that did nothing would pass the round trip.
    EXPECT_NE(memcmp(data, original, 32), 0);
    EXPECT_EQ(memcmp(iv, ivCopy, 16), 0);
    ASSERT_TRUE(AesCbcDecrypt(data, 32, key, iv, 1));
    EXPECT_EQ(memcmp(data, original, 32), 0);
    EXPECT_EQ(memcmp(iv, ivCopy, 16), 0);
}

// The server configuration decrypts with CFB-128 on the encryption key
// schedule made here.
TEST(AesCfb, EncryptionScheduleDecryptsOpensslCfb128) {
    int checked = 0;
    for (const Vector& v : Vectors()) {
        if (v.cipher != "aes-128-cfb") continue;
        SCOPED_TRACE(v.name);
        AES_KEY schedule;
        // CFB runs the block cipher forwards in both directions, so this one encryption schedule
        // serves decrypting and encrypting.
        ASSERT_EQ(AesExpandEncryptKey(Bytes(v.key), 128, &schedule), 0);
        std::string out(v.encrypted.size(), '\0');
        unsigned char iv[16];
        memcpy(iv, v.iv.data(), 16);
        int number = 0;
        AES_cfb128_encrypt(Bytes(v.encrypted), Bytes(out), out.size(), &schedule, iv, &number, AES_DECRYPT);
        EXPECT_EQ(out, v.plain);

        // The call advances the IV and the position within the block, so both are set back before
        // the second direction.
        memcpy(iv, v.iv.data(), 16);
        number = 0;
        AES_cfb128_encrypt(Bytes(v.plain), Bytes(out), out.size(), &schedule, iv, &number, AES_ENCRYPT);
        EXPECT_EQ(out, v.encrypted);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST(AesKeys, ScheduleSetupRefusesBadSizes) {
    const BYTE key[32] = {0};
    AES_KEY schedule;
    // These helpers answer 0 for success, the reverse of the BOOL results of the CBC calls. A size
    // of 100 bits is no AES key size.
    EXPECT_EQ(AesExpandEncryptKey(key, 256, &schedule), 0);
    EXPECT_EQ(AesExpandDecryptKey(key, 128, &schedule), 0);
    EXPECT_NE(AesExpandEncryptKey(key, 100, &schedule), 0);
    EXPECT_NE(AesExpandDecryptKey(nullptr, 128, &schedule), 0);
}
