// The 16-bit font key that layouts and styles write as hex ("font",
// "hoverfont"): bit 0 italic, bit 1 underline, bit 2 bold, and in the high
// byte a signed number of pixels added to the default height. Key 0 is the
// default font itself; "0600" is it 6 pixels taller, "0004" bold.
#pragma once

#include <windows.h>

typedef WORD VxFontKey;

enum VxFontKeyBits {
    VX_FONT_ITALIC = 0x01,
    VX_FONT_UNDERLINE = 0x02,
    VX_FONT_BOLD = 0x04,
};

inline VxFontKey MakeVxFontKey(BOOL bold, BOOL underline, BOOL italic, int sizeStep) {
    return static_cast<VxFontKey>(((sizeStep & 0xFF) << 8) | (bold ? VX_FONT_BOLD : 0) |
                                  (underline ? VX_FONT_UNDERLINE : 0) | (italic ? VX_FONT_ITALIC : 0));
}

inline int VxFontKeySizeStep(VxFontKey key) { return static_cast<signed char>(key >> 8); }
