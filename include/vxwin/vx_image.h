// A GDI bitmap cut into equal sub-images side by side, drawn plainly, with a
// transparent mask colour, or with per-pixel alpha. The bitmap belongs to
// the bitmap pool, not to the image.
#pragma once

#include <windows.h>

enum VxImageDrawMode {
    VX_IMAGE_PLAIN = 0,
    VX_IMAGE_MASKED = 1,
    VX_IMAGE_ALPHA = 2,
};

const COLORREF kVxDefaultMaskColor = RGB(0xFF, 0x00, 0xFF);

class CVxImage {
public:
    CVxImage();

    void SetBitmap(HBITMAP bitmap) { m_bitmap = bitmap; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    // 0: the bitmap is one image.
    void SetSubImageWidth(int width) { m_subImageWidth = width; }
    int GetSubImageWidth() const { return m_subImageWidth; }
    void SetDrawMode(int mode) { m_drawMode = mode; }
    int GetDrawMode() const { return m_drawMode; }
    void SetMaskColor(COLORREF color) { m_maskColor = color; }
    COLORREF GetMaskColor() const { return m_maskColor; }

    BOOL GetImageSize(int* width, int* height) const;
    // Index -1: no sub-image offset. The alpha mode draws nothing here.
    BOOL DrawPiece(HDC target, int x, int y, int width, int height, int sourceX, int sourceY, DWORD rop,
                   int subImage) const;
    BOOL StretchPiece(HDC target, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight, DWORD rop, int subImage) const;
    // Index -1: the whole bitmap.
    BOOL DrawSubImage(HDC target, int x, int y, int subImage) const;

private:
    int SubImageOffset(int subImage) const;

    HBITMAP m_bitmap;
    int m_subImageWidth;
    int m_drawMode;
    COLORREF m_maskColor;
};

// Transparent copy: source pixels of the mask colour leave the target alone.
BOOL MaskedBlit(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, COLORREF maskColor);

// Straight (not premultiplied) per-pixel alpha from a 32-bit bitmap.
BOOL AlphaBlendPixels(HDC target, int x, int y, int width, int height, HBITMAP source, int sourceX, int sourceY);
