// The piece table shared by the picture skins: one sub-image, or a left,
// right and middle part (stretched or tiled), with optional top and bottom
// margins, each piece alpha-blended from a 32-bit copy of the picture.
#pragma once

#include <windows.h>

#include "vx_bitmap.h"

struct VxSkinGeometry {
    int subImageWidth;
    int left;  // where the used part of the picture starts
    int top;
    int marginLeft;
    int marginRight;
    int marginTop;
    int marginBottom;
    int tileMiddle;
};

// How the file-based skins differ from the png skin: their left, right and
// middle pieces fill the rectangle's height, and the middle takes its source
// from inside the margins.
enum VxPieceStyle {
    VX_PIECES_PNG,
    VX_PIECES_FILE,
};

// source is the picture (width W, height H); alpha the constant alpha.
void DrawSkinPieces(HDC dc, const RECT& rect, DWORD state, const CVxBitmap& source, const VxSkinGeometry& geometry,
                    BYTE alpha, VxPieceStyle style);

// Every pixel that is not 0 becomes grey = (R x 30 + G x 59 + B x 11) / 100,
// keeping its alpha byte.
void MakeGrey(CVxBitmap& bitmap);
