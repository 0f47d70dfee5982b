/*
 * Draws one picture of the PNG pool in several ways. The pool is asked for the size first and for
 * the decoded picture only when something needs its pixels. Plain drawing goes through a bitmap
 * copy kept for later draws, while the part, tiled, rotated and parallelogram draws hand the
 * shared picture to GDI+ each time. Flips are done by turning that shared picture in place and
 * back again within one scope, so two such scopes must not be mixed carelessly and nothing may
 * keep the turned state. PrepareImage has to succeed before any draw, since decoding starts only
 * once the picture counts as loaded.
 */
#include "vx_png_skin.h"

#include "vx_attribute_table.h"
#include "vx_image_pools.h"
#include "vx_memory_dc.h"

namespace {

const int kMirror = Gdiplus::RotateNoneFlipX;

// GDI+ wants a width and height where RECT holds right and bottom: {10, 20, 50, 80} becomes x 10,
// y 20, width 40, height 60.
Gdiplus::Rect ToRect(const RECT& r) { return Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Only the quarter turns need a different type to undo them. A half turn, a flip, and a quarter
// turn combined with a flip are each their own inverse, so applying the same type twice gives the
// first picture back.
int InverseRotateFlipType(int type) {
    if (type == Gdiplus::Rotate90FlipNone) return Gdiplus::Rotate270FlipNone;
    if (type == Gdiplus::Rotate270FlipNone) return Gdiplus::Rotate90FlipNone;
    return type;
}

// Turns the picture for the life of the scope and turns it back at the end, on early returns too.
// The pool shares the picture, so a turn left in place would show in other users' draws. Type 0 is
// RotateNoneFlipNone, and both ends then skip the work. The scope must end before the picture is
// used unturned.
class CVxPngSkin::FlipScope {
public:
    FlipScope(Gdiplus::Image* image, int type) : m_image(image), m_type(type) {
        if (m_image && m_type) m_image->RotateFlip(static_cast<Gdiplus::RotateFlipType>(m_type));
    }
    ~FlipScope() {
        if (m_image && m_type) m_image->RotateFlip(static_cast<Gdiplus::RotateFlipType>(InverseRotateFlipType(m_type)));
    }

private:
    Gdiplus::Image* m_image;
    int m_type;
};

CVxPngSkin::CVxPngSkin()
    : m_image(NULL), m_headerSize(), m_sourceId(0), m_geometry(), m_flip(0), m_rotateFlipType(0), m_greyMade(FALSE),
      m_greySource(), m_greySize() {}

// The base class gets the attribute first, and only a name or value it does not accept is looked
// up in the number table. A name in neither place gives E_FAIL.
HRESULT CVxPngSkin::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    const VxNumberAttribute numbers[] = {
        {"src", &m_sourceId},
        {"subwidth", &m_geometry.subImageWidth},
        {"left", &m_geometry.left},
        {"top", &m_geometry.top},
        {"margin_left", &m_geometry.marginLeft},
        {"margin_right", &m_geometry.marginRight},
        {"margin_top", &m_geometry.marginTop},
        {"margin_bottom", &m_geometry.marginBottom},
        {"flip", &m_flip},
        {"fliptype", &m_rotateFlipType},
        {"middle_tile", &m_geometry.tileMiddle},
    };
    return SetNumberAttribute(name, value, numbers) ? S_OK : E_FAIL;
}

BOOL CVxPngSkin::PrepareImage() {
    // Only the size is needed to lay elements out; the picture is decoded
    // when it is first drawn, so the pages that are not shown yet cost no
    // decoding at start.
    if (!m_loaded) m_loaded = VxPngPool::Instance().GetImageSize(static_cast<UINT>(m_sourceId), m_headerSize);
    return m_loaded;
}

// Decodes only after PrepareImage has set m_loaded; before that the result is null. The pointer
// stays with the pool and is not deleted here. When decoding fails, m_loaded is cleared, so later
// calls return null without trying again until PrepareImage runs once more.
Gdiplus::Image* CVxPngSkin::_Image() {
    if (!m_image && m_loaded) {
        m_image = VxPngPool::Instance().GetImage(static_cast<UINT>(m_sourceId));
        // A header over data that does not decode: nothing to draw, no size.
        if (!m_image) m_loaded = FALSE;
    }
    return m_image;
}

bool CVxPngSkin::_MakeDrawingCopy() {
    Gdiplus::Image* image = _Image();
    if (!image) return false;
    // "flip" wins over "fliptype": with both set, the copy is mirrored and the other turn is lost.
    if (m_flip) m_rotateFlipType = kMirror;
    if (m_drawingCopy.IsEmpty()) {
        // The turn lasts just long enough to be baked into the copy. Draw then needs no turning of
        // its own.
        FlipScope turned(image, m_rotateFlipType);
        m_drawingCopy.CreateFromImage(image);
    }
    return true;
}

void CVxPngSkin::DecodeAhead() {
    // The order matters: without the loaded flag that PrepareImage sets, _Image would return null
    // and no copy would be made.
    PrepareImage();
    _MakeDrawingCopy();
}

void CVxPngSkin::Draw(HDC dc, RECT rect, DWORD state) {
    if (!_MakeDrawingCopy()) return;
    // 255 is full constant alpha, so only the picture's own alpha shows through.
    DrawSkinPieces(dc, rect, state, m_drawingCopy, m_geometry, 255, VX_PIECES_PNG);
}

// Reads m_image directly, so the caller must have had a non-null result from _Image and must hold
// any FlipScope it wants around this call.
void CVxPngSkin::DrawImagePart(Gdiplus::Graphics& graphics, const RECT* destination, const RECT* source) {
    graphics.DrawImage(m_image, ToRect(*destination), source->left, source->top, source->right - source->left,
                       source->bottom - source->top, Gdiplus::UnitPixel);
}

void CVxPngSkin::DrawPart(HDC dc, const RECT* destination, const RECT* source) {
    Gdiplus::Image* image = _Image();
    if (!image || !destination || !source) return;
    // The picture is mirrored before the source part is cut out, so source counts from the
    // mirrored left edge: in a picture 100 wide, columns 0 to 10 show what were columns 90 to 100.
    // Only "flip" acts here; "fliptype" is applied to the drawing copy alone.
    FlipScope mirrored(image, m_flip ? kMirror : 0);
    Gdiplus::Graphics graphics(dc);
    DrawImagePart(graphics, destination, source);
}

void CVxPngSkin::DrawPartToGraphics(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source) {
    Gdiplus::Image* image = _Image();
    if (!image || !graphics || !destination || !source) return;
    FlipScope mirrored(image, m_flip ? kMirror : 0);
    DrawImagePart(*graphics, destination, source);
}

void CVxPngSkin::DrawWithAttributes(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source,
                                    Gdiplus::ImageAttributes* attributes) {
    Gdiplus::Image* image = _Image();
    if (!image || !graphics || !destination || !source) return;
    const Gdiplus::RectF target(static_cast<Gdiplus::REAL>(destination->left),
                                static_cast<Gdiplus::REAL>(destination->top),
                                static_cast<Gdiplus::REAL>(destination->right - destination->left),
                                static_cast<Gdiplus::REAL>(destination->bottom - destination->top));
    graphics->DrawImage(image, target, static_cast<Gdiplus::REAL>(source->left),
                        static_cast<Gdiplus::REAL>(source->top),
                        static_cast<Gdiplus::REAL>(source->right - source->left),
                        static_cast<Gdiplus::REAL>(source->bottom - source->top), Gdiplus::UnitPixel, attributes);
}

// The three points are the destinations of the part's upper-left, upper-right and lower-left
// corners, in that order. GDI+ works out the fourth: (0,0), (10,0), (0,20) put the last corner at
// (10,20).
void CVxPngSkin::DrawParallelogram(HDC dc, const POINT* points, const RECT* source) {
    Gdiplus::Image* image = _Image();
    if (!image || !points || !source) return;
    FlipScope mirrored(image, m_flip ? kMirror : 0);
    Gdiplus::Point corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = Gdiplus::Point(points[i].x, points[i].y);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, corners, 3, source->left, source->top, source->right - source->left,
                       source->bottom - source->top, Gdiplus::UnitPixel);
}

