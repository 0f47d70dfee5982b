/*
 * Turns attribute text into numbers and colours with no error result: null text reads as 0, and so
 * does a hex value with a bad digit.
 */
#include "vx_hex.h"

#include <shlwapi.h>

#include <cstring>

int HexToInt(const char* text, int maxDigits) {
    if (!text) return 0;
    int value = 0;
    for (int read = 0; text[read] && (maxDigits < 0 || read < maxDigits); ++read) {
        const char c = text[read];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        // "1F" gives 1, then 1 * 16 + 15 = 31. The shift is unsigned, so beyond eight digits the
        // leading ones drop out.
        value = static_cast<int>((static_cast<unsigned>(value) << 4) | static_cast<unsigned>(digit));
    }
    return value;
}

COLORREF HexToColor(const char* text) {
    if (!text) return 0;
    const size_t length = strlen(text);
    int parts[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // The length test keeps the read inside the text: "FF80" gives 255, 128 and 0.
        if (i * 2 < length) parts[i] = HexToInt(text + i * 2, 2);
    }
    return RGB(parts[0], parts[1], parts[2]);
}

int AbsInt(int value) { return value < 0 ? -value : value; }

int DecimalToInt(const char* text) { return text ? StrToIntA(text) : 0; }
