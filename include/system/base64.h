// Base64 with the URL-safe alphabet ('-' is 62, '_' is 63) and '=' padding,
// as the statistics server speaks it.
#pragma once

#include <windows.h>

// Writes the text and a terminating NUL. With lineBreaks, "\r\n" follows
// every full line of 76 characters and the end of the text. FALSE (nothing
// written) for null pointers or when outSize cannot hold text, breaks and NUL.
// *outLength: characters written, breaks included, NUL excluded.
BOOL Base64Encode(const BYTE* data, DWORD length, char* out, DWORD outSize, DWORD* outLength,
                  BOOL lineBreaks);

// The room Base64Encode needs for length bytes, terminating NUL included.
DWORD Base64EncodedSize(DWORD length, BOOL lineBreaks);

// CR, LF and blanks are skipped anywhere. FALSE for null pointers, an
// outSize below (length + 3) / 4 * 3, output that runs full, and any
// character that is neither in the alphabet nor padding at the end of a group
// of four. A NUL follows the bytes when there is room. One to three
// characters left over after the last full group are ignored.
BOOL Base64Decode(const char* text, DWORD length, BYTE* out, DWORD outSize, DWORD* outLength);
