// The kit's canvas: a 32-bit DIB section with direct pixel access. Pixels
// are 0xAARRGGBB values in bottom-up rows; x and y count from the top-left.
// Wherever a bitmap is drawn with AlphaBlendBitmap its alpha is premultiplied.
#pragma once

#include <windows.h>

#include "vx_gdiplus.h"

class CVxBitmap {
public:
    CVxBitmap();
    virtual ~CVxBitmap();
    // One owner per bitmap handle: copies are made by drawing (BlendFrom).
    CVxBitmap(const CVxBitmap&) = delete;
    CVxBitmap& operator=(const CVxBitmap&) = delete;

    BOOL Create(int width, int height);
    // The whole image at its own size, its pixels premultiplied (as drawing
    // it onto cleared pixels leaves them).
    BOOL CreateFromImage(Gdiplus::Image* image);
    void Destroy();
    // Answers the handle and forgets it; the caller owns it then.
    HBITMAP Detach();
    // Takes over the other's bitmap (no pixel copy); the other ends empty.
    void Attach(CVxBitmap& other);

    HBITMAP GetHandle() const { return m_bitmap; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    SIZE GetSize() const;
    DWORD* GetBits() const { return m_bits; }
    BOOL IsEmpty() const { return m_bitmap == NULL; }

    // 0 outside the bitmap.
    DWORD GetPixel(int x, int y) const;
    // Ignored outside the bitmap.
    void SetPixel(int x, int y, DWORD value);
    void Clear();

    BOOL BlendFrom(int x, int y, int width, int height, const CVxBitmap& source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, BYTE alpha);

    // Sets the alpha byte of every pixel whose value differs from pixel.
    void SetAlphaExceptColor(BYTE alpha, DWORD pixel);
    // Pixels inside the region become fully transparent (0).
    void EraseRegion(HRGN region);
    BOOL Draw(HDC dc, int x, int y, DWORD rop) const;

    // Presents the bitmap on a layered window at the window's own place.
    BOOL UpdateLayered(HWND window, HDC destination, int sourceX, int sourceY, BYTE constantAlpha,
                       BYTE alphaFormat, BYTE blendOperation, BYTE blendFlags, COLORREF key, DWORD flags) const;
    BOOL UpdateLayeredAt(HWND window, const RECT* screenRect, HDC destination, int sourceX, int sourceY,
                         BYTE constantAlpha, BYTE alphaFormat, BYTE blendOperation, BYTE blendFlags,
                         COLORREF key, DWORD flags) const;

private:
    bool Contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    DWORD& PixelAt(int x, int y) const { return m_bits[x + (m_height - 1 - y) * m_width]; }

    HBITMAP m_bitmap;
    int m_width;
    int m_height;
    DWORD* m_bits;
};

// Source-over blend with per-pixel (premultiplied) and constant alpha,
// stretching the source rectangle onto the target rectangle. The source
// rectangle is first cut to the bitmap (the system refuses one that runs
// past it); when nothing is left, nothing is drawn and the answer is TRUE.
BOOL AlphaBlendBitmap(HDC target, int x, int y, int width, int height, const CVxBitmap& source, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight, BYTE alpha);

BOOL UpdateLayeredFromBitmap(HBITMAP bitmap, HWND window, const RECT* screenRect, HDC destination, int sourceX,
                             int sourceY, BYTE constantAlpha, BYTE alphaFormat, BYTE blendOperation,
                             BYTE blendFlags, COLORREF key, DWORD flags);
