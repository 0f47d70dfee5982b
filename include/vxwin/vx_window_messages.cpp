// The element's messages: its share of the host's window messages,
// measuring and placement, and the notifications it sends its host.
#include <windowsx.h>

#include <cmath>

#include "vx_element_text.h"
#include "vx_font_pool.h"
#include "vx_gdiplus.h"
#include "vx_gdiplus_font.h"
#include "vx_kit_send.h"
#include "vx_notify.h"
#include "vx_style.h"
#include "vx_window.h"

namespace {

// The element mouse report names the element kind "wnd" for every element.
const char kElementReportTag[] = "wnd";

// A memory DC on the desktop's, made and given back per measurement.
class MeasuringDC {
public:
    MeasuringDC() : m_desktop(GetDesktopWindow()), m_screen(GetDC(m_desktop)), m_dc(CreateCompatibleDC(m_screen)) {}
    ~MeasuringDC() {
        if (m_dc) DeleteDC(m_dc);
        if (m_screen) ReleaseDC(m_desktop, m_screen);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HWND m_desktop;
    HDC m_screen;
    HDC m_dc;
};

LONG CeilToPixels(Gdiplus::REAL value) { return static_cast<LONG>(std::ceil(value)); }

// Sets the box's right and bottom from the text measured with GDI+ in the
// DC's font, laid out in the box (or in the parent's rectangle when there is
// a parent); false when GDI+ cannot use the font.
bool MeasureGdiplusText(HDC dc, const CString& text, const CVxWindow* parent, RECT* box) {
    VxEnsureGdiplus();
    VxGdiplusFont font(dc, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
    Gdiplus::Font* gdiplusFont = UsableGdiplusFont(font);
    if (!gdiplusFont) return false;
    RECT area = *box;
    if (parent) parent->GetRect(&area);
    const Gdiplus::SizeF layout(static_cast<Gdiplus::REAL>(area.right - area.left),
                                static_cast<Gdiplus::REAL>(area.bottom - area.top));
    Gdiplus::Graphics graphics(dc);
    Gdiplus::StringFormat nearFormat(0);
    nearFormat.SetAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::SizeF measured(0, 0);
    graphics.MeasureString(text, text.GetLength(), gdiplusFont, layout, &nearFormat, &measured);
    box->right = box->left + CeilToPixels(measured.Width);
    box->bottom = box->top + CeilToPixels(measured.Height);
    return true;
}

}  // namespace

BOOL CVxWindow::ProcessMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            m_messageHandled = TRUE;
            result = TRUE;
            break;
        case WM_PAINT:
            m_messageHandled = TRUE;
            OnPaint(reinterpret_cast<HDC>(wParam));
            result = 0;
            break;
        case WM_DESTROY:
            m_messageHandled = TRUE;
            result = 0;
            break;
        case WM_WINDOWPOSCHANGED:
            m_messageHandled = TRUE;
            OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
            result = 0;
            break;
        case WM_NCCALCSIZE:
            m_messageHandled = TRUE;
            OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<SIZE*>(lParam));
            result = 0;
            break;
        case WM_SHOWWINDOW:
            m_messageHandled = TRUE;
            OnShowWindow(static_cast<BOOL>(wParam));
            result = 0;
            break;
        case WM_MOUSEMOVE: {
            m_messageHandled = TRUE;
            const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            OnMouseMove(point);
            result = 0;
            break;
        }
        case WM_MOUSELEAVE:
            m_messageHandled = TRUE;
            OnMouseLeave();
            result = 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            m_messageHandled = TRUE;
            result = 0;
            break;
        default:
            break;
    }
    return TRUE;
}

LRESULT CVxWindow::SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    m_messageHandled = FALSE;
    LRESULT result = 0;
    ProcessMessage(NULL, message, wParam, lParam, result);
    return result;
}

void CVxWindow::OnWindowPosChanged(const WINDOWPOS* position) {
    if (!position) return;
    const LONG width = m_rect.right - m_rect.left;
    const LONG height = m_rect.bottom - m_rect.top;
    m_rect.left = position->x;
    m_rect.top = position->y;
    m_rect.right = position->x + width;
    m_rect.bottom = position->y + height;

    // The measurement is a message of its own, so that the class's handler
    // measures; the placement's handled flag is kept for whoever sent it, so
    // a class that checks its flag after this handler still sees its own.
    const BOOL handled = m_messageHandled;
    SIZE size = {position->cx, position->cy};
    SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&size));
    m_messageHandled = handled;

    m_rect.right = position->x + size.cx;
    m_rect.bottom = position->y + size.cy;
    if (m_sizeMode & VX_WIDTH_FULL) {
        m_rect.right = (std::max)(m_rect.left, static_cast<LONG>(position->x + position->cx));
    } else if (m_sizeMode & VX_WIDTH_FIXED) {
        m_rect.right = m_rect.left + m_fixedWidth;
    }
    if (m_sizeMode & VX_HEIGHT_FULL) {
        m_rect.bottom = (std::max)(m_rect.top, static_cast<LONG>(position->y + position->cy));
    } else if (m_sizeMode & VX_HEIGHT_FIXED) {
        m_rect.bottom = m_rect.top + m_fixedHeight;
    }
}

