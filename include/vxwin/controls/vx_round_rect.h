// "rundrect" (a filled rounded rectangle) and "rundrectpath" (its outline,
// optionally filled), drawn with GDI+. Neither draws the element background:
// what lies outside the rounded shape stays as the container drew it.
#pragma once

#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_window.h"

class CVxRoundRect : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxRoundRect, "rundrect")

    CVxRoundRect() : m_radiusX(0), m_radiusY(0) {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int GetRadiusX() const { return m_radiusX; }
    int GetRadiusY() const { return m_radiusY; }

protected:
    virtual void Paint(HDC dc);
    // The element's shape; it ends one pixel inside the right and bottom edges.
    void BuildPath(Gdiplus::GraphicsPath* path) const;
    // Fills the shape with the element's "crbg" at its style's "alphabg".
    void FillShape(Gdiplus::Graphics& graphics, Gdiplus::GraphicsPath& path);

private:
    int m_radiusX;  // "rndwidht" (spelled so)
    int m_radiusY;  // "rndheight"
};

class CVxRoundRectPath : public CVxRoundRect {
public:
    VX_DECLARE_TAG(CVxRoundRectPath, "rundrectpath")

    CVxRoundRectPath() : m_drawBackground(0), m_lineColor(0), m_lineAlpha(255), m_lineWidth(1.0f) {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    void Paint(HDC dc) override;

private:
    int m_drawBackground;  // "bdrawbg"
    COLORREF m_lineColor;  // "crline"
    int m_lineAlpha;       // "crlinealpha"
    float m_lineWidth;
};

// The rounded path of a rectangle: four quarter ellipses of 2 * radius,
// or a plain rectangle when either radius is 0 (a zero-sized arc is left to
// each platform's GDI+ to interpret).
void BuildRoundRectPath(const RECT& rect, int radiusX, int radiusY, Gdiplus::GraphicsPath* path);
