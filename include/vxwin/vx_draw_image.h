// Stretched drawing of a CVxImage: a three-part horizontal stretch and a
// nine-part frame, each stretching a one-pixel column (and row) of the image.
#pragma once

#include <windows.h>

#include "vx_image.h"

// Part bits of DrawImgFrame.
enum VxFramePart {
    VX_FRAME_TOP = 0x01,
    VX_FRAME_BOTTOM = 0x04,
    VX_FRAME_LEFT = 0x08,
    VX_FRAME_RIGHT = 0x20,
};

// Column left is stretched over the middle; the pieces keep the image's height.
void DrawImgHorzExtend(HDC dc, const CVxImage* image, RECT rect, int left, int subImage);

// Column left and row top are stretched along the edges; the inner rectangle
// is filled with centre unless that is CLR_INVALID.
void DrawImgFrame(HDC dc, const CVxImage* image, const RECT* rect, int left, int top, COLORREF centre, UINT part);

// An opaque fill through the background colour, which it gives back after.
void FillSolidRect(HDC dc, const RECT* rect, COLORREF color);
