// CRC-32 of ISO-HDLC / zlib (reflected polynomial 0xEDB88320). The register
// is inverted before and after, so a CRC can be continued piece by piece.
#pragma once

#include <windows.h>

#include <cstddef>

// crc is the CRC so far (0 for a new one). Null data answers 0.
DWORD Crc32Update(DWORD crc, const void* data, size_t length);
