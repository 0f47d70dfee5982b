#include "crc32.h"

namespace {

struct Crc32Table {
    DWORD entries[256];
    Crc32Table() {
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};

// Built on first use rather than by a static initialiser, so a CRC taken by
// another static initialiser never sees an empty table.
const DWORD* Table() {
    static const Crc32Table table;
    return table.entries;
}

}  // namespace

DWORD Crc32Update(DWORD crc, const void* data, size_t length) {
    if (!data) return 0;
    const DWORD* table = Table();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    DWORD c = ~crc;
#define VX_CRC_STEP() c = table[(c ^ *p++) & 0xFF] ^ (c >> 8)
    while (length >= 8) {
        VX_CRC_STEP(); VX_CRC_STEP(); VX_CRC_STEP(); VX_CRC_STEP();
        VX_CRC_STEP(); VX_CRC_STEP(); VX_CRC_STEP(); VX_CRC_STEP();
        length -= 8;
    }
    while (length--) VX_CRC_STEP();
#undef VX_CRC_STEP
    return ~c;
}
