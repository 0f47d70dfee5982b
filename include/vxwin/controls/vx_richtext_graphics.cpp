#include "vx_richtext_graphics.h"

#include "vx_richtext_gdi_graphics.h"
#include "vx_richtext_gdiplus_graphics.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_style.h"

// One rule for both back-ends, and the same one the element background
// follows: a hovered or pushed state takes the hover background when the
// style has one. (Choosing per back-end would make a style look different
// by its "gdiplus" switch alone.)
VxRichTextLook ChooseRichTextLook(const VxStyle* style, DWORD state) {
    VxRichTextLook look = {CLR_INVALID, GetStyledFont(FALSE, FALSE, FALSE, 0), CLR_INVALID};
    if (style) {
        look.text = style->GetTextColor();
        look.background = style->GetBackgroundColor();
        if (state & 0x10) {
            if (style->GetDisabledTextColor() != CLR_INVALID) look.text = style->GetDisabledTextColor();
        } else if (state & (0x01 | 0x02)) {
            if (style->GetHoverTextColor() != CLR_INVALID) look.text = style->GetHoverTextColor();
            if (style->GetHoverFont()) look.font = style->GetHoverFont();
            if (style->GetHoverBackgroundColor() != CLR_INVALID) look.background = style->GetHoverBackgroundColor();
        } else if (style->GetFont()) {
            look.font = style->GetFont();
        }
    }
    if (look.text == CLR_INVALID) look.text = 0;
    return look;
}

IRichTextGraphics* CreateRichTextGraphics(HDC dc, const VxStyle* style, DWORD state) {
    if (!dc) return NULL;
    if (style && style->GetGdiplus()) return new CRichTextGdiPlusGraphics(dc, style, state);
    return new CRichTextGdiGraphics(dc, style, state);
}

void PlaceTextRect(const VxPointF& size, UINT textMode, float halfPixel, VxRectF* rect) {
    if (!rect) return;
    rect->right = rect->left + size.x;
    const float height = rect->Height();
    if (height == 0 || size.y >= height) {
        rect->bottom = rect->top + size.y;
    } else if (textMode & DT_BOTTOM) {
        rect->top = rect->bottom - size.y;
    } else if (textMode & DT_VCENTER) {
        rect->top = rect->top + static_cast<float>(static_cast<int>((height - size.y) / 2)) - halfPixel;
        rect->bottom = rect->top + size.y + halfPixel;
    } else {
        rect->bottom = rect->top + size.y;
    }
}
