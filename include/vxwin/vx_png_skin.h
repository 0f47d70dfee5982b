// "png": a picture of the PNG pool, drawn through a 32-bit copy made once,
// so that each draw is a few alpha blends with no GDI+ work. The picture is
// shared with the pool and turned in place (flips, rotations) around a
// draw; the pool is used on the interface thread only.
#pragma once

#include "vx_bitmap.h"
#include "vx_skin_base.h"
#include "vx_skin_pieces.h"

class CVxPngSkin : public CVxSkinBase {
public:
    VX_DECLARE_TAG(CVxPngSkin, "png")

    CVxPngSkin();

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void Draw(HDC dc, RECT rect, DWORD state) override;
    void DrawWithAttributes(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source,
                            Gdiplus::ImageAttributes* attributes) override;
    void DrawParallelogram(HDC dc, const POINT* points, const RECT* source) override;
    void DrawPartAlpha(HDC dc, const RECT* destination, const RECT* source, BYTE alpha) override;
    void DrawPart(HDC dc, const RECT* destination, const RECT* source) override;
    void DrawTiled(HDC dc, const RECT* rect) override;
    void DrawPartGray(HDC dc, const RECT* destination, const RECT* source) override;
    void DrawFlipped(HDC dc, RECT rect) override;
    SIZE GetSkinSize() override;
    BOOL IsStateIndependent() override;
    BOOL PrepareImage() override;
    void DecodeAhead() override;
    UINT GetPngPictureId() const override { return m_sourceId > 0 ? static_cast<UINT>(m_sourceId) : 0; }
    virtual void DrawPartToGraphics(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source);

    // Draws the source part into destination turned by angle degrees about its centre.
    void DrawRotated(HDC dc, const RECT* destination, const RECT* source, int angle);

    // Decodes the picture when it has not been drawn yet.
    Gdiplus::Image* GetImage() { return _Image(); }

private:
    // Mirrors the picture around one use when "flip" is set.
    class FlipScope;
    void DrawImagePart(Gdiplus::Graphics& graphics, const RECT* destination, const RECT* source);
    // The pool's picture, decoded on first use; null when there is none.
    Gdiplus::Image* _Image();
    // The 32-bit copy Draw draws from, made on first use (turned as the
    // attributes say); false when there is no picture.
    bool _MakeDrawingCopy();

    Gdiplus::Image* m_image;
    // The picture's size as its header gave it, until it is decoded.
    SIZE m_headerSize;
    int m_sourceId;
    VxSkinGeometry m_geometry;
    int m_flip;
    int m_rotateFlipType;
    CVxBitmap m_grey;
    BOOL m_greyMade;
    // The part and size the grey copy was made for; another asks for a new one.
    RECT m_greySource;
    SIZE m_greySize;
    CVxBitmap m_drawingCopy;
};

// The type that turns a picture back after RotateFlip with type.
int InverseRotateFlipType(int type);
