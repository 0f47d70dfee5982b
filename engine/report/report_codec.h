// The statistics server's wire encoding: UTF-8 text, PKCS#7 padding,
// AES-256-CBC with the report key and vector of the installation's settings,
// URL-safe Base64, and the CRC-32 of the Base64 text as a check value.
#pragma once

#include <windows.h>

#include "cstring.h"

namespace velmarch {

// The Base64 text of the encrypted text, and its CRC in crc. An empty text,
// or a failing cipher, gives the empty text and leaves crc alone.
CString EncodeReportText(const CString& text, DWORD& crc);

// The plain text behind a Base64 text. FALSE (text emptied) when the CRC
// does not match, the Base64 or the cipher text is malformed or the padding
// is not PKCS#7. An empty input is TRUE with an empty text.
BOOL DecodeReportText(const CString& encoded, DWORD crc, CString& text);
// The same, answering the empty text for every failure.
CString DecodeReportText(const CString& encoded, DWORD crc);

// Pads and encrypts a copy of the bytes. Null for null bytes, a length of 0,
// no out pointer or a failing cipher (outLength is the padded length even
// then). The caller frees the result with delete[].
BYTE* EncryptReportData(const BYTE* data, DWORD length, DWORD* outLength);
// Decrypts a copy and strips the padding, writing a NUL after the plain
// bytes. Null (outLength 0) for null bytes, a length of 0 or one that is not
// whole blocks, no out pointer, or padding whose bytes are not all the pad
// count from 1 to 16. The caller frees the result with delete[].
BYTE* DecryptReportData(const BYTE* data, DWORD length, DWORD* outLength);

// URL-safe Base64 without line breaks; empty when encoding fails.
CStringA Base64EncodeToString(const BYTE* data, DWORD length);

}  // namespace velmarch
