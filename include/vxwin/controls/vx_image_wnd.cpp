/*
 * Draws a skin into the element, either directly or through a clip shape, and stores the
 * attributes that derived buttons share. SetAttribute keeps the clip parameters as text, and
 * PaintClipped parses them again at each paint. Load joins the named group once the base class has
 * loaded, and the destructor leaves it.
 */
#include "vx_image_wnd.h"

#include "vxwin/vx_attribute_table.h"
#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_hex.h"

// Skipping an empty piece moves later numbers up: "10,,20" gives values 10 and 20 and the count 2,
// not a 0 between them. An empty text gives count 0. Pieces past the array's end are not read.
int ParseClipParams(const CString& text, int (&values)[kVxMaxClipParams]) {
    for (int i = 0; i < kVxMaxClipParams; ++i) values[i] = 0;
    int count = 0;
    int start = 0;
    const int length = text.GetLength();
    while (start <= length && count < kVxMaxClipParams) {
        int comma = text.Find(L',', start);
        if (comma < 0) comma = length;
        if (comma > start) {
            values[count++] = DecimalToInt(ATL::ToNarrow(text.Mid(start, comma - start), CP_ACP));
        }
        start = comma + 1;
    }
    return count;
}

// -1 in m_alpha means no alpha was given; PaintClipped then adds no colour matrix.
CVxImageWnd::CVxImageWnd()
    : m_sub(-1), m_captionTop(-1), m_iconTop(-1), m_clipType(VX_CLIP_NONE), m_alpha(-1) {}

// Join was handed this element's pointer, so the membership must end before the object goes.
CVxImageWnd::~CVxImageWnd() { m_membership.Leave(); }

BOOL CVxImageWnd::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element)) return FALSE;
    // Comes after the base load, so that a group named in the element's attributes is already
    // stored.
    if (!m_group.IsEmpty()) m_membership.Join(this, m_group);
    return TRUE;
}

HRESULT CVxImageWnd::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "ico") {
        m_icon = value;
    } else if (name == "ico_top") {
        m_iconTop = DecimalToInt(value);
    } else if (name == "caption") {
        // Texts are turned from UTF-8 into wide characters, while icon, mask and group names stay
        // as they came.
        m_caption = ATL::ToWide(value, CP_UTF8);
    } else if (name == "caption_top") {
        m_captionTop = DecimalToInt(value);
    } else if (name == "group") {
        m_group = value;
    } else if (name == "mask") {
        m_mask = value;
    } else if (name == "sub") {
        m_sub = DecimalToInt(value);
    } else if (name == "cliptype") {
        m_clipType = DecimalToInt(value);
    } else if (name == "clipparam") {
        m_clipParam = ATL::ToWide(value, CP_UTF8);
    } else if (name == "alpha") {
        m_alpha = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxImageWnd::Paint(HDC dc) {
    CVxSkinBase* skin = Skin();
    if (!skin) return;
    const VxElementBox box(*this);
    if (m_clipType > VX_CLIP_NONE) {
        PaintClipped(dc, skin, box);
    } else {
        skin->Draw(dc, box.rect, static_cast<DWORD>(m_sub));
    }
}

void CVxImageWnd::PaintClipped(HDC dc, CVxSkinBase* skin, const VxElementBox& box) {
    int p[kVxMaxClipParams];
    ParseClipParams(m_clipParam, p);
    const RECT source = {0, 0, box.width, box.height};
    const LONG left = box.rect.left, top = box.rect.top;

    if (m_clipType == VX_CLIP_PARALLELOGRAM) {
        // The numbers are pairs of offsets from the element's top-left. For an element at 100, 20
        // the text "0,0,50,0,10,40" gives the corners 100, 20 and 150, 20 and 110, 60.
        const POINT corners[3] = {{left + p[0], top + p[1]}, {left + p[2], top + p[3]}, {left + p[4], top + p[5]}};
        skin->DrawParallelogram(dc, corners, &source);
        return;
    }

    // Any other clip type leaves the path empty, which shows nothing.
    Gdiplus::GraphicsPath path;
    // p[0] to p[3] are the offset and size of the ellipse's box, p[4] the start angle and p[5] the
    // sweep, both in degrees clockwise from the x axis.
    if (m_clipType == VX_CLIP_PIE) {
        path.AddPie(static_cast<INT>(left + p[0]), static_cast<INT>(top + p[1]), p[2], p[3],
                    static_cast<Gdiplus::REAL>(p[4]), static_cast<Gdiplus::REAL>(p[5]));
        path.CloseFigure();
    } else if (m_clipType == VX_CLIP_RECTANGLE) {
        path.AddRectangle(Gdiplus::Rect(left + p[0], top + p[1], p[2], p[3]));
        path.CloseFigure();
    }
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetClip(&path, Gdiplus::CombineModeReplace);
    Gdiplus::ImageAttributes attributes;
    if (m_alpha >= 0) {
        // alpha is a percentage that scales the picture's own alpha: 50 gives a factor of 0.5, 100
        // leaves it as it is.
        Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                        {0, 1, 0, 0, 0},
                                        {0, 0, 1, 0, 0},
                                        {0, 0, 0, static_cast<Gdiplus::REAL>(m_alpha) / 100, 0},
                                        {0, 0, 0, 0, 1}}};
        attributes.SetColorMatrix(&matrix);
    }
    skin->DrawWithAttributes(&graphics, &box.rect, &source, &attributes);
}
