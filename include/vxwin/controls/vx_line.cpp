/*
 * Draws a line across the element's rectangle, corner to corner, with a GDI pen or, in the derived
 * class, a GDI+ pen. Both take width, dash style and colour from CVxLine.
 */
#include "vx_line.h"

#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"

CVxLine::CVxLine() : m_penStyle(VX_LINE_SOLID), m_penWidth(1) {}

HRESULT CVxLine::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    // The position in this array is the stored pen style, so the order must match VxLineStyle. An
    // unknown name falls through to E_FAIL and keeps the old style.
    static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};
    if (name == "size") {
        m_penWidth = DecimalToInt(value);
        return S_OK;
    }
    if (name == "style") {
        for (int style = 0; style < static_cast<int>(sizeof(kStyles) / sizeof(kStyles[0])); ++style) {
            if (value == kStyles[style]) {
                m_penStyle = style;
                return S_OK;
            }
        }
    }
    return E_FAIL;
}

COLORREF CVxLine::LineColor() const {
    const COLORREF own = GetBackgroundColor();
    // CLR_INVALID marks an element without a colour of its own.
    return own != CLR_INVALID ? own : GetStyle()->GetBackgroundColor();
}

void CVxLine::Paint(HDC dc) {
    RECT rect;
    GetRect(&rect);
    HPEN pen = CreatePen(GetPenStyle(), GetPenWidth(), LineColor());
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, rect.top, NULL);
    LineTo(dc, rect.right, rect.bottom);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void CVxLineEx::Paint(HDC dc) {
    RECT rect;
    GetRect(&rect);
    const COLORREF color = LineColor();
    const BYTE alpha = static_cast<BYTE>(GetStyle()->GetBackgroundAlpha());
    // GDI+ has to be started before the first Graphics object is made.
    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(VxColorWithAlpha(alpha, color),
                     static_cast<Gdiplus::REAL>(GetPenWidth()));
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(GetPenStyle()));
    graphics.DrawLine(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top), static_cast<INT>(rect.right),
                      static_cast<INT>(rect.bottom));
}
