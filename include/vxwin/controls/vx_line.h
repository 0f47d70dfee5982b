// Straight lines from the element's top-left to its bottom-right corner: a
// horizontal rule has equal top and bottom in its "pos". "hr" draws with a
// GDI pen, "hrex" with a GDI+ pen that takes its alpha from the style.
#pragma once

#include <windows.h>

#include "vx_control_support.h"

// The pen styles, in the order of their names: "solid", "dash", "dot",
// "dashdot", "dashdotdot"; the same numbers as the GDI and GDI+ styles.
enum VxLineStyle {
    VX_LINE_SOLID = 0,
    VX_LINE_DASH = 1,
    VX_LINE_DOT = 2,
    VX_LINE_DASHDOT = 3,
    VX_LINE_DASHDOTDOT = 4,
};

class CVxLine : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxLine, "hr")

    CVxLine();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    int GetPenStyle() const { return m_penStyle; }
    int GetPenWidth() const { return m_penWidth; }

protected:
    // The element's "crbg", else its style's.
    COLORREF LineColor() const;
    void Paint(HDC dc) override;

private:
    int m_penStyle;
    int m_penWidth;
};

class CVxLineEx : public CVxLine {
public:
    VX_DECLARE_TAG(CVxLineEx, "hrex")

protected:
    void Paint(HDC dc) override;
};
