/*
 * Turns bytes into URL-safe Base64 text and back, working in groups of three bytes to four
 * characters. The encoder asks Base64EncodedSize for the full room before its first write, so its
 * write loop carries no bounds checks of its own. The decoder gathers four alphabet indices at a
 * time and writes one to three bytes for each full group. Nothing is kept between calls.
 */
#include "base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const DWORD kLineLength = 76;
// Padding takes the number just past the 64 digit values, so one int can tell a digit, '=' and a
// bad character apart.
const int kPadding = 64;
const int kInvalid = 65;

int IndexOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    if (c == '=') return kPadding;
    return kInvalid;
}

bool IsSkipped(char c) { return c == '\r' || c == '\n' || c == ' '; }

}  // namespace

// Each started group of three bytes costs four characters. The sum is taken in 64 bits so it
// cannot wrap; a total beyond 32 bits comes back as 0xFFFFFFFF, which Base64Encode refuses. With
// breaks, 57 bytes make 76 characters, so 76 + 1 + 2 * (1 + 1) = 81: a break after the full line,
// the closing break and the NUL.
DWORD Base64EncodedSize(DWORD length, BOOL lineBreaks) {
    ULONGLONG chars = (static_cast<ULONGLONG>(length) + 2) / 3 * 4;
    ULONGLONG total = chars + 1;
    if (lineBreaks) total += 2 * (chars / kLineLength + 1);
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(total);
}

BOOL Base64Encode(const BYTE* data, DWORD length, char* out, DWORD outSize, DWORD* outLength,
                  BOOL lineBreaks) {
    if (!data || !out) return FALSE;
    const DWORD needed = Base64EncodedSize(length, lineBreaks);
    if (needed == 0xFFFFFFFFu || outSize < needed) return FALSE;

    char* p = out;
    DWORD lineChars = 0;
    auto endGroup = [&]() {
        lineChars += 4;
        if (lineBreaks && lineChars == kLineLength) {
            *p++ = '\r';
            *p++ = '\n';
            lineChars = 0;
        }
    };
    DWORD i = 0;
    for (; i + 3 <= length; i += 3) {
        const DWORD v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = kAlphabet[v & 63];
        endGroup();
    }
    // One or two bytes may remain; the absent ones count as zero bits. A lone 0x66 gives the
    // indices 25 and 32, hence "Zg==".
    const DWORD rest = length - i;
    if (rest) {
        const DWORD v = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *p++ = '=';
        endGroup();
    }
    if (lineBreaks) {
        *p++ = '\r';
        *p++ = '\n';
    }
    *p = '\0';
    if (outLength) *outLength = static_cast<DWORD>(p - out);
    return TRUE;
}

BOOL Base64Decode(const char* text, DWORD length, BYTE* out, DWORD outSize, DWORD* outLength) {
    if (!text || !out) return FALSE;
    if (outSize < (static_cast<ULONGLONG>(length) + 3) / 4 * 3) return FALSE;

    DWORD produced = 0;
    int group[4];
    int filled = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (IsSkipped(text[i])) continue;
        const int index = IndexOf(text[i]);
        // Padding may stand only in the last two places of a group, and a
        // padded third place needs a padded fourth: anything else is not
        // Base64 and would otherwise decode to wrong bytes.
        if (index == kInvalid) return FALSE;
        if (index == kPadding && filled < 2) return FALSE;
        if (filled == 3 && group[2] == kPadding && index != kPadding) return FALSE;
        group[filled++] = index;
        if (filled < 4) continue;
        filled = 0;

        // The padding tells how many bytes the group holds: "Zg==" holds one, (25 << 2) | (32 >>
        // 4) = 0x66.
        const int count = group[2] == kPadding ? 1 : (group[3] == kPadding ? 2 : 3);
        if (outSize - produced < static_cast<DWORD>(count)) return FALSE;
        out[produced++] = static_cast<BYTE>((group[0] << 2) | (group[1] >> 4));
        if (count >= 2) out[produced++] = static_cast<BYTE>((group[1] << 4) | (group[2] >> 2));
        if (count == 3) out[produced++] = static_cast<BYTE>((group[2] << 6) | group[3]);
    }
    if (produced < outSize) out[produced] = 0;
    if (outLength) *outLength = produced;
    return TRUE;
}
