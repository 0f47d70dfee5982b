/*
 * Keeps a scroll position and draws and drags the thumb that stands for it. The list first sends
 * WM_WINDOWPOSCHANGED, which fixes the track, and then calls SetRange, which sets the limits and
 * has UpdateThumb size the thumb; pixels and positions can be converted only after both. A thumb
 * drag or a press on the track ends in MoveTo, which stores the new position, moves the thumb and
 * sends the change to the parent. SetPos works the other way: it takes a position the list has
 * chosen and sends nothing back.
 */
#include "vx_list_scroll_bar.h"

#include <cmath>

#include "vx_round_rect.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_kit_messages.h"

namespace {

const int kMinimumThumb = 20;
// Black at alpha 50, and at alpha 100 while hovered or pressed.
const Gdiplus::ARGB kBarColor = 0x32000000;
const Gdiplus::ARGB kHoverBarColor = 0x64000000;

// Makes the smallest non-zero movement count as a whole step: 0.3 gives 1, -0.3 gives -1, and 0
// stays 0.
int RoundAwayFromZero(double value) { return static_cast<int>(value > 0 ? std::ceil(value) : std::floor(value)); }

// Halves go away from zero on both sides (2.5 gives 3, -2.5 gives -3), so dragging up and dragging
// down round alike.
int RoundToNearest(double value) { return static_cast<int>(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5)); }

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

CVxWindowScollBar::CVxWindowScollBar()
    : m_maxPosition(0),
      m_position(0),
      m_pageSize(0),
      m_totalSize(0),
      m_thumbLength(0),
      m_dragMode(kNoDrag),
      m_rectangleBar(0),
      m_barWidth(11),
      m_lastPoint(),
      m_pressPosition(0),
      m_track(),
      m_thumb(),
      m_hitRect(),
      m_permanentHide(0),
      m_barColor(kBarColor),
      m_hoverBarColor(kHoverBarColor),
      m_borderColor(0) {}

HRESULT CVxWindowScollBar::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "color_bar") {
        m_barColor = static_cast<Gdiplus::ARGB>(HexToInt(value, -1));
    } else if (name == "color_bar_hv") {
        m_hoverBarColor = static_cast<Gdiplus::ARGB>(HexToInt(value, -1));
    } else if (name == "color_bar_border") {
        m_borderColor = static_cast<Gdiplus::ARGB>(HexToInt(value, -1));
    } else if (name == "rectanglebar") {
        m_rectangleBar = DecimalToInt(value);
    } else if (name == "barwidth") {
        m_barWidth = DecimalToInt(value);
    } else if (name == "permanent_hide") {
        m_permanentHide = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

DWORD CVxWindowScollBar::HitTest(int x, int y, BOOL flag) {
    return m_permanentHide ? 0 : CVxWindow::HitTest(x, y, flag);
}

// FALSE means nothing was drawn: the bar is hidden for good or lies outside the region. A null
// region draws without that test.
BOOL CVxWindowScollBar::RedrawRegion(HDC dc, HRGN region) {
    if (m_permanentHide) return FALSE;
    RECT rect;
    GetRect(&rect);
    if (region && !RectInRegion(region, &rect)) return FALSE;
    VxTextDrawState textState;
    BeginDraw(dc, &textState);
    SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    EndDraw(dc, &textState);
    return TRUE;
}

BOOL CVxWindowScollBar::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        SetMessageHandled(TRUE);
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!position) break;
        const RECT rect = {position->x, position->y, position->x + position->cx, position->y + position->cy};
        SetRect(&rect);
        // The thumb is inset by 2 on both sides, so a bar 11 wide has a thumb 7 wide. Its top and
        // bottom stay as they were until UpdateThumb runs with the new track.
        m_thumb.left = rect.left + 2;
        m_thumb.right = rect.right - 2;
        m_track = rect;
        m_hitRect = rect;
        break;
    }
    case WM_PAINT:
        SetMessageHandled(TRUE);
        if (HDC dc = reinterpret_cast<HDC>(wParam)) DrawThumb(dc);
        break;
    case WM_NCCALCSIZE:
        SetMessageHandled(TRUE);
        if (SIZE* size = reinterpret_cast<SIZE*>(lParam)) {
            // The bar asks for a width only; the list gives it the full height of the view.
            size->cx = m_barWidth;
            size->cy = 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetMessageHandled(TRUE);
        OnLButtonDown(VxPointFromLParam(lParam));
        break;
    case WM_MOUSEMOVE:
        SetMessageHandled(TRUE);
        // After a press on the track the mode is kTrackClick, so moving the mouse then does not
        // drag the thumb.
        if (m_dragMode == kDragThumb) DragFromPress(VxPointFromLParam(lParam).y);
        break;
    case WM_LBUTTONUP:
        SetMessageHandled(TRUE);
        m_dragMode = kNoDrag;
        NotifyList(WM_VX_SCROLLBAR_BUTTON, WM_LBUTTONUP);
        break;
    case WM_MOUSELEAVE:
    case WM_CANCELMODE:
        // Left, or pressed with no release to come (the host lost the
        // capture): the thumb no longer follows the mouse.
        SetMessageHandled(TRUE);
        m_dragMode = kNoDrag;
        break;
    default:
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    result = 0;
    return TRUE;
}

