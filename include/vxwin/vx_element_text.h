// What the element text painter shares with the controls that draw text the
// same way.
#pragma once

#include <windows.h>

class VxGdiplusFont;
namespace Gdiplus {
class Font;
class StringFormat;
}

// Bits of a style's "textmodeex" for text drawn with GDI+.
enum VxTextModeEx {
    VX_TEXTEX_CENTER = 0x01,
    VX_TEXTEX_FAR = 0x02,
    VX_TEXTEX_LINE_CENTER = 0x04,
    VX_TEXTEX_LINE_FAR = 0x08,
    VX_TEXTEX_LINE_LIMIT = 0x20,
};

// The layouts were drawn for SimSun; in a YaHei interface text of a font
// delta pixels taller than the default (defaultHeight pixels) is moved up to
// line up with them, and bottom-aligned text keeps room for its line unless
// autoFix is off. Vertically centred text is left alone.
RECT CorrectTextRectForYaHei(const RECT& rect, UINT format, int delta, int defaultHeight, BOOL autoFix);

// The GDI+ font, or null when GDI+ cannot draw with it (it takes TrueType
// faces only); the text is then drawn and measured with GDI.
Gdiplus::Font* UsableGdiplusFont(const VxGdiplusFont& font);

// The GDI+ layout of a DrawText format: DT_CENTER and DT_VCENTER centre,
// and the ellipsis flags trim (a later one of them replaces an earlier).
void ApplyDrawTextLayout(Gdiplus::StringFormat* format, UINT textFormat);
