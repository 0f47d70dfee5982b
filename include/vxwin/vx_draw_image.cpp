/*
 * Paints bars and frames of varying size from small images. Ends and corners are copied at their
 * own size, while a one-pixel column or row is stretched over the gap between them. Both image
 * functions measure the image on every call and draw nothing when it is null or yields no size.
 */
#include "vx_draw_image.h"

void FillSolidRect(HDC dc, const RECT* rect, COLORREF color) {
    const COLORREF previous = SetBkColor(dc, color);
    // With zero characters to draw, ETO_OPAQUE only paints the rectangle in the background colour,
    // so no brush has to be made and freed.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, L"", 0, NULL);
    SetBkColor(dc, previous);
}

void DrawImgHorzExtend(HDC dc, const CVxImage* image, RECT rect, int left, int subImage) {
    if (!image) return;
    int w = 0, h = 0;
    if (!image->GetImageSize(&w, &h)) return;
    if (rect.right - rect.left < w) rect.right = rect.left + w;
    if (image->GetSubImageWidth()) w = image->GetSubImageWidth();

    // The stretched column belongs to neither end, hence the minus one: with w 21 and left 10 the
    // right end is 10 wide, and a rect 100 wide leaves 100 - 21 + 1 = 80 for the middle.
    const int rightWidth = w - left - 1;
    image->DrawPiece(dc, rect.left, rect.top, left, h, 0, 0, SRCCOPY, subImage);
    image->DrawPiece(dc, rect.right - rightWidth, rect.top, rightWidth, h, left + 1, 0, SRCCOPY, subImage);
    image->StretchPiece(dc, rect.left + left, rect.top, (rect.right - rect.left) - w + 1, h, left, 0, 1, h, SRCCOPY,
                        subImage);
}

void DrawImgFrame(HDC dc, const CVxImage* image, const RECT* rect, int left, int top, COLORREF centre, UINT part) {
    if (!image || !rect) return;
    int w = 0, h = 0;
    if (!image->GetImageSize(&w, &h)) return;
    const int right = w - left - 1;
    const int bottom = h - top - 1;
    const bool hasTop = (part & VX_FRAME_TOP) != 0;
    const bool hasBottom = (part & VX_FRAME_BOTTOM) != 0;
    const bool hasLeft = (part & VX_FRAME_LEFT) != 0;
    const bool hasRight = (part & VX_FRAME_RIGHT) != 0;

    // A side that is not drawn is not inset, so the neighbouring edges and the centre run on to
    // the rectangle's border there.
    RECT inner = *rect;
    if (hasLeft) inner.left += left;
    if (hasTop) inner.top += top;
    if (hasRight) inner.right -= right;
    if (hasBottom) inner.bottom -= bottom;
    const int innerWidth = inner.right - inner.left;
    const int innerHeight = inner.bottom - inner.top;

    if (hasTop && hasLeft) image->DrawPiece(dc, rect->left, rect->top, left, top, 0, 0, SRCCOPY, -1);
    if (hasTop && hasRight) image->DrawPiece(dc, inner.right, rect->top, right, top, left + 1, 0, SRCCOPY, -1);
    if (hasBottom && hasLeft) image->DrawPiece(dc, rect->left, inner.bottom, left, bottom, 0, top + 1, SRCCOPY, -1);
    if (hasBottom && hasRight) {
        image->DrawPiece(dc, inner.right, inner.bottom, right, bottom, left + 1, top + 1, SRCCOPY, -1);
    }

    if (hasTop) image->StretchPiece(dc, inner.left, rect->top, innerWidth, top, left, 0, 1, top, SRCCOPY, -1);
    if (hasLeft) image->StretchPiece(dc, rect->left, inner.top, left, innerHeight, 0, top, left, 1, SRCCOPY, -1);
    if (hasBottom) {
        image->StretchPiece(dc, inner.left, rect->bottom - bottom, innerWidth, bottom, left, top + 1, 1, bottom,
                            SRCCOPY, -1);
    }
    if (hasRight) {
        image->StretchPiece(dc, inner.right, inner.top, right, innerHeight, left + 1, top, right, 1, SRCCOPY, -1);
    }

    if (centre != CLR_INVALID) FillSolidRect(dc, &inner, centre);
}
