/*
 * Draws a skin at the element's size by cutting its picture into nine pieces along four margins.
 * Paint renders the skin into a picture bitmap, ComposeGrid blends the pieces into a cleared grid
 * bitmap, and one last blend puts the grid on the target, so that skinalpha applies once to the
 * finished image. VxPaintWindowShadow drives the same class by hand, with attributes and messages
 * in place of a layout.
 */
#include "vx_expend_img.h"

#include <algorithm>

#include "vxwin/vx_attribute_table.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_memory_dc.h"

namespace {

// Right and bottom hold sizes here, not edges, so RECT helpers such as PtInRect do not fit these
// rectangles.
struct GridPiece {
    RECT target;  // x, y, width, height in the grid
    RECT source;  // x, y, width, height in the skin
};

GridPiece Piece(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    const GridPiece piece = {{x, y, w, h}, {sx, sy, sw, sh}};
    return piece;
}

// Pieces smaller than the margins have no area and are skipped.
void BlendPiece(HDC grid, const CVxBitmap& skin, const GridPiece& p) {
    if (p.target.right <= 0 || p.target.bottom <= 0 || p.source.right <= 0 || p.source.bottom <= 0) return;
    AlphaBlendBitmap(grid, p.target.left, p.target.top, p.target.right, p.target.bottom, skin, p.source.left,
                     p.source.top, p.source.right, p.source.bottom, 255);
}

}  // namespace

CVxExpendImg::CVxExpendImg()
    : m_skinAlpha(255), m_marginLeft(0), m_marginRight(0), m_marginTop(0), m_marginBottom(0), m_stretch(0) {}

HRESULT CVxExpendImg::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "skin") {
        m_skin = value;
        return S_OK;
    }
    const VxNumberAttribute numbers[] = {{"skinalpha", &m_skinAlpha},     {"margin_left", &m_marginLeft},
                                         {"margin_right", &m_marginRight}, {"margin_top", &m_marginTop},
                                         {"margin_bottom", &m_marginBottom}, {"stretch", &m_stretch}};
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

void CVxExpendImg::Paint(HDC dc) {
    CVxSkinBase* skin = VxFindSkin(m_skin);
    const VxElementBox box(*this);
    if (!skin || box.width <= 0 || box.height <= 0) return;
    const SIZE S = skin->GetSkinSize();
    if (S.cx <= 0 || S.cy <= 0) return;

    CVxBitmap grid, picture;
    if (!grid.Create(box.width, box.height) || !picture.Create(S.cx, S.cy)) return;
    grid.Clear();
    picture.Clear();
    {
        VxMemoryDC pictureDC(dc, picture.GetHandle());
        // Target and source are the same rectangle: the skin is drawn unscaled, and the margins
        // can then be cut out in skin pixels.
        const RECT whole = {0, 0, S.cx, S.cy};
        skin->DrawPart(pictureDC, &whole, &whole);
    }
    // GDI may batch its drawing; the flush completes the picture's pixels before the bitmap serves
    // as a blend source.
    GdiFlush();

    const int W = box.width, H = box.height;
    {
        // The grid must be out of this DC before it is blended onto the target.
        VxMemoryDC gridDC(dc, grid.GetHandle());
        ComposeGrid(gridDC, picture, S, W, H);
    }
    GdiFlush();
    AlphaBlendBitmap(dc, box.rect.left, box.rect.top, W, H, grid, 0, 0, W, H, static_cast<BYTE>(m_skinAlpha));
}

void CVxExpendImg::ComposeGrid(HDC gridDC, const CVxBitmap& picture, SIZE S, int W, int H) const {
    const int L = m_marginLeft, R = m_marginRight, T = m_marginTop, B = m_marginBottom;
    // The extent of the skin that the edges and the unstretched centre draw from. With a skin 100
    // wide, side margins of 30 and a grid 80 wide, mw is 80 and the top edge takes 80 - 30 - 30 =
    // 20 source pixels for 20 target pixels. In a grid 200 wide, mw is 100 and 40 source pixels
    // stretch to 140.
    const int mw = std::min(static_cast<int>(S.cx), W), mh = std::min(static_cast<int>(S.cy), H);
    // A margin of zero drops the corners and the edge that depend on it; the neighbouring pieces
    // then reach the border.
    if (L && T) BlendPiece(gridDC, picture, Piece(0, 0, L, T, 0, 0, L, T));
    if (R && T) BlendPiece(gridDC, picture, Piece(W - R, 0, R, T, S.cx - R, 0, R, T));
    if (L && B) BlendPiece(gridDC, picture, Piece(0, H - B, L, B, 0, S.cy - B, L, B));
    if (R && B) BlendPiece(gridDC, picture, Piece(W - R, H - B, R, B, S.cx - R, S.cy - B, R, B));
    if (L) BlendPiece(gridDC, picture, Piece(0, T, L, H - T - B, 0, T, L, mh - T - B));
    if (R) BlendPiece(gridDC, picture, Piece(W - R, T, R, H - T - B, S.cx - R, T, R, mh - T - B));
    if (T) BlendPiece(gridDC, picture, Piece(L, 0, W - L - R, T, L, 0, mw - L - R, T));
    if (B) BlendPiece(gridDC, picture, Piece(L, H - B, W - L - R, B, L, S.cy - B, mw - L - R, B));
    if (m_stretch) {
        // The source is the skin's full centre, not the cut one: in the grid 80 wide, 40 source
        // pixels are squeezed into 20.
        BlendPiece(gridDC, picture, Piece(L, T, W - L - R, H - T - B, L, T, S.cx - L - R, S.cy - T - B));
    } else {
        BlendPiece(gridDC, picture, Piece(L, T, W - L - R, H - T - B, L, T, mw - L - R, mh - T - B));
    }
}

void VxPaintWindowShadow(HDC dc, const RECT& rect) {
    CVxExpendImg shadow;
    shadow.SetAttribute("pos", "0,0,-0,-0", TRUE);
    // Outside a layout nothing places the element, so a placement message made up here gives it
    // rect. Paint needs this, since it draws nothing in an empty box.
    WINDOWPOS placement = {};
    placement.x = rect.left;
    placement.y = rect.top;
    placement.cx = rect.right - rect.left;
    placement.cy = rect.bottom - rect.top;
    shadow.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&placement));
    const char* margins[] = {"margin_left", "margin_right", "margin_top", "margin_bottom"};
    for (size_t i = 0; i < sizeof(margins) / sizeof(margins[0]); ++i) shadow.SetAttribute(margins[i], "30", TRUE);
    shadow.SetAttribute("skin", "shadow", TRUE);
    // The DC travels in wParam, where CVxPaintedElement looks for it. The alpha is still the
    // constructor's 255.
    shadow.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}
