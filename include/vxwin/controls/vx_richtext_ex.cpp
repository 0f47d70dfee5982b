/*
 * Pairs the making and deleting of the GDI+ canvas: ReleaseCanvas casts back to the class
 * CreateCanvas made.
 */
#include "vx_richtext_ex.h"

#include "vx_richtext_canvas.h"

IVxMarkupCanvas* CVxRichTextEx::CreateCanvas(HDC dc) {
    return new CVxGdiPlusMarkupCanvas(dc, GetStyle()->GetTextRenderingHint());
}

void CVxRichTextEx::ReleaseCanvas(IVxMarkupCanvas* canvas) { delete static_cast<CVxGdiPlusMarkupCanvas*>(canvas); }