// GDI+ takes no constant alpha in this call, so the part is drawn at destination size into a
// bitmap of its own, and that bitmap is blended with alpha. An empty destination for which no
// bitmap can be made draws nothing.
void CVxPngSkin::DrawPartAlpha(HDC dc, const RECT* destination, const RECT* source, BYTE alpha) {
    Gdiplus::Image* image = _Image();
    if (!image || !destination || !source) return;
    const int width = destination->right - destination->left;
    const int height = destination->bottom - destination->top;
    CVxBitmap part;
    if (!part.Create(width, height)) return;
    // DrawImage composites over what the bitmap already holds, so it is cleared first.
    part.Clear();
    {
        FlipScope mirrored(image, m_flip ? kMirror : 0);
        VxMemoryDC partDC(dc, part.GetHandle());
        Gdiplus::Graphics graphics(partDC);
        const RECT whole = {0, 0, width, height};
        DrawImagePart(graphics, &whole, source);
    }
    AlphaBlendBitmap(dc, destination->left, destination->top, width, height, part, 0, 0, width, height, alpha);
}

void CVxPngSkin::DrawTiled(HDC dc, const RECT* rect) {
    Gdiplus::Image* image = _Image();
    if (!image || !rect) return;
    FlipScope mirrored(image, m_flip ? kMirror : 0);
    const int width = static_cast<int>(image->GetWidth());
    const int height = static_cast<int>(image->GetHeight());
    if (width <= 0 || height <= 0) return;
    Gdiplus::Graphics graphics(dc);
    const int Rw = rect->right - rect->left, Rh = rect->bottom - rect->top;
    // Only whole tiles are drawn. A picture 30 wide in a rectangle 100 wide gives tiles at 0, 30
    // and 60 and leaves the last 10 columns untouched; in a rectangle narrower than 30 nothing is
    // drawn.
    for (int y = 0; y + height <= Rh; y += height) {
        for (int x = 0; x + width <= Rw; x += width) {
            graphics.DrawImage(image, Gdiplus::Rect(rect->left + x, rect->top + y, width, height), 0, 0, width,
                               height, Gdiplus::UnitPixel);
        }
    }
}

