/*
 * Owns one 32-bit DIB section and keeps its handle, size and bit pointer in step: Create and
 * Attach set them together, Destroy and Detach clear them together. Pictures enter through
 * CreateFromImage, which has GDI+ convert them straight into the bits and falls back to drawing.
 * Blending ends in AlphaBlendBitmap, with BlendFrom adding a temporary DC for the target.
 */
#include "vx_bitmap.h"

#include <cstring>

#include "vx_memory_dc.h"

CVxBitmap::CVxBitmap() : m_bitmap(NULL), m_width(0), m_height(0), m_bits(NULL) {}

CVxBitmap::~CVxBitmap() { Destroy(); }

// The old bitmap is given up first, so a failed call leaves the object empty, not unchanged.
BOOL CVxBitmap::Create(int width, int height) {
    Destroy();
    if (width <= 0 || height <= 0) return FALSE;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return FALSE;
    }
    m_bitmap = bitmap;
    m_width = width;
    m_height = height;
    m_bits = static_cast<DWORD*>(bits);
    return TRUE;
}

namespace {

// A decoded picture's pixels converted by GDI+ straight into the rows of a
// bottom-up 32-bit DIB, premultiplied: what drawing the picture onto
// cleared pixels leaves, without a drawing's blend of every pixel (several
// times slower, tens of milliseconds for a window-sized picture under Wine).
bool CopyPremultiplied(Gdiplus::Image* image, DWORD* bits, int width, int height) {
    // A raster picture is a GDI+ bitmap whatever object was made for it.
    if (image->GetType() != Gdiplus::ImageTypeBitmap) return false;
    Gdiplus::Bitmap* bitmap = static_cast<Gdiplus::Bitmap*>(image);
    Gdiplus::BitmapData rows = {};
    rows.Width = static_cast<UINT>(width);
    rows.Height = static_cast<UINT>(height);
    // Scan0 is the last row in memory, the top row of the picture, and the negative stride walks
    // back from there. At 4 by 3 pixels Scan0 is bits + 8 and each row steps -16 bytes, so the
    // bottom row lands at bits + 0.
    rows.Stride = -width * 4;
    rows.PixelFormat = PixelFormat32bppPARGB;
    rows.Scan0 = bits + static_cast<size_t>(height - 1) * width;
    Gdiplus::Rect whole(0, 0, width, height);
    // The user buffer flag makes GDI+ write into the rows given here instead of a buffer of its
    // own.
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                         PixelFormat32bppPARGB, &rows) != Gdiplus::Ok)
        return false;
    bitmap->UnlockBits(&rows);
    return true;
}

}  // namespace

BOOL CVxBitmap::CreateFromImage(Gdiplus::Image* image) {
    if (!image) return FALSE;
    const int width = static_cast<int>(image->GetWidth());
    const int height = static_cast<int>(image->GetHeight());
    if (!Create(width, height)) return FALSE;
    if (CopyPremultiplied(image, m_bits, width, height)) return TRUE;
    // The drawing below blends over what is there, so anything a failed conversion left behind has
    // to go first.
    Clear();
    VxMemoryDC dc(NULL, m_bitmap);
    if (dc.IsReady()) {
        Gdiplus::Graphics graphics(dc);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.DrawImage(image, Gdiplus::Rect(0, 0, width, height), 0, 0, width, height, Gdiplus::UnitPixel);
    }
    return m_bitmap != NULL;
}

void CVxBitmap::Destroy() {
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = NULL;
    m_width = 0;
    m_height = 0;
    m_bits = NULL;
}

HBITMAP CVxBitmap::Detach() {
    HBITMAP bitmap = m_bitmap;
    m_bitmap = NULL;
    m_width = 0;
    m_height = 0;
    m_bits = NULL;
    return bitmap;
}

void CVxBitmap::Attach(CVxBitmap& other) {
    // Without this test Destroy would delete the very bitmap about to be taken over.
    if (&other == this) return;
    Destroy();
    m_bitmap = other.m_bitmap;
    m_width = other.m_width;
    m_height = other.m_height;
    m_bits = other.m_bits;
    // Detach, not Destroy: the handle now belongs to this object and must not be deleted.
    other.Detach();
}

SIZE CVxBitmap::GetSize() const {
    SIZE size = {m_width, m_height};
    return size;
}

// Contains goes first because PixelAt indexes unchecked; an empty bitmap has width 0, so its null
// bits are never reached.
DWORD CVxBitmap::GetPixel(int x, int y) const { return Contains(x, y) ? PixelAt(x, y) : 0; }

void CVxBitmap::SetPixel(int x, int y, DWORD value) {
    if (Contains(x, y)) PixelAt(x, y) = value;
}

void CVxBitmap::Clear() {
    if (m_bits) memset(m_bits, 0, static_cast<size_t>(m_width) * m_height * sizeof(DWORD));
}

BOOL CVxBitmap::BlendFrom(int x, int y, int width, int height, const CVxBitmap& source, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight, BYTE alpha) {
    if (!m_bitmap) return FALSE;
    VxMemoryDC dc(NULL, m_bitmap);
    if (!dc.IsReady()) return FALSE;
    return AlphaBlendBitmap(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, alpha);
}

BOOL AlphaBlendBitmap(HDC target, int x, int y, int width, int height, const CVxBitmap& source, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight, BYTE alpha) {
    // Only the source is cut, not the target, so what remains is stretched: 10 columns asked for
    // at x 95 of a 100 wide bitmap become 5, spread over the full target width.
    sourceWidth = std::min(sourceWidth, source.GetWidth() - sourceX);
    sourceHeight = std::min(sourceHeight, source.GetHeight() - sourceY);
    if (sourceWidth <= 0 || sourceHeight <= 0) return TRUE;

    VxMemoryDC sourceDC(target, source.GetHandle());
    if (!sourceDC.IsReady()) return FALSE;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return AlphaBlend(target, x, y, width, height, sourceDC, sourceX, sourceY, sourceWidth, sourceHeight, blend);
}
