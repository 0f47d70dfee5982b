/*
 * Keeps a thumb rectangle and a position from 0 to 100 in step. Setting the position or resizing
 * places the thumb from the position; dragging moves the thumb first and derives the position from
 * it. A press sets the drag flag and mouse moves act on it, but ModifyState, not the button-up
 * message, clears it.
 */
#include "vx_slider.h"

#include "vx_control_support.h"
#include "vx_value_notify.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_window_registry.h"

namespace {

// Used when the thumb skin is not found: nothing is drawn then, but travel and hit testing still
// have a width to work with.
const int kDefaultThumbWidth = 10;

}  // namespace

VxSlider::VxSlider()
    : m_position(0),
      m_dragOffset(0),
      m_trackLeftInset(0),
      m_trackRightInset(0),
      m_trackTopInset(0),
      m_trackBottomInset(0),
      m_thumb(),
      m_flags(0) {}

HRESULT VxSlider::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "sliderpos") {
        int position = DecimalToInt(value);
        // Clamping keeps PlaceThumb inside the track: 130 becomes 100 and -5 becomes 0. The host
        // is not notified of a position set this way.
        if (position < 0) position = 0;
        if (position > 100) position = 100;
        if (position != m_position) {
            m_position = position;
            PlaceThumb();
        }
    } else if (name == "skinbg") {
        m_trackSkin = value;
    } else if (name == "skin") {
        m_thumbSkin = value;
    } else if (name == "bgleftmargin") {
        m_trackLeftInset = DecimalToInt(value);
    } else if (name == "bgrightmargin") {
        m_trackRightInset = DecimalToInt(value);
    } else if (name == "bgtopmargin") {
        m_trackTopInset = DecimalToInt(value);
    } else if (name == "bgbottommargin") {
        m_trackBottomInset = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

DWORD VxSlider::ModifyState(DWORD add, DWORD remove) {
    const DWORD before = CVxWindow::ModifyState(add, remove);
    if (remove == VX_STATE_PUSHED) {
        // The press is over; the host hears the final position (no veto).
        m_flags &= ~kDragging;
        NotifyInvalidate();
        SendValueNotify(GetContainer(), NM_VX_SLIDER_CHANGED, static_cast<UINT>(GetCmdID()), m_position, m_position);
    }
    // The host has just run and may have deleted the slider; the return value is a local, so no
    // member is read here.
    return before;
}

BOOL VxSlider::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A press or a drag reports to the host, whose code may delete the slider.
    const DWORD self = GetHandle();
    switch (message) {
    case WM_PAINT:
        SetMessageHandled(TRUE);
        DrawSlider(reinterpret_cast<HDC>(wParam));
        break;
    case WM_LBUTTONDOWN:
        SetMessageHandled(TRUE);
        OnLButtonDown(VxPointFromLParam(lParam));
        break;
    case WM_LBUTTONUP:
        SetMessageHandled(TRUE);
        break;
    case WM_MOUSEMOVE:
        SetMessageHandled(TRUE);
        OnMouseMoveOver(VxPointFromLParam(lParam));
        break;
    case WM_MOUSELEAVE:
        SetMessageHandled(TRUE);
        // Only the hover flag goes; a drag under way survives the pointer leaving.
        m_flags &= ~kThumbHovered;
        NotifyInvalidate();
        break;
    case WM_WINDOWPOSCHANGED:
        SetMessageHandled(TRUE);
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        // Must follow OnWindowPosChanged, because the thumb is computed from the element's
        // rectangle.
        PlaceThumb();
        break;
    default:
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    result = 0;
    // The registry is asked first: if the slider is gone, IsMessageHandled would read a deleted
    // object.
    if (!VxWindowRegistry::Instance().GetWindow(self) || IsMessageHandled()) return TRUE;
    return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
}

int VxSlider::ThumbWidth() {
    CVxSkinBase* thumb = VxFindSkin(m_thumbSkin);
    return thumb ? thumb->GetSkinSize().cx : kDefaultThumbWidth;
}

void VxSlider::PlaceThumb() {
    RECT rect;
    GetRect(&rect);
    const int width = ThumbWidth();
    // The thumb's left edge travels the track width less the thumb width. For a track from 20 to
    // 230, a thumb of 10 and position 25, that is 20 + 200 * 25 / 100 = 70.
    m_thumb.left = rect.left + (rect.right - rect.left - width) * m_position / 100;
    m_thumb.top = rect.top;
    m_thumb.right = m_thumb.left + width;
    m_thumb.bottom = rect.bottom;
}

// The inverse of PlaceThumb, rounded down: on a track from 20 to 230 with a thumb of 10, a left
// edge of 71 gives 51 * 100 / 200 = 25. A track no wider than the thumb gives 0, which also avoids
// dividing by zero.
int VxSlider::PositionOf(int thumbLeft) {
    RECT rect;
    GetRect(&rect);
    const int travel = rect.right - rect.left - ThumbWidth();
    return travel > 0 ? (thumbLeft - rect.left) * 100 / travel : 0;
}

VxSlider::ThumbMove VxSlider::MoveThumbTo(int left) {
    RECT rect;
    GetRect(&rect);
    const int width = ThumbWidth();
    if (left > rect.right - width) left = rect.right - width;
    // Checked after the right edge, so a thumb wider than its track ends up at the track's left.
    if (left < rect.left) left = rect.left;
    if (left == m_thumb.left && m_thumb.right == left + width) return kThumbStayed;

    const RECT previous = m_thumb;
    m_thumb.left = left;
    m_thumb.right = left + width;
    const int before = PositionOf(previous.left);
    const int after = PositionOf(left);
    // Several pixels can share one position, so the thumb may move without the host being asked.
    // When it is asked, the thumb already lies at the new place while m_position still holds the
    // old value.
    if (before != after) {
        const DWORD self = GetHandle();
        const BOOL vetoed =
            SendValueNotify(GetContainer(), NM_VX_SLIDER_CHANGING, static_cast<UINT>(GetCmdID()), before, after);
        if (!VxWindowRegistry::Instance().GetWindow(self)) return kSliderGone;
        if (vetoed) {
            m_thumb = previous;
        } else {
            m_position = after;
        }
    }
    // Returned after a veto too.
    return kThumbMoved;
}

void VxSlider::OnLButtonDown(POINT point) {
    m_flags |= kDragging;
    if (!PtInRect(&m_thumb, point)) {
        // A press on the track brings the thumb's centre to the point.
        if (MoveThumbTo(point.x - ThumbWidth() / 2) == kSliderGone) return;
    }
    // The drag goes on from where the thumb now lies under the pointer, so
    // it does not jump at the first move after a press on the track.
    m_dragOffset = point.x - m_thumb.left;
    NotifyInvalidate();
}

void VxSlider::OnMouseMoveOver(POINT point) {
    const DWORD hovered = PtInRect(&m_thumb, point) ? kThumbHovered : 0;
    const BOOL hoverChanged = (m_flags & kThumbHovered) != hovered;
    m_flags = (m_flags & ~kThumbHovered) | hovered;
    if (m_flags & kDragging) {
        // Leaves both when the slider is gone and when the thumb stayed. A dragged thumb is drawn
        // pressed whatever its hover flag, so an unmoved one needs no repaint.
        if (MoveThumbTo(point.x - m_dragOffset) != kThumbMoved) return;
    } else if (!hoverChanged) {
        return;
    }
    NotifyInvalidate();
}

void VxSlider::DrawSlider(HDC dc) {
    if (!dc) return;
    if (CVxSkinBase* track = VxFindSkin(m_trackSkin)) {
        RECT rect;
        GetRect(&rect);
        rect.left += m_trackLeftInset;
        rect.top += m_trackTopInset;
        rect.right -= m_trackRightInset;
        rect.bottom -= m_trackBottomInset;
        track->Draw(dc, rect, 0);
    }
    if (CVxSkinBase* thumb = VxFindSkin(m_thumbSkin)) {
        const DWORD state = (m_flags & kDragging) ? 2 : (m_flags & kThumbHovered) ? 1 : 0;
        thumb->Draw(dc, m_thumb, state);
    }
}
