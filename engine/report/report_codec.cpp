/*
 * Turns report text into the encoded form that is posted, and turns the server's answer back into
 * text. EncodeReportText converts to UTF-8, pads, encrypts, encodes as Base64 and takes the CRC
 * last; DecodeReportText undoes the steps in reverse, so the CRC is checked before anything is
 * decoded. Both directions share one key, one vector and one block size, and a change to a step on
 * one side needs its counterpart on the other.
 */
#include "report/report_codec.h"

#include <openssl/crypto.h>

#include <cstring>
#include <vector>

#include "config_settings.h"
#include "system/aes_cipher.h"
#include "system/base64.h"
#include "system/crc32.h"

namespace velmarch {

namespace {

const DWORD kBlock = 16;
const BYTE kReportKey[32] = {BRENVOX_REPORT_KEY_BYTES};
const BYTE kReportVector[16] = {BRENVOX_REPORT_VECTOR_BYTES};

// Key size flag of AesCbcCrypt for a 32-byte key.
const int kAes256 = 1;

}  // namespace

BYTE* EncryptReportData(const BYTE* data, DWORD length, DWORD* outLength) {
    if (!data || length == 0 || !outLength) return nullptr;
    // The pad is never 0: a length of 20 gets 12 bytes, and a length of 16 gets a whole block of
    // 16. Decryption relies on this, since it always reads a count from the last byte.
    const DWORD pad = kBlock - length % kBlock;
    // Keeps the sum from wrapping: a length of 0xFFFFFFFE needs a pad of 2, and the total would
    // become 0.
    if (length > 0xFFFFFFFFu - pad) return nullptr;
    const DWORD total = length + pad;
    BYTE* buffer = new BYTE[total];
    memcpy(buffer, data, length);
    memset(buffer + length, static_cast<int>(pad), pad);
    *outLength = total;
    if (!AesCbcEncrypt(buffer, total, kReportKey, kReportVector, kAes256)) {
        OPENSSL_cleanse(buffer, total);
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

BYTE* DecryptReportData(const BYTE* data, DWORD length, DWORD* outLength) {
    if (outLength) *outLength = 0;
    if (!data || length == 0 || !outLength || length % kBlock != 0) return nullptr;
    // One byte more than the cipher text, for the NUL after the plain bytes.
    BYTE* buffer = new BYTE[length + 1];
    memcpy(buffer, data, length);
    buffer[length] = 0;
    BOOL ok = AesCbcDecrypt(buffer, length, kReportKey, kReportVector, kAes256);
    // A failed decryption yields a count of 0, which the range check below refuses.
    DWORD pad = ok ? buffer[length - 1] : 0;
    // Every padding byte must hold the count: a reply altered in transit
    // or encrypted with another key is refused instead of read as text.
    if (pad < 1 || pad > kBlock) ok = FALSE;
    // The length is at least 16 here and the pad at most 16, so the index cannot run below 0.
    for (DWORD i = 0; ok && i < pad; ++i) {
        if (buffer[length - 1 - i] != pad) ok = FALSE;
    }
    if (!ok) {
        OPENSSL_cleanse(buffer, length + 1);
        delete[] buffer;
        return nullptr;
    }
    *outLength = length - pad;
    // Ends the text where the padding began. Input that was nothing but one block of padding gives
    // a valid result of length 0.
    buffer[*outLength] = 0;
    return buffer;
}

CStringA Base64EncodeToString(const BYTE* data, DWORD length) {
    if (!data || length == 0) return CStringA();
    // Four characters for each started group of three bytes, and one for the terminator: 32 bytes
    // need 11 groups, so 44 + 1 = 45.
    const DWORD room = (length + 2) / 3 * 4 + 1;
    std::vector<char> text(room, 0);
    DWORD written = 0;
    if (!Base64Encode(data, length, &text[0], room, &written, FALSE)) return CStringA();
    return CStringA(&text[0], static_cast<int>(written));
}

CString EncodeReportText(const CString& text, DWORD& crc) {
    if (text.IsEmpty()) return CString();
    const CStringA utf8 = ATL::ToNarrow(text, CP_UTF8);
    DWORD cipherLength = 0;
    BYTE* cipher = EncryptReportData(reinterpret_cast<const BYTE*>(utf8.GetString()),
                                     static_cast<DWORD>(utf8.GetLength()), &cipherLength);
    if (!cipher) return CString();
    const CStringA base64 = Base64EncodeToString(cipher, cipherLength);
    delete[] cipher;
    if (base64.IsEmpty()) return CString();
    // The check value covers the Base64 characters, not the plain text, so the receiver can test
    // it without the key.
    crc = Crc32Update(0, base64.GetString(), base64.GetLength());
    return ATL::ToWide(base64, CP_ACP);
}

BOOL DecodeReportText(const CString& encoded, DWORD crc, CString& text) {
    text.Empty();
    if (encoded.IsEmpty()) return TRUE;
    const CStringA base64 = ATL::ToNarrow(encoded, CP_UTF8);
    if (Crc32Update(0, base64.GetString(), base64.GetLength()) != crc) return FALSE;
    // Decoded Base64 is shorter than its text, so the text's length is ample room.
    const DWORD room = static_cast<DWORD>(base64.GetLength()) + 1;
    std::vector<BYTE> cipher(room, 0);
    DWORD cipherLength = 0;
    if (!Base64Decode(base64.GetString(), static_cast<DWORD>(base64.GetLength()), &cipher[0], room,
                      &cipherLength))
        return FALSE;
    DWORD plainLength = 0;
    BYTE* plain = DecryptReportData(&cipher[0], cipherLength, &plainLength);
    if (!plain) return FALSE;
    text = ATL::ToWide(reinterpret_cast<const char*>(plain), CP_UTF8, static_cast<int>(plainLength));
    delete[] plain;
    return TRUE;
}

// Callers that must tell a failure from an empty text need the overload above.
CString DecodeReportText(const CString& encoded, DWORD crc) {
    CString text;
    DecodeReportText(encoded, crc, text);
    return text;
}

}  // namespace velmarch
