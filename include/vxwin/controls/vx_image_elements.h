// The small skin image elements: tiled ("imgbg"), a window onto the skin
// ("scrollimg"), one frame with alpha ("imgex", "imgex2"), turned
// ("imgrotale") and grey ("imggray"). Each draws the skin its "skin"
// attribute names; all but the first two measure by it.
#pragma once

#include "vx_control_support.h"

// "imgbg": whole copies of the skin from the top-left, only with "fill".
class CVxImageBg : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImageBg, "imgbg")

    CVxImageBg() : m_fill(0), m_cx(0), m_cy(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;
    // The size "cx", "cy" give.
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    int m_fill;
    int m_cx;
    int m_cy;
};

// "scrollimg": the part of the skin at (hpos, 0), or vpos pixels above the
// bottom of the skin, as large as the element.
class CVxImageScroll : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImageScroll, "scrollimg")

    CVxImageScroll() : m_hscroll(0), m_vscroll(0), m_cx(0), m_cy(0), m_hpos(0), m_vpos(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    // The part of a skin of that size the element shows; empty without a direction.
    RECT SourceRect(SIZE skinSize) const;

protected:
    void Paint(HDC dc) override;
    // The size "cx", "cy" give.
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    int m_hscroll;
    int m_vscroll;
    int m_cx;
    int m_cy;
    int m_hpos;
    int m_vpos;
};

// "imgex": frame "sub" of the skin (frames as wide as the skin size) at a
// constant alpha.
class CVxImageEx : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImageEx, "imgex")

    CVxImageEx() : m_alpha(255), m_sub(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

    int m_alpha;
    int m_sub;
};

// "imgex2": as "imgex", from row "topdraw" down, cut to the element unless
// "stretch" is set.
class CVxImageEx2 : public CVxImageEx {
public:
    VX_DECLARE_TAG(CVxImageEx2, "imgex2")

    CVxImageEx2() : m_stretch(0), m_topDraw(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;
    // Placed by four "pos" items it keeps the base measurement.
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    int m_stretch;
    int m_topDraw;
};

// "imgrotale" (spelled so): frame "sub" turned by "angle" degrees about the
// element's centre. Only a png skin can be turned; any other skin is drawn
// unturned.
class CVxImageRotale : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImageRotale, "imgrotale")

    CVxImageRotale() : m_angle(0), m_sub(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

private:
    int m_angle;
    int m_sub;
};

// "imggray": the whole skin, in grey with "gray".
class CVxImgGray : public CVxSkinnedElement {
public:
    VX_DECLARE_TAG(CVxImgGray, "imggray")

    CVxImgGray() : m_gray(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

private:
    int m_gray;
};
