// The two canvases the markup is measured and drawn on: GDI text
// (TextOutW, whole pixels) for "richtext", GDI+ text (fractional advances,
// anti-aliased) for "richtextex". Both draw in the DC's current text colour.
#pragma once

#include <map>

#include "vx_richtext_markup.h"
#include "vxwin/vx_gdiplus.h"

class VxGdiplusFont;

// What both canvases do through the DC: fonts are selected into it and the
// text colour is its own.
class CVxDcMarkupCanvas : public IVxMarkupCanvas {
public:
    void UseFont(HFONT font) override;
    HFONT GetCurrentFont() override;
    COLORREF SetTextColor(COLORREF color) override { return ::SetTextColor(m_dc, color); }
    COLORREF GetTextColor() override { return ::GetTextColor(m_dc); }

protected:
    explicit CVxDcMarkupCanvas(HDC dc) : m_dc(dc) {}
    ~CVxDcMarkupCanvas() {}

    HDC m_dc;
};

class CVxGdiMarkupCanvas final : public CVxDcMarkupCanvas {
public:
    explicit CVxGdiMarkupCanvas(HDC dc) : CVxDcMarkupCanvas(dc) {}

    VxPointF Measure(const wchar_t* text, int length) override;
    void Draw(const wchar_t* text, int length, const VxRectF& rect) override;
};

class CVxGdiPlusMarkupCanvas final : public CVxDcMarkupCanvas {
public:
    CVxGdiPlusMarkupCanvas(HDC dc, int renderingHint);
    ~CVxGdiPlusMarkupCanvas();
    CVxGdiPlusMarkupCanvas(const CVxGdiPlusMarkupCanvas&) = delete;
    CVxGdiPlusMarkupCanvas& operator=(const CVxGdiPlusMarkupCanvas&) = delete;

    VxPointF Measure(const wchar_t* text, int length) override;
    // Into (x, y, width + 1, height + 1), so that rounding never trims it.
    void Draw(const wchar_t* text, int length, const VxRectF& rect) override;

private:
    // The GDI+ font of the DC's current font, made once per pass.
    Gdiplus::Font* CurrentFont();

    Gdiplus::Graphics* m_graphics;
    Gdiplus::StringFormat* m_format;
    std::map<HFONT, VxGdiplusFont*> m_fonts;
};