// With a view of 300 and content of 1000 the maximum is 700, and an old position of 800 drops to
// 700. Content shorter than the view gives a negative maximum, which would pull the position below
// 0, hence the second check.
void CVxWindowScollBar::SetRange(int pageSize, int totalSize) {
    m_pageSize = pageSize;
    m_totalSize = totalSize;
    m_maxPosition = totalSize - pageSize;
    m_position = m_position < m_maxPosition ? m_position : m_maxPosition;
    if (m_position < 0) m_position = 0;
    if (m_maxPosition < 1) {
        m_maxPosition = 0;
        SetVisible(FALSE);
    } else {
        // Must come before UpdateThumb, which returns at once while the bar is hidden.
        SetVisible(TRUE);
        UpdateThumb();
    }
}

void CVxWindowScollBar::UpdateThumb() {
    if ((GetState() & VX_STATE_HIDDEN) || m_totalSize == 0) return;
    const int height = BarHeight();
    // The thumb is to the bar as the view is to the content: height 300, page 300 and total 1000
    // give 90. The product is formed in 64 bits because two large heights could overflow an int.
    int length = static_cast<int>(static_cast<long long>(height) * m_pageSize / m_totalSize);
    if (length < kMinimumThumb) length = kMinimumThumb;
    // A bar shorter than the smallest thumb is all thumb: the travel stays
    // at 0 instead of turning negative, which would invert the drag.
    if (length > height) length = height > 0 ? height : 0;
    m_thumbLength = length;
    PlaceThumbAt(m_position);
}

void CVxWindowScollBar::PlaceThumbAt(int pos) {
    m_thumb.top = m_track.top + PosToPixels(pos);
    m_thumb.bottom = m_thumb.top + m_thumbLength;
}

int CVxWindowScollBar::Travel() const {
    const int travel = BarHeight() - m_thumbLength;
    return travel > 0 ? travel : 0;
}

// With a maximum of 700 and a travel of 210, one pixel is 3.33 positions and gives 4. No travel
// means no movement, which also avoids dividing by zero.
int CVxWindowScollBar::PixelsToPos(int dy) {
    const int travel = Travel();
    if (travel == 0) return 0;
    return RoundAwayFromZero(static_cast<double>(m_maxPosition) * dy / travel);
}

// Position 350 of 700 with a travel of 210 gives 105 pixels. Position 1 gives 0.3 and so 1 pixel:
// the thumb leaves the top as soon as the content does.
int CVxWindowScollBar::PosToPixels(int pos) {
    if (m_maxPosition == 0) return 0;
    return RoundAwayFromZero(static_cast<double>(pos) * Travel() / m_maxPosition);
}

void CVxWindowScollBar::SetPos(int pos) {
    if (pos < 0 || pos > m_maxPosition) return;
    m_position = pos;
    UpdateThumb();
}

// The distance is cut so that the thumb stops at the end of the track. If nothing is left of it,
// the list still gets a change of 0, which it ignores.
void CVxWindowScollBar::DragThumb(int dy) {
    if (dy == 0) return;
    if (m_thumb.top + dy < m_track.top) {
        dy = m_track.top - m_thumb.top;
    } else if (m_thumb.bottom + dy > m_track.bottom) {
        dy = m_track.bottom - m_thumb.bottom;
    }
    MoveTo(m_position + PixelsToPos(dy));
}

