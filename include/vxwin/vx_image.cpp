/*
 * Draws a bitmap, or one cell of a horizontal strip of equal cells, in one of three ways chosen by
 * the draw mode: a plain copy, a copy that leaves out one mask colour, or a per-pixel alpha blend.
 * The CVxImage methods work out the source rectangle and hand the special modes to MaskedBlit and
 * AlphaBlendPixels. MaskedBlit works with raster operations alone, while AlphaBlendPixels reads
 * the source through TopDownPixels and blends in memory before copying back.
 */
#include "vx_image.h"

#include <vector>

#include "vx_memory_dc.h"

CVxImage::CVxImage()
    : m_bitmap(NULL), m_subImageWidth(0), m_drawMode(VX_IMAGE_PLAIN), m_maskColor(kVxDefaultMaskColor) {}

BOOL CVxImage::GetImageSize(int* width, int* height) const {
    BITMAP info = {};
    if (!m_bitmap || !GetObjectW(m_bitmap, sizeof(info), &info)) return FALSE;
    if (width) *width = info.bmWidth;
    if (height) *height = info.bmHeight;
    return TRUE;
}

int CVxImage::SubImageOffset(int subImage) const {
    // Index -1 means the whole bitmap, and a cell width of 0 means there are no cells; both start
    // at 0. With cells 16 wide, index 2 starts at 32.
    return (subImage != -1 && m_subImageWidth != 0) ? subImage * m_subImageWidth : 0;
}

BOOL CVxImage::DrawPiece(HDC target, int x, int y, int width, int height, int sourceX, int sourceY, DWORD rop,
                         int subImage) const {
    VxMemoryDC source(target, m_bitmap);
    if (!source.IsReady()) return FALSE;
    sourceX += SubImageOffset(subImage);
    // Only the plain mode uses rop. Alpha images are not drawn piecewise: they fall to the default
    // case and return FALSE.
    switch (m_drawMode) {
    case VX_IMAGE_PLAIN:
        return BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop);
    case VX_IMAGE_MASKED:
        return MaskedBlit(target, x, y, width, height, source, sourceX, sourceY, width, height, m_maskColor);
    default:
        return FALSE;
    }
}

