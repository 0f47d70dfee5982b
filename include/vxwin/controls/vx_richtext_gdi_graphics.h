// Rich text through plain GDI: the state's font and text colour stay
// selected in the DC for the pass and are put back by Release.
#pragma once

#include "vx_richtext_graphics.h"

class CRichTextGdiGraphics final : public IRichTextGraphics {
public:
    CRichTextGdiGraphics(HDC dc, const VxStyle* style, DWORD state);

    void DrawText(const wchar_t* text, int length, const VxRectF* rect) override;
    void MeasureText(const wchar_t* text, int length, VxPointF* size) override;
    void CalcTextRect(const wchar_t* text, int length, VxRectF* rect) override;
    void FillBackground(const VxRectF* rect) override;
    HDC GetHDC() override { return m_dc; }
    void Release() override;

private:
    ~CRichTextGdiGraphics() {}
    CRichTextGdiGraphics(const CRichTextGdiGraphics&) = delete;
    CRichTextGdiGraphics& operator=(const CRichTextGdiGraphics&) = delete;

    HDC m_dc;
    const VxStyle* m_style;
    DWORD m_state;
    COLORREF m_background;
    HGDIOBJ m_previousFont;
    COLORREF m_previousTextColor;
};