void CVxWindowScollBar::DragFromPress(int y) {
    const int travel = Travel();
    const int distance = y - m_lastPoint.y;
    // Measuring from the press keeps rounding errors from adding up over many small moves: 10
    // pixels at 700 / 210 give 33, however many messages they came in.
    const int moved = travel ? RoundToNearest(static_cast<double>(m_maxPosition) * distance / travel) : 0;
    MoveTo(m_pressPosition + moved);
}

void CVxWindowScollBar::MoveTo(int pos) {
    const int old = m_position;
    m_position = Clamp(pos, 0, m_maxPosition);
    PlaceThumbAt(m_position);
    // The list gets the change after clamping, not the one asked for: 690 plus 33 stops at 700 and
    // reports 10. A move up is negative and travels as a cast WPARAM, which the list casts back to
    // int.
    NotifyList(WM_VX_SCROLLBAR_MOVED, static_cast<WPARAM>(m_position - old));
}

void CVxWindowScollBar::NotifyList(UINT message, WPARAM wParam) {
    if (CVxWindow* list = GetParent()) list->SendElementMessage(message, wParam, 0);
}

void CVxWindowScollBar::OnLButtonDown(POINT point) {
    RECT grab = m_thumb;
    // Undoes the inset of 2, so the thumb can be grabbed across the full width of the bar.
    InflateRect(&grab, 2, 0);
    if (PtInRect(&grab, point)) {
        m_dragMode = kDragThumb;
        m_lastPoint = point;
        m_pressPosition = m_position;
    } else if (PtInRect(&m_hitRect, point)) {
        // A press on the track brings the thumb's nearest edge to the point.
        m_dragMode = kTrackClick;
        int dy = 0;
        // With the thumb at 0 to 90, a press at 150 gives dy 60, and the thumb moves to 60 to 150.
        // A press above it gives a negative dy that brings the top edge to the point.
        if (point.y > m_thumb.bottom) {
            dy = point.y - m_thumb.bottom;
        } else if (point.y < m_thumb.top) {
            dy = point.y - m_thumb.top;
        }
        if (dy) DragThumb(dy);
    }
    NotifyList(WM_VX_SCROLLBAR_BUTTON, WM_LBUTTONDOWN);
}

void CVxWindowScollBar::DrawThumb(HDC dc) {
    RECT thumb = m_thumb;
    const int width = thumb.right - thumb.left;
    if (width <= 0 || thumb.bottom <= thumb.top) return;
    const int centerX = thumb.left + width / 2;

    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const BOOL lit = (GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED)) != 0;
    Gdiplus::Pen pen(Gdiplus::Color(lit ? m_hoverBarColor : m_barColor), static_cast<Gdiplus::REAL>(width));
    if (!m_rectangleBar) {
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
    }
    pen.SetAlignment(Gdiplus::PenAlignmentCenter);

    // The drawn copy stays 2 pixels clear of both ends of the track; m_thumb, which the mouse is
    // tested against, is not changed.
    if (thumb.top <= m_track.top) {
        thumb.top = m_track.top + 2;
        thumb.bottom += 2;
    }
    if (thumb.bottom >= m_track.bottom) thumb.bottom = m_track.bottom - 2;
    // With round caps this line is a capsule exactly as wide as the thumb.
    graphics.DrawLine(&pen, centerX, thumb.top + width / 2, centerX, thumb.bottom - width / 2 - 1);

    // An alpha of 0 in the border colour means no outline, which is the default.
    if ((m_borderColor >> 24) == 0) return;
    Gdiplus::Pen border(Gdiplus::Color(m_borderColor), 1.0f);
    if (m_rectangleBar) {
        graphics.DrawRectangle(&border, static_cast<INT>(thumb.left), static_cast<INT>(thumb.top), width,
                               static_cast<INT>(thumb.bottom - thumb.top));
        return;
    }
    // The capsule's outline: a rounded rectangle with half the width as radius.
    Gdiplus::GraphicsPath path;
    BuildRoundRectPath(thumb, width / 2, width / 2, &path);
    graphics.DrawPath(&border, &path);
}
