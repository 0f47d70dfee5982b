// How rich text measures and draws: one interface with a GDI and a GDI+
// implementation, so that the same layout code serves both kinds of text.
// A back-end is bound to one DC, one style and one set of element state
// bits for one layout or paint pass.
#pragma once

#include <windows.h>

#include "vx_richtext_geometry.h"

class VxStyle;

class IRichTextGraphics {
public:
    // Draws the text in the rectangle with the style's DrawText format.
    virtual void DrawText(const wchar_t* text, int length, const VxRectF* rect) = 0;
    // The size of the text on one line: width in x, height in y.
    virtual void MeasureText(const wchar_t* text, int length, VxPointF* size) = 0;
    // The rectangle the text takes when drawn from rect's top-left inside
    // rect's height, placed by the style's DT_BOTTOM and DT_VCENTER.
    virtual void CalcTextRect(const wchar_t* text, int length, VxRectF* rect) = 0;
    // Fills with the state's background colour; nothing when there is none.
    virtual void FillBackground(const VxRectF* rect) = 0;
    virtual HDC GetHDC() = 0;
    // Gives the DC back as it was and destroys the back-end: the only way a
    // back-end ends.
    virtual void Release() = 0;

protected:
    ~IRichTextGraphics() {}
};

// The colours and font a style gives rich text in one state (0x01 hover,
// 0x02 pushed, 0x10 disabled), the same for both back-ends.
struct VxRichTextLook {
    COLORREF text;        // black when the style sets none
    HFONT font;           // never null while the font pool can make fonts
    COLORREF background;  // CLR_INVALID: nothing is filled
};
VxRichTextLook ChooseRichTextLook(const VxStyle* style, DWORD state);

// The back-end a style asks for: GDI+ with the style's "gdiplus" switch,
// else GDI. Null only when the DC is null.
IRichTextGraphics* CreateRichTextGraphics(HDC dc, const VxStyle* style, DWORD state);

// The vertical placement shared by both back-ends' CalcTextRect. halfPixel
// is the GDI+ back-end's extra half pixel above and below centred text.
void PlaceTextRect(const VxPointF& size, UINT textMode, float halfPixel, VxRectF* rect);