BOOL CVxImage::StretchPiece(HDC target, int x, int y, int width, int height, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, DWORD rop, int subImage) const {
    VxMemoryDC source(target, m_bitmap);
    if (!source.IsReady()) return FALSE;
    sourceX += SubImageOffset(subImage);
    switch (m_drawMode) {
    case VX_IMAGE_PLAIN:
        return StretchBlt(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    case VX_IMAGE_MASKED:
        return MaskedBlit(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                          m_maskColor);
    default:
        return FALSE;
    }
}

BOOL CVxImage::DrawSubImage(HDC target, int x, int y, int subImage) const {
    // A numbered cell needs a cell width. Here its absence is refused, where SubImageOffset would
    // fall back to 0.
    if (!m_bitmap || (m_subImageWidth == 0 && subImage != -1)) return FALSE;
    int bitmapWidth = 0, height = 0;
    if (!GetImageSize(&bitmapWidth, &height)) return FALSE;
    const int width = subImage == -1 ? bitmapWidth : m_subImageWidth;
    const int sourceX = subImage == -1 ? 0 : subImage * m_subImageWidth;

    switch (m_drawMode) {
    case VX_IMAGE_PLAIN: {
        VxMemoryDC source(target, m_bitmap);
        return source.IsReady() && BitBlt(target, x, y, width, height, source, sourceX, 0, SRCCOPY);
    }
    case VX_IMAGE_MASKED: {
        VxMemoryDC source(target, m_bitmap);
        return source.IsReady() &&
               MaskedBlit(target, x, y, width, height, source, sourceX, 0, width, height, m_maskColor);
    }
    case VX_IMAGE_ALPHA:
        // The blend takes the bitmap itself and not a DC, because it reads the alpha bytes from
        // the pixels.
        return AlphaBlendPixels(target, x, y, width, height, m_bitmap, sourceX, 0);
    default:
        return FALSE;
    }
}

namespace {

// Monochrome-to-colour copies paint 0 bits in the text colour and 1 bits in
// the background colour of the target DC; this sets both for one copy.
class MonoColors {
public:
    // The setters return the colours they replace, which the destructor puts back, so the object's
    // scope must enclose the copy it is meant for.
    MonoColors(HDC dc, COLORREF zeroBits, COLORREF oneBits)
        : m_dc(dc), m_text(SetTextColor(dc, zeroBits)), m_background(SetBkColor(dc, oneBits)) {}
    ~MonoColors() {
        SetTextColor(m_dc, m_text);
        SetBkColor(m_dc, m_background);
    }

private:
    HDC m_dc;
    COLORREF m_text;
    COLORREF m_background;
};

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

// Draws the source without its maskColor pixels. A monochrome mask gets 1 where a pixel has that
// colour and 0 elsewhere. The target is then blackened where the mask is 0, the colour copy where
// it is 1, and the two are joined with OR, so each pixel comes from just one of them.
BOOL MaskedBlit(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, COLORREF maskColor) {
    if (width <= 0 || height <= 0) return FALSE;
    HBITMAP colorBitmap = CreateCompatibleBitmap(target, width, height);
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, NULL);
    BOOL ok = FALSE;
    if (colorBitmap && maskBitmap) {
        VxMemoryDC color(target, colorBitmap);
        VxMemoryDC mask(target, maskBitmap);
        if (color.IsReady() && mask.IsReady()) {
            if (sourceWidth == width && sourceHeight == height) {
                BitBlt(color, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
            } else {
                // This mode drops surplus lines instead of mixing neighbours, so mask pixels keep
                // the exact colour that the comparison below needs.
                SetStretchBltMode(color, COLORONCOLOR);
                StretchBlt(color, 0, 0, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
            }
            // Colour to monochrome: pixels equal to the background colour become 1.
            const COLORREF oldBackground = SetBkColor(color, maskColor);
            BitBlt(mask, 0, 0, width, height, color, 0, 0, SRCCOPY);
            SetBkColor(color, oldBackground);
            {
                // Mask bits of 1 become black and those of 0 white, so AND clears the masked
                // pixels of the copy and leaves the others unchanged.
                MonoColors blacken(color, kWhite, kBlack);
                BitBlt(color, 0, 0, width, height, mask, 0, 0, SRCAND);
            }
            // The opposite colours for the target: white keeps what lies under masked pixels, and
            // black clears the place for the image.
            MonoColors keep(target, kBlack, kWhite);
            BitBlt(target, x, y, width, height, mask, 0, 0, SRCAND);
            // One side of this OR is black at each pixel, so the other side passes through
            // unchanged.
            BitBlt(target, x, y, width, height, color, 0, 0, SRCPAINT);
            ok = TRUE;
        }
    }
    // The memory DCs have gone out of scope by here; a bitmap still selected into a DC cannot be
    // deleted.
    if (colorBitmap) DeleteObject(colorBitmap);
    if (maskBitmap) DeleteObject(maskBitmap);
    return ok;
}

namespace {

// The 32-bit pixels of a bitmap as a DIB section, copied into one of its own
// when the bitmap is not a DIB section already. Rows are read top-down.
class TopDownPixels {
public:
    explicit TopDownPixels(HBITMAP bitmap) : m_copy(NULL), m_bits(NULL), m_width(0), m_height(0), m_bottomUp(true) {
        DIBSECTION dib = {};
        // GetObject fills a whole DIBSECTION only for a DIB section. Its bits are then borrowed,
        // so the bitmap must outlive this object.
        if (GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits) {
            Take(dib);
            return;
        }
        BITMAP plain = {};
        if (!GetObjectW(bitmap, sizeof(plain), &plain)) return;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = plain.bmWidth;
        // A positive height makes the copy bottom-up, which Take reads back from the header.
        info.bmiHeader.biHeight = plain.bmHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        m_copy = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        if (!m_copy) return;
        {
            VxMemoryDC from(NULL, bitmap);
            VxMemoryDC to(NULL, m_copy);
            BitBlt(to, 0, 0, plain.bmWidth, plain.bmHeight, from, 0, 0, SRCCOPY);
        }
        // GDI may batch its drawing, so the copy has to be completed before the bits are read
        // directly.
        GdiFlush();
        if (GetObjectW(m_copy, sizeof(dib), &dib) == sizeof(dib)) Take(dib);
    }
    ~TopDownPixels() {
        if (m_copy) DeleteObject(m_copy);
    }
    bool IsReady() const { return m_bits != NULL; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // In a bottom-up bitmap 10 rows high, y 0 is stored row 9. Rows of 32-bit pixels have no
    // padding, so the width serves as stride. Nothing is checked here: the caller keeps x and y in
    // range.
    DWORD At(int x, int y) const { return m_bits[x + (m_bottomUp ? m_height - 1 - y : y) * m_width]; }

private:
    void Take(const DIBSECTION& dib) {
        m_bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
        m_width = dib.dsBm.bmWidth;
        m_height = dib.dsBm.bmHeight;
        m_bottomUp = dib.dsBmih.biHeight > 0;
    }

    HBITMAP m_copy;
    const DWORD* m_bits;
    int m_width;
    int m_height;
    bool m_bottomUp;
};

int BitsPerPixel(HBITMAP bitmap) {
    BITMAP info = {};
    return GetObjectW(bitmap, sizeof(info), &info) ? info.bmBitsPixel : 0;
}

}  // namespace

BOOL AlphaBlendPixels(HDC target, int x, int y, int width, int height, HBITMAP source, int sourceX, int sourceY) {
    // At reads whole 32-bit pixels with alpha in the top byte, so other depths are refused, as is
    // a bitmap whose depth cannot be read (0).
    if (!source || BitsPerPixel(source) != 32 || width <= 0 || height <= 0) return FALSE;
    TopDownPixels pixels(source);
    if (!pixels.IsReady()) return FALSE;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, so rows match the source walk
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP copy = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!copy) return FALSE;
    BOOL result = FALSE;
    {
        VxMemoryDC copyDC(target, copy);
        if (copyDC.IsReady()) {
            // The target's present pixels are fetched first, as the background to blend over.
            BitBlt(copyDC, 0, 0, width, height, target, x, y, SRCCOPY);
            GdiFlush();
            // DIB rows are padded to 4 bytes: a width of 5 takes 15 bytes of pixels and a stride
            // of 16.
            const int stride = (width * 3 + 3) & ~3;
            BYTE* rows = static_cast<BYTE*>(bits);
            for (int row = 0; row < height; ++row) {
                const int sy = sourceY + row;
                // Pixels outside the source are skipped, so the target shows there unchanged.
                if (sy < 0 || sy >= pixels.Height()) continue;
                for (int column = 0; column < width; ++column) {
                    const int sx = sourceX + column;
                    if (sx < 0 || sx >= pixels.Width()) continue;
                    const DWORD pixel = pixels.At(sx, sy);
                    const int a = pixel >> 24;
                    BYTE* out = rows + row * stride + column * 3;
                    for (int channel = 0; channel < 3; ++channel) {
                        const int from = (pixel >> (8 * channel)) & 0xFF;
                        // Both formats store blue, green, red from the lowest byte up, so the
                        // channel index fits both. Colour 200 at alpha 128 over 100 gives (25600 +
                        // 12700) / 255 = 150; alpha 0 keeps the target and 255 replaces it.
                        out[channel] = static_cast<BYTE>((from * a + out[channel] * (255 - a)) / 255);
                    }
                }
            }
            result = BitBlt(target, x, y, width, height, copyDC, 0, 0, SRCCOPY);
        }
    }
    DeleteObject(copy);
    return result;
}
