// Rich text through GDI+ (anti-aliased, fractional advances). It owns its
// GDI+ objects for the pass; when any of them could not be made it draws,
// measures and fills nothing.
#pragma once

#include "vx_richtext_graphics.h"
#include "vxwin/vx_gdiplus.h"

class VxGdiplusFont;

class CRichTextGdiPlusGraphics final : public IRichTextGraphics {
public:
    CRichTextGdiPlusGraphics(HDC dc, const VxStyle* style, DWORD state);

    void DrawText(const wchar_t* text, int length, const VxRectF* rect) override;
    // Measured with the same string format the text is drawn with, so that
    // a run is laid out exactly as wide as it will be drawn.
    void MeasureText(const wchar_t* text, int length, VxPointF* size) override;
    void CalcTextRect(const wchar_t* text, int length, VxRectF* rect) override;
    void FillBackground(const VxRectF* rect) override;
    HDC GetHDC() override { return m_dc; }
    void Release() override;

    bool IsReady() const;
    BYTE GetTextAlpha() const { return m_textAlpha; }

private:
    ~CRichTextGdiPlusGraphics();
    CRichTextGdiPlusGraphics(const CRichTextGdiPlusGraphics&) = delete;
    CRichTextGdiPlusGraphics& operator=(const CRichTextGdiPlusGraphics&) = delete;

    HDC m_dc;
    const VxStyle* m_style;
    DWORD m_state;
    BYTE m_textAlpha;
    Gdiplus::Graphics* m_graphics;
    VxGdiplusFont* m_font;
    Gdiplus::SolidBrush* m_textBrush;
    Gdiplus::SolidBrush* m_backgroundBrush;
    Gdiplus::StringFormat* m_format;
};

// The style's DrawText format as a GDI+ string format setting: centring,
// the line limit of DT_SINGLELINE and the ellipsis trimmings (a later
// setting replaces an earlier one).
void ApplyTextModeToFormat(UINT textMode, Gdiplus::StringFormat* format);
