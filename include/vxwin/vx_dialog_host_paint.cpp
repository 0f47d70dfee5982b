// Painting of the dialog host: everything is drawn into one 32-bit memory
// bitmap of the client size, only where something was invalidated, and
// presented in one step (UpdateLayeredWindow for a layered window).
#include "vx_dialog_host.h"
#include "vx_font_pool.h"
#include "vx_gdiplus.h"
#include "vx_memory_dc.h"
#include "vx_skin_registry.h"

void CVxDialogHost::_DropUpdateRegion() {
    if (m_updateRegion) DeleteObject(m_updateRegion);
    m_updateRegion = NULL;
}

void CVxDialogHost::_InvalidateRect(LPCRECT rect) {
    if (!rect) return;
    if (!m_updateRegion) {
        m_updateRegion = CreateRectRgnIndirect(rect);
    } else {
        HRGN added = CreateRectRgnIndirect(rect);
        if (added) {
            CombineRgn(m_updateRegion, m_updateRegion, added, RGN_OR);
            DeleteObject(added);
        }
    }
    m_dirty = TRUE;
    HWND window = HostWindow();
    if (window) InvalidateRect(window, rect, FALSE);
}

void CVxDialogHost::_InvalidateControl(CVxWindow* element, BOOL checkVisible) {
    if (!element) return;
    if (checkVisible && !element->IsVisible(TRUE)) return;
    RECT rect;
    element->GetRect(&rect);
    _InvalidateRect(&rect);
}

void CVxDialogHost::_ModifyWndState(CVxWindow* element, DWORD add, DWORD remove) {
    if (!element) return;
    // A control's state change may run the window class's code (a slider
    // reports the end of a drag there), which may delete the element.
    const DWORD handle = element->GetHandle();
    element->ModifyState(add, remove);
    element = _ElementOf(handle);
    if (element && element->NeedRedrawWhenStateChange()) _InvalidateControl(element, TRUE);
}

void CVxDialogHost::InvalidateAll() {
    m_fullRepaint = TRUE;
    m_dirty = TRUE;
    _DropUpdateRegion();
    HWND window = HostWindow();
    if (window) InvalidateRect(window, NULL, FALSE);
}

void CVxDialogHost::_PaintToMemory(HDC dc, BOOL print) {
    HWND window = HostWindow();
    // What is pending is taken before anything draws: a redraw asked for
    // while the elements paint (a paint hook that changes a text) is kept for
    // the next paint, and the region this one draws stays its own.
    const BOOL full = m_fullRepaint;
    const BOOL dirty = m_dirty || full;
    HRGN region = m_updateRegion;
    m_updateRegion = NULL;
    if (full && region) {
        DeleteObject(region);
        region = NULL;
    }
    m_fullRepaint = FALSE;
    m_dirty = FALSE;
    if (dirty && !m_memory.IsEmpty()) {
        // The kit's paint lock exists in no part of this system: nothing to take.
        // Erasing may give the bitmap a new handle, so it comes before the DC.
        if (full)
            m_memory.Clear();
        else if (region && IsLayeredHost())
            // Translucent pixels must not pile up over their old selves.
            m_memory.EraseRegion(region);
        VxMemoryDC memory(NULL, m_memory.GetHandle());
        if (memory.IsReady()) {
            HGDIOBJ previousFont = SelectObject(memory, VxFontPool::Instance().GetFont(0));
            SetBkMode(memory, TRANSPARENT);
            if (region) SelectClipRgn(memory, region);
            RECT client = {0, 0, m_memory.GetWidth(), m_memory.GetHeight()};
            if (!m_frameSkin.IsEmpty()) {
                if (CVxSkinBase* frame = VxSkinRegistry::Instance().GetSkin(m_frameSkin)) frame->Draw(memory, client, 0);
            }
            if (m_headerLoaded) m_header.RedrawRegion(memory, region);
            if (m_bodyLoaded) m_body.RedrawRegion(memory, region);
            if (m_footerLoaded) m_footer.RedrawRegion(memory, region);
            if (m_drawBorder && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) DrawBorder(memory);
            SelectClipRgn(memory, NULL);
            if (previousFont) SelectObject(memory, previousFont);
        }
    }
    if (region) DeleteObject(region);

    if (print) {
        if (dc && !m_memory.IsEmpty()) m_memory.Draw(dc, 0, 0, SRCCOPY);
    } else if (!m_memory.IsEmpty()) {
        OnBeforePresent(&m_memory);
        if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)
            m_memory.UpdateLayered(window, NULL, 0, 0, m_layeredAlpha, AC_SRC_ALPHA, AC_SRC_OVER, 0, 0, ULW_ALPHA);
        else if (dc)
            m_memory.Draw(dc, 0, 0, SRCCOPY);
        if (m_glassActive) UpdateBlurRegion();
        if (m_shadowOn) m_shadow.Refresh();
    }
}

void CVxDialogHost::DrawBorder(HDC dc) {
    RECT client;
    GetClientRect(HostWindow(), &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const Gdiplus::Point points[] = {
        Gdiplus::Point(3, 0),         Gdiplus::Point(w - 4, 0),     Gdiplus::Point(w - 1, 3),
        Gdiplus::Point(w - 1, h - 4), Gdiplus::Point(w - 4, h - 1), Gdiplus::Point(3, h - 1),
        Gdiplus::Point(0, h - 4),     Gdiplus::Point(0, 3),         Gdiplus::Point(3, 0),
    };
    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(Gdiplus::Color(110, 0, 0, 0), 1.0f);
    graphics.DrawLines(&pen, points, sizeof(points) / sizeof(points[0]));
}
