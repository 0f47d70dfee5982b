// The MD5 message digest of RFC 1321: state, bit count and block buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct DMD5Context {
    uint32_t state[4];
    uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
    unsigned char padding[64];

    DMD5Context() { Init(); }
    void Init();
    void Update(const void* data, size_t length);
    // Writes the 16 digest bytes, wipes the context and starts it afresh.
    void Final(unsigned char digest[16]);
};