void CVxPngSkin::DrawPartGray(HDC dc, const RECT* destination, const RECT* source) {
    Gdiplus::Image* image = _Image();
    if (!image || !destination || !source) return;
    const SIZE size = {destination->right - destination->left, destination->bottom - destination->top};
    // The grey bitmap is reused while the source part and the destination size stay the same. The
    // destination's position is not compared, so an element that only moves costs one blend.
    if (!m_greyMade || !SameRect(m_greySource, *source) || size.cx != m_greySize.cx || size.cy != m_greySize.cy) {
        // Cleared before the bitmap is made again, so a failed Create cannot leave the old key
        // standing for a bitmap that is gone.
        m_greyMade = FALSE;
        if (!m_grey.Create(size.cx, size.cy)) return;
        m_grey.Clear();
        {
            FlipScope mirrored(image, m_flip ? kMirror : 0);
            VxMemoryDC greyDC(dc, m_grey.GetHandle());
            Gdiplus::Graphics graphics(greyDC);
            const RECT whole = {0, 0, size.cx, size.cy};
            DrawImagePart(graphics, &whole, source);
        }
        MakeGrey(m_grey);
        m_greyMade = TRUE;
        m_greySource = *source;
        m_greySize = size;
    }
    AlphaBlendBitmap(dc, destination->left, destination->top, size.cx, size.cy, m_grey, 0, 0, size.cx, size.cy,
                     255);
}

void CVxPngSkin::DrawFlipped(HDC dc, RECT rect) {
    Gdiplus::Image* image = _Image();
    if (!image) return;
    // Mirrors whatever "flip" says, and stretches the whole picture over the rectangle.
    FlipScope mirrored(image, kMirror);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, ToRect(rect), 0, 0, static_cast<int>(image->GetWidth()),
                       static_cast<int>(image->GetHeight()), Gdiplus::UnitPixel);
}

void CVxPngSkin::DrawRotated(HDC dc, const RECT* destination, const RECT* source, int angle) {
    Gdiplus::Image* image = _Image();
    if (!image || !destination || !source) return;
    const int width = destination->right - destination->left;
    const int height = destination->bottom - destination->top;
    Gdiplus::Graphics graphics(dc);
    // GDI+ puts each new transform in front of the earlier ones, so points are turned about the
    // origin first and then moved to the destination's centre. Swapping the two calls would swing
    // the picture around the DC's origin.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(destination->left + width / 2),
                                static_cast<Gdiplus::REAL>(destination->top + height / 2));
    graphics.RotateTransform(static_cast<Gdiplus::REAL>(angle));
    // The right and bottom edges are the left and top plus the full size, which keeps odd sizes
    // whole: width 5 gives -2 to 3, not -2 to 2.
    const RECT centred = {-width / 2, -height / 2, -width / 2 + width, -height / 2 + height};
    DrawImagePart(graphics, &centred, source);
    graphics.ResetTransform();
}

// A sub-image width replaces the picture's width but leaves its height: a 300x40 picture with
// "subwidth" 100 reports 100x40. With no picture loaded the size is 0x0, even when "subwidth" is
// set.
SIZE CVxPngSkin::GetSkinSize() {
    SIZE size = {0, 0};
    if (m_image) {
        size.cx = static_cast<int>(m_image->GetWidth());
        size.cy = static_cast<int>(m_image->GetHeight());
    } else if (m_loaded) {
        // Not drawn yet: the size its header gave.
        size = m_headerSize;
    } else {
        return size;
    }
    if (m_geometry.subImageWidth) size.cx = m_geometry.subImageWidth;
    return size;
}

// With no sub-image width the picture counts as one image for every state.
BOOL CVxPngSkin::IsStateIndependent() { return m_geometry.subImageWidth == 0; }
