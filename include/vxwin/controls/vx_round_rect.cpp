/*
 * Draws rounded rectangle elements with GDI+. RedrawRegion prepares the DC and sends the element a
 * WM_PAINT that carries it in wParam; ProcessMessage takes it out and calls the virtual Paint. The
 * outlined variant therefore replaces only Paint and its attributes, and shares the path and the
 * fill with its base.
 */
#include "vx_round_rect.h"

#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_text_draw_state.h"

void BuildRoundRectPath(const RECT& rect, int radiusX, int radiusY, Gdiplus::GraphicsPath* path) {
    if (!path) return;
    // Negative radii give the plain rectangle as well.
    if (radiusX <= 0 || radiusY <= 0) {
        // The 1 is taken off because a RECT's right and bottom are exclusive, while a line drawn
        // along the path covers the pixels at its end coordinates.
        path->AddRectangle(Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
        path->CloseFigure();
        return;
    }
    const int dw = 2 * radiusX;
    const int dh = 2 * radiusY;
    // The arcs must run clockwise from the top right, as GDI+ joins each to the one before with a
    // straight edge and CloseFigure adds the top one. For a rectangle of 100 by 50 at the origin
    // with radii 10 and 5, the right arcs start at x 79 and end at 99, and the lower ones span y
    // 39 to 49.
    path->AddArc(static_cast<INT>(rect.right - dw - 1), rect.top, dw, dh, 270, 90);
    path->AddArc(static_cast<INT>(rect.right - dw - 1), static_cast<INT>(rect.bottom - dh - 1), dw, dh, 0, 90);
    path->AddArc(rect.left, static_cast<INT>(rect.bottom - dh - 1), dw, dh, 90, 90);
    path->AddArc(rect.left, rect.top, dw, dh, 180, 90);
    path->CloseFigure();
}

HRESULT CVxRoundRect::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "rndwidht") {
        m_radiusX = DecimalToInt(value);
    } else if (name == "rndheight") {
        m_radiusY = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

BOOL CVxRoundRect::RedrawRegion(HDC dc, HRGN region) {
    RECT rect;
    GetRect(&rect);
    // A null region means no limit, so the element is drawn.
    if (region && !RectInRegion(region, &rect)) return FALSE;
    VxTextDrawState state;
    BeginDraw(dc, &state);
    IVxWindowPaintHook* hook = GetPaintHook();
    // The hook is asked before painting and told after it. If it declines, both the painting and
    // the second call are skipped, but EndDraw still runs to match BeginDraw and the answer is
    // still TRUE.
    if (!hook || hook->NotifyPaint(this, dc, &rect, TRUE)) {
        SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        if (hook) hook->NotifyPaint(this, dc, &rect, FALSE);
    }
    EndDraw(dc, &state);
    return TRUE;
}

void CVxRoundRect::BuildPath(Gdiplus::GraphicsPath* path) const {
    RECT rect;
    GetRect(&rect);
    BuildRoundRectPath(rect, m_radiusX, m_radiusY, path);
}

void CVxRoundRect::FillShape(Gdiplus::Graphics& graphics, Gdiplus::GraphicsPath& path) {
    const COLORREF color = GetBackgroundColor();
    // Without a colour of its own there is nothing to fill with.
    if (color == CLR_INVALID) return;
    const BYTE alpha = static_cast<BYTE>(GetStyle()->GetBackgroundAlpha());
    Gdiplus::SolidBrush brush(VxColorWithAlpha(alpha, color));
    graphics.FillPath(&brush, &path);
}

void CVxRoundRect::Paint(HDC dc) {
    // GDI+ must be started before the first Graphics or path is made.
    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    Gdiplus::GraphicsPath path;
    BuildPath(&path);
    FillShape(graphics, path);
}

BOOL CVxRoundRect::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_PAINT) return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    SetMessageHandled(TRUE);
    // Without a DC nothing is drawn, yet the message still counts as handled.
    if (wParam) Paint(reinterpret_cast<HDC>(wParam));
    result = 0;
    return TRUE;
}

HRESULT CVxRoundRectPath::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxRoundRect::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "bdrawbg") {
        m_drawBackground = DecimalToInt(value);
    } else if (name == "crline") {
        m_lineColor = HexToColor(value);
    } else if (name == "crlinealpha") {
        m_lineAlpha = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxRoundRectPath::Paint(HDC dc) {
    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath path;
    BuildPath(&path);
    // The fill comes before the line, or it would cover the line's inner half. It also needs a
    // background colour: without one FillShape leaves only the outline.
    if (m_drawBackground) FillShape(graphics, path);
    Gdiplus::Pen pen(VxColorWithAlpha(static_cast<BYTE>(m_lineAlpha), m_lineColor),
                     m_lineWidth);
    graphics.DrawPath(&pen, &path);
}