void CVxWindow::OnNcCalcSize(BOOL useGivenSize, SIZE* size) {
    if (!size) return;
    if (m_pos.count == 4) {
        const int x1 = ResolvePosItem(m_pos.items[0], 0, size->cx);
        const int y1 = ResolvePosItem(m_pos.items[1], 0, size->cy);
        const int x2 = ResolvePosItem(m_pos.items[2], 0, size->cx);
        const int y2 = ResolvePosItem(m_pos.items[3], 0, size->cy);
        size->cx = x2 - x1;
        size->cy = y2 - y1;
        return;
    }
    MeasureText(useGivenSize, size);
}

// The element's own font, else its style's, else the nearest ancestor's
// (own font first, then its style's); hovered, the nearest hover font of the
// style chain replaces it; the pool's default when none is found.
HFONT CVxWindow::MeasuringFont() const {
    HFONT font = m_font ? m_font : GetStyle()->GetFont();
    for (const CVxWindow* ancestor = GetParent(); !font && ancestor; ancestor = ancestor->GetParent()) {
        font = ancestor->m_font ? ancestor->m_font : ancestor->GetStyle()->GetFont();
    }
    if (m_state & VX_STATE_HOVER) {
        HFONT hover = GetStyle()->GetHoverFont();
        for (const CVxWindow* ancestor = GetParent(); !hover && ancestor; ancestor = ancestor->GetParent()) {
            hover = ancestor->GetStyle()->GetHoverFont();
        }
        if (hover) font = hover;
    }
    return font ? font : VxFontPool::Instance().GetFont(0);
}

void CVxWindow::MeasureText(BOOL useGivenSize, SIZE* size) {
    const VxStyle* style = GetStyle();
    const int marginX = style->GetHorizontalMargin();
    const int marginY = style->GetVerticalMargin();

    RECT box = m_rect;
    if (useGivenSize) {
        box.right = box.left + size->cx;
        box.bottom = box.top + size->cy;
    }
    InflateRect(&box, -marginX, -marginY);
    UINT format = style->GetTextMode() & ~static_cast<UINT>(DT_BOTTOM | DT_VCENTER | DT_RIGHT | DT_CENTER);
    if (format & DT_WORDBREAK) box.bottom = 0x7FFF;

    if (m_innerText.IsEmpty()) {
        box.right = box.left;
        box.bottom = box.top;
    } else {
        MeasuringDC dc;
        HGDIOBJ previous = SelectObject(dc, MeasuringFont());
        if (!style->GetGdiplusMeasure() || !MeasureGdiplusText(dc, m_innerText, GetParent(), &box)) {
            DrawTextW(dc, m_innerText, m_innerText.GetLength(), &box, format | DT_CALCRECT);
        }
        SelectObject(dc, previous);
    }
    size->cx = (box.right - box.left) + 2 * marginX;
    size->cy = (box.bottom - box.top) + 2 * marginY;
}

int CVxWindow::SetInnerText(LPCWSTR text) {
    m_innerText = text;
    if (!(m_sizeMode & (VX_WIDTH_AUTO | VX_HEIGHT_AUTO)) || m_pos.count == 4) return 0;
    SIZE size = {0, 0};
    SendElementMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&size));
    if (m_sizeMode & VX_WIDTH_AUTO) m_rect.right = m_rect.left + size.cx;
    if (m_sizeMode & VX_HEIGHT_AUTO) m_rect.bottom = m_rect.top + size.cy;
    return 0;
}

void CVxWindow::OnShowWindow(BOOL show) {
    if (show) {
        ModifyState(0, VX_STATE_HIDDEN);
    } else {
        ModifyState(VX_STATE_HIDDEN, 0);
    }
}

void CVxWindow::OnMouseMove(POINT) {
    if (m_notifyBits & VX_NOTIFY_MOUSE_MOVE) ReportMouse(NM_VX_MOUSE_MOVE);
}

void CVxWindow::OnMouseLeave() {
    if (m_notifyBits & VX_NOTIFY_MOUSE_LEAVE) ReportMouse(NM_VX_MOUSE_LEAVE);
}

void CVxWindow::ReportMouse(int mouseEvent) {
    if (!m_host || !IsWindow(m_host)) return;
    const int hostId = GetDlgCtrlID(m_host);
    VxItemNotify report = {};
    report.header.hwndFrom = m_host;
    report.header.idFrom = static_cast<UINT_PTR>(hostId);
    report.header.code = NM_VX_ELEMENT_MOUSE;
    report.itemId = static_cast<UINT>(m_cmdId);
    report.tag = kElementReportTag;
    report.mouseEvent = mouseEvent;
    VxSendKitMessage(m_host, WM_NOTIFY, static_cast<WPARAM>(hostId), reinterpret_cast<LPARAM>(&report));
}

LRESULT CVxWindow::NotifyInvalidate() { return NotifyInvalidateRect(&m_rect); }

LRESULT CVxWindow::NotifyInvalidateRect(LPCRECT rect) {
    if (!IsVisible(TRUE) || !m_host || !IsWindow(m_host)) return 0;
    VxInvalidateNotify notify = {};
    notify.header.hwndFrom = NULL;
    notify.header.idFrom = static_cast<UINT_PTR>(m_cmdId);
    notify.header.code = NM_VX_INVALIDATE;
    notify.element = m_handle;
    notify.rect = rect ? *rect : m_rect;
    return VxSendKitMessage(m_host, WM_NOTIFY, static_cast<WPARAM>(m_cmdId), reinterpret_cast<LPARAM>(&notify));
}
