/*
 * Draws a translucent one-pixel outline along the edge of a window's client area, its corners cut
 * diagonally.
 */
#include "vl_app_dialog.h"

#include "vxwin/vx_gdiplus.h"

void VLDrawDialogBorder(HWND window, HDC dc) {
    RECT client;
    if (!dc || !GetClientRect(window, &client)) return;
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // One pen for the process; GDI+ lives until the process ends.
    static Gdiplus::Pen* DialogBorderPen = new Gdiplus::Pen(Gdiplus::Color(110, 0, 0, 0), 1.0f);
    // DrawLines leaves a figure open, so the first point comes again at the end. With w = 100 the
    // top edge runs from x = 3 to 96, then cuts to (99, 3).
    const Gdiplus::Point points[9] = {Gdiplus::Point(3, 0),     Gdiplus::Point(w - 4, 0), Gdiplus::Point(w - 1, 3),
                                      Gdiplus::Point(w - 1, h - 4), Gdiplus::Point(w - 4, h - 1),
                                      Gdiplus::Point(3, h - 1),  Gdiplus::Point(0, h - 4), Gdiplus::Point(0, 3),
                                      Gdiplus::Point(3, 0)};
    Gdiplus::Graphics graphics(dc);
    graphics.DrawLines(DialogBorderPen, points, 9);
}
