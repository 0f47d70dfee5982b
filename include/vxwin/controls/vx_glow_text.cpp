/*
 * Draws text, if wanted over a blurred copy of itself, in an off-screen bitmap and blends that
 * onto the target. DrawGlowText takes the font and colour from the target DC and wraps the
 * bitmap's pixels for GDI+; DrawGlow must run before the sharp text, which would otherwise lie
 * under the blur. The target is touched only by the last blend, so any earlier failure leaves it
 * as it was.
 */
#include "vx_glow_text.h"

#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_element_text.h"
#include "vxwin/vx_gdiplus_font.h"
#include "vxwin/vx_memory_dc.h"

namespace {

// The blurred text: filled as a path in full size, scaled down and up again.
void DrawGlow(Gdiplus::Graphics& target, const wchar_t* text, int length, Gdiplus::Font* font,
              const Gdiplus::RectF& layout, const Gdiplus::StringFormat& format, Gdiplus::ARGB colour) {
    const INT width = static_cast<INT>(layout.Width);
    const INT height = static_cast<INT>(layout.Height);
    Gdiplus::Bitmap full(width, height, PixelFormat32bppARGB);
    Gdiplus::Bitmap small(width / kGlowScale, height / kGlowScale, PixelFormat32bppARGB);
    // Failure here costs only the glow: DrawGlowText still draws the text.
    if (full.GetLastStatus() != Gdiplus::Ok || small.GetLastStatus() != Gdiplus::Ok) return;

    Gdiplus::Graphics fullGraphics(&full);
    fullGraphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    fullGraphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    fullGraphics.SetCompositingQuality(Gdiplus::CompositingQualityAssumeLinear);
    Gdiplus::Graphics smallGraphics(&small);
    smallGraphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    smallGraphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);

    Gdiplus::FontFamily family;
    font->GetFamily(&family);
    Gdiplus::GraphicsPath path;
    // The glow is bold whatever the font's own style, so its strokes are wider than those of
    // regular text drawn over it.
    path.AddString(text, length, &family, Gdiplus::FontStyleBold, font->GetSize(), layout, &format);
    Gdiplus::SolidBrush brush((Gdiplus::Color(colour)));
    fullGraphics.FillPath(&brush, &path);

    // A layout of 120 x 30 shrinks to 20 x 5 pixels; enlarging it again spreads each of them over
    // about 6 x 6, which makes the blur.
    smallGraphics.DrawImage(&full, 0, 0, width / kGlowScale, height / kGlowScale);
    // The sharp shape must go before the enlarged copy comes in, or it would show through the
    // blur.
    fullGraphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    fullGraphics.DrawImage(&small, 0, 0, width, height);
    target.DrawImage(&full, 0, 0);
}

}  // namespace

BOOL DrawGlowText(HDC dc, LPCWSTR text, int length, const RECT* rect, UINT format, BOOL glow, int renderingHint,
                  BYTE textAlpha, Gdiplus::ARGB glowColour) {
    if (!dc || !text || !rect) return FALSE;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    // A glow of less than one pixel cannot be blurred (GDI+ refuses bitmaps
    // without pixels).
    if (width / kGlowScale <= 0 || height / kGlowScale <= 0) return FALSE;
    if (length < 0) length = lstrlenW(text);

    CVxBitmap bitmap;
    if (!bitmap.Create(width, height)) return FALSE;
    bitmap.Clear();
    VxEnsureGdiplus();
    HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    const COLORREF textColour = GetTextColor(dc);
    {
        VxMemoryDC memory(dc, bitmap.GetHandle());
        if (!memory.IsReady()) return FALSE;
        // The previous font goes back on both ways out of this block, so the memory DC is not torn
        // down with the caller's font selected.
        HGDIOBJ previousFont = SelectObject(memory, font);
        VxGdiplusFont gdiplusFont(memory, font);
        // GDI+ draws straight into the bitmap's pixels (bottom-up rows), so
        // that the text keeps its alpha for the blend.
        DWORD* lastRow = bitmap.GetBits() + (height - 1) * width;
        Gdiplus::Bitmap pixels(width, height, -width * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(lastRow));
        Gdiplus::Graphics graphics(&pixels);
        graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(renderingHint));
        Gdiplus::StringFormat stringFormat;
        ApplyDrawTextLayout(&stringFormat, format);
        const Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height));
        Gdiplus::Font* drawingFont = gdiplusFont.GetFont();
        if (!drawingFont || graphics.GetLastStatus() != Gdiplus::Ok) {
            SelectObject(memory, previousFont);
            return FALSE;
        }
        if (glow) DrawGlow(graphics, text, length, drawingFont, layout, stringFormat, glowColour);
        Gdiplus::SolidBrush brush(
            VxColorWithAlpha(textAlpha, textColour));
        graphics.DrawString(text, length, drawingFont, layout, &stringFormat, &brush);
        // Waits until GDI+ has finished writing, since the blend reads these pixels.
        graphics.Flush(Gdiplus::FlushIntentionSync);
        SelectObject(memory, previousFont);
    }
    // The memory DC is gone by now, which leaves the bitmap free: GDI lets a bitmap be selected
    // into one DC at a time.
    return AlphaBlendBitmap(dc, rect->left, rect->top, width, height, bitmap, 0, 0, width, height, 255);
}
