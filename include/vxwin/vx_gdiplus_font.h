// A GDI+ font made from one of the pool's GDI fonts, for text drawn with GDI+.
#pragma once

#include "vx_gdiplus.h"

class VxGdiplusFont {
public:
    VxGdiplusFont(HDC dc, HFONT font);
    ~VxGdiplusFont();
    VxGdiplusFont(const VxGdiplusFont&) = delete;
    VxGdiplusFont& operator=(const VxGdiplusFont&) = delete;

    // Null when no font could be made.
    Gdiplus::Font* GetFont() const { return m_font; }

private:
    Gdiplus::Font* m_font;
};
