// A skin is a named drawing recipe (an image cut into pieces, a gradient, a
// button face) defined once in the "skins" resource and drawn by every
// element that names it, so anything a skin keeps is shared by them all.
#pragma once

#include <windows.h>

#include "vx_gdiplus.h"
#include "vx_object.h"

class CVxSkinBase : public CVxObject {
public:
    CVxSkinBase() : m_loaded(FALSE) {}

    // state is the skin's own: the element's state bits for the button and
    // imghorzex skins, a sub-image index for the others (-1: the whole image).
    virtual void Draw(HDC dc, RECT rect, DWORD state) = 0;
    virtual void DrawWithAttributes(Gdiplus::Graphics* graphics, const RECT* destination, const RECT* source,
                                    Gdiplus::ImageAttributes* attributes);
    // points: upper-left, upper-right and lower-left corners of the target.
    virtual void DrawParallelogram(HDC dc, const POINT* points, const RECT* source);
    virtual void DrawPartAlpha(HDC dc, const RECT* destination, const RECT* source, BYTE alpha);
    virtual void DrawPart(HDC dc, const RECT* destination, const RECT* source);
    virtual void DrawTiled(HDC dc, const RECT* rect);
    virtual void DrawPartGray(HDC dc, const RECT* destination, const RECT* source);
    virtual void DrawFlipped(HDC dc, RECT rect);
    virtual SIZE GetSkinSize();
    virtual BOOL IsStateIndependent();
    // Fetches the skin's picture; the registry calls it on every look-up.
    virtual BOOL PrepareImage();
    // Does now what the skin's first draw would do first (decode its
    // picture, make its copy for drawing), so that the first showing of a
    // page does not wait for it. Skins drawn without a picture have nothing
    // to do.
    virtual void DecodeAhead() {}
    // The picture of the PNG pool the skin draws; 0 when it draws none.
    virtual UINT GetPngPictureId() const { return 0; }

    BOOL IsLoaded() const { return m_loaded; }

protected:
    BOOL m_loaded;
};
