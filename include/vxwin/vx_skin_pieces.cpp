/*
 * Cuts a rectangle into pieces and alpha-blends each from its part of a picture. DrawSkinPieces
 * works out the geometry, while PieceDrawer carries the DC, source and alpha so that a call gives
 * just the target and source boxes. A sub-image width draws one cell at its natural size and
 * ignores the margins; otherwise the margins decide which pieces exist. MakeGrey stands apart and
 * recolours a bitmap in place.
 */
#include "vx_skin_pieces.h"

namespace {

class PieceDrawer {
public:
    PieceDrawer(HDC dc, const CVxBitmap& source, BYTE alpha) : m_dc(dc), m_source(source), m_alpha(alpha) {}
    void operator()(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight) const {
        AlphaBlendBitmap(m_dc, x, y, width, height, m_source, sourceX, sourceY, sourceWidth, sourceHeight, m_alpha);
    }

private:
    HDC m_dc;
    // Held by reference, so the drawer must not outlive the bitmap.
    const CVxBitmap& m_source;
    BYTE m_alpha;
};

}  // namespace

void DrawSkinPieces(HDC dc, const RECT& rect, DWORD state, const CVxBitmap& source, const VxSkinGeometry& g,
                    BYTE alpha, VxPieceStyle style) {
    const PieceDrawer piece(dc, source, alpha);
    const int imageWidth = source.GetWidth();
    const int W = g.subImageWidth ? g.subImageWidth : imageWidth;
    const int H = source.GetHeight();
    const int Rw = rect.right - rect.left;
    const int Rh = rect.bottom - rect.top;

    if (g.subImageWidth) {
        const int count = imageWidth / g.subImageWidth;
        // An index past the end wraps: a 90-pixel picture with 30-pixel cells has three, so state
        // 4 draws cell 1, from x = 30.
        if (count > 0) state %= static_cast<DWORD>(count);
        piece(rect.left, rect.top, W, H, g.subImageWidth * static_cast<int>(state), 0, W, H);
        return;
    }

    const int L = g.left, T = g.top;
    const int ml = g.marginLeft, mr = g.marginRight, mt = g.marginTop, mb = g.marginBottom;
    // With a picture 20 high and a rectangle 50 high, side pieces are 20 tall in the PNG style and
    // 50 in the file style.
    const int sideHeight = style == VX_PIECES_PNG ? std::min(Rh, H) : Rh;

    if (ml > 0) piece(rect.left, rect.top, ml, sideHeight, L, T, ml, Rh);
    if (ml == 0 && mt > 0) piece(rect.left, rect.top, Rw, mt, L, T, Rw, mt);
    // Either margin selects this branch ahead of tiling, so tileMiddle has no effect once a top or
    // bottom margin is set.
    if (mt > 0 || mb > 0) {
        piece(rect.left + ml, rect.top + mt, Rw - ml - mr, Rh - mt - mb, L + ml, T + mt, std::min(W, Rw) - ml - mr,
              std::min(H, Rh) - mt - mb);
    } else if (g.tileMiddle) {
        // Whole source widths are repeated; the last piece is cut, not squeezed.
        int remaining = Rw - ml - mr;
        const int tile = imageWidth - ml - mr;
        // A tile of 0 or less would never use up the remaining width, and the loop would not end.
        if (remaining > 0 && tile > 0) {
            int x = rect.left + ml;
            // With 250 pixels to fill and a tile of 100, two whole tiles are followed by the first
            // 50 columns of a third.
            for (; remaining >= tile; x += tile, remaining -= tile) piece(x, rect.top, tile, Rh, L + ml, T, tile, Rh);
            if (remaining > 0) piece(x, rect.top, remaining, Rh, L + ml, T, remaining, Rh);
        }
    } else if (style == VX_PIECES_PNG) {
        piece(rect.left + ml, rect.top, Rw - ml - mr, sideHeight, L + ml, T, std::min(W, Rw) - ml - mr, Rh);
    } else {
        piece(rect.left + ml, rect.top, Rw - ml - mr, sideHeight, L + ml, T, std::min(Rw, W - ml - mr),
              std::min(Rh, H - T));
    }
    if (mr > 0) piece(rect.right - mr, rect.top, mr, sideHeight, W - mr, T, mr, Rh);
    if (mr == 0 && mb > 0) piece(rect.left, rect.bottom - mb, Rw, mb, L, H - mb, Rw, mb);
}

void MakeGrey(CVxBitmap& bitmap) {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            const DWORD pixel = bitmap.GetPixel(x, y);
            if (!pixel) continue;
            const DWORD red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            // The weights add up to 100, so white stays 255; pure red gives 76 (0x4C), which the
            // multiplication below copies into all three channels as 0x4C4C4C.
            const DWORD grey = (red * 30 + green * 59 + blue * 11) / 100;
            bitmap.SetPixel(x, y, (pixel & 0xFF000000) | grey * 0x010101);
        }
    }
}
