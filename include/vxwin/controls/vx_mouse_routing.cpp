/*
 * Takes the mouse, cancel and point-tracking messages of an owner and turns them into element
 * messages, state changes and row events for the target concerned. TakeRouted is the way in: it
 * moves points into the owner's coordinates and passes on to RouteCancel, RouteTrack or
 * RouteMouse, which picks the step for the target under the point. The steps share the four
 * handles kept in the object. Since a target or the host may delete the owner during a call, a
 * step copies what it needs to locals first and touches members again only after Alive confirms
 * the owner.
 */
#include "vx_mouse_routing.h"

#include "vx_list_notify.h"
#include "vx_list_support.h"
#include "vxwin/vx_kit_messages.h"

using vxlist::Alive;
using vxlist::Enabled;
using vxlist::Resolve;

// Other messages, such as the wheel and the keyboard, make TakeRouted answer FALSE with the
// handled flag and result untouched.
bool CVxMouseRouting::IsRouted(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CANCELMODE:
        return true;
    default:
        return message == WM_VX_TRACK_POINT || message == WM_VX_TRACK_LEAVE || message == WM_VX_TRACK_END;
    }
}

BOOL CVxMouseRouting::TakeRouted(CVxWindow& owner, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!IsRouted(message)) return FALSE;
    // Flag, result and rectangle are dealt with before any routing, because the owner may be gone
    // when a step returns.
    owner.SetMessageHandled(TRUE);
    result = 0;
    RECT rect;
    owner.GetRect(&rect);
    const POINT origin = {rect.left, rect.top};
    if (message == WM_CANCELMODE) {
        RouteCancel();
        return TRUE;
    }
    // These carry their point in wParam, not lParam, so RouteTrack does its own translation.
    if (message == WM_VX_TRACK_POINT || message == WM_VX_TRACK_LEAVE || message == WM_VX_TRACK_END) {
        RouteTrack(message, wParam, lParam, origin);
        return TRUE;
    }
    // With the owner's corner at (100, 50), a point (130, 70) becomes (30, 20).
    POINT point = VxPointFromLParam(lParam);
    point.x -= origin.x;
    point.y -= origin.y;
    RouteMouse(message, wParam, point);
    return TRUE;
}

void CVxMouseRouting::RouteMouse(UINT message, WPARAM wParam, POINT point) {
    const LPARAM packed = vxlist::PackPoint(point);
    // Handled before the hit test because a leave carries no point.
    if (message == WM_MOUSELEAVE) {
        RouteMouseLeave();
        return;
    }
    if (message == WM_MOUSEMOVE) {
        // If the pressed target has been deleted, its handle no longer resolves and the move falls
        // through to the ordinary hit test.
        if (CVxWindow* pressed = Resolve(m_pressed)) {
            pressed->SendElementMessage(WM_MOUSEMOVE, wParam, packed);
            return;
        }
    }
    const DWORD hit = TargetAt(point);
    switch (message) {
    case WM_MOUSEMOVE:
        RouteMouseMove(hit, wParam, packed);
        break;
    case WM_LBUTTONDOWN:
        RouteLButtonDown(hit, wParam, packed);
        break;
    case WM_LBUTTONUP:
        RouteLButtonUp(hit, wParam, packed);
        break;
    case WM_LBUTTONDBLCLK:
        RouteDoubleClick(hit, wParam, packed);
        break;
    case WM_RBUTTONDOWN:
        RouteRButtonDown(hit, wParam, packed);
        break;
    case WM_RBUTTONUP:
        RouteRButtonUp(hit, wParam, packed);
        break;
    default:
        break;
    }
}

// Leaves m_hovered as it is; setting the next value is up to the caller. With no enabled hovered
// target nothing is sent and the answer is true.
bool CVxMouseRouting::LeaveHovered() {
    const DWORD self = OwnerHandle();
    const DWORD hovered = m_hovered;
    CVxWindow* target = Resolve(hovered);
    if (!Enabled(target)) return true;
    ModifyTargetState(target, 0, VX_STATE_HOVER);
    if (!Alive(self)) return false;
    if ((target = Resolve(hovered)) != NULL) target->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    if (!Alive(self)) return false;
    NotifyTarget(hovered, RowLeave);
    return Alive(self);
}

// Unlike LeaveHovered this does not ask whether the target is enabled, so one disabled under the
// mouse loses its hover too.
void CVxMouseRouting::RouteMouseLeave() {
    const DWORD self = OwnerHandle();
    const DWORD hovered = m_hovered;
    const DWORD pressed = m_pressed;
    m_hovered = 0;
    m_pressed = 0;
    m_rightPressed = 0;
    if (CVxWindow* target = Resolve(hovered)) {
        ModifyTargetState(target, 0, VX_STATE_HOVER);
        if (!Alive(self)) return;
        if ((target = Resolve(hovered)) != NULL) target->SendElementMessage(WM_MOUSELEAVE, 0, 0);
        if (!Alive(self)) return;
    }
    // One leave: about the pressed target when there was one.
    CVxWindow* pressedTarget = Resolve(pressed);
    if (pressedTarget) {
        ModifyTargetState(pressedTarget, 0, VX_STATE_PUSHED);
        if (!Alive(self)) return;
    }
    // Hovered 7 and pressed 5 give one RowLeave for 5, or for 7 if 5 was already gone. The pointer
    // may be stale by now and is only tested for null.
    NotifyTarget(pressedTarget ? pressed : hovered, RowLeave);
}

void CVxMouseRouting::RouteCancel() {
    const DWORD self = OwnerHandle();
    const DWORD pressed = m_pressed;
    const DWORD rightPressed = m_rightPressed;
    m_pressed = 0;
    m_rightPressed = 0;
    if (CVxWindow* target = Resolve(pressed)) {
        ModifyTargetState(target, 0, VX_STATE_PUSHED);
        if (!Alive(self)) return;
        if ((target = Resolve(pressed)) != NULL) target->SendElementMessage(WM_CANCELMODE, 0, 0);
        if (!Alive(self)) return;
    }
    // A target held with both buttons hears WM_CANCELMODE once.
    if (rightPressed == pressed) return;
    if (CVxWindow* target = Resolve(rightPressed)) target->SendElementMessage(WM_CANCELMODE, 0, 0);
}

void CVxMouseRouting::RouteLButtonDown(DWORD hit, WPARAM wParam, LPARAM point) {
    CVxWindow* target = Resolve(hit);
    if (!Enabled(target)) return;
    const DWORD self = OwnerHandle();
    // Stored before the calls below, after which the owner may not exist.
    m_pressed = hit;
    ModifyTargetState(target, VX_STATE_PUSHED, 0);
    if (!Alive(self) || !(target = Resolve(hit))) return;
    target->SendElementMessage(WM_LBUTTONDOWN, wParam, point);
    if (Alive(self)) NotifyTarget(hit, RowLButtonDown);
}

void CVxMouseRouting::DeliverAndNotify(DWORD hit, UINT message, WPARAM wParam, LPARAM point, int event) {
    CVxWindow* target = Resolve(hit);
    if (!target) return;
    const DWORD self = OwnerHandle();
    target->SendElementMessage(message, wParam, point);
    if (Alive(self)) NotifyTarget(hit, event);
}

void CVxMouseRouting::RouteDoubleClick(DWORD hit, WPARAM wParam, LPARAM point) {
    DeliverAndNotify(hit, WM_LBUTTONDBLCLK, wParam, point, RowDoubleClick);
}

void CVxMouseRouting::RouteRButtonDown(DWORD hit, WPARAM wParam, LPARAM point) {
    if (Resolve(hit)) m_rightPressed = hit;
    DeliverAndNotify(hit, WM_RBUTTONDOWN, wParam, point, RowRButtonDown);
}

void CVxMouseRouting::RouteRButtonUp(DWORD hit, WPARAM wParam, LPARAM point) {
    const DWORD rightPressed = m_rightPressed;
    m_rightPressed = 0;
    // Pressed on 4 and released on 6 sends nothing, yet the press is over.
    if (hit == rightPressed) DeliverAndNotify(hit, WM_RBUTTONUP, wParam, point, RowRButtonUp);
}

void CVxMouseRouting::RouteTrack(UINT message, WPARAM wParam, LPARAM lParam, POINT origin) {
    POINT point = VxPointFromLParam(static_cast<LPARAM>(wParam));
    point.x -= origin.x;
    point.y -= origin.y;
    const WPARAM ownPoint = static_cast<WPARAM>(vxlist::PackPoint(point));
    const DWORD target = m_trackTarget;
    if (message == WM_VX_TRACK_POINT) {
        const DWORD self = OwnerHandle();
        const DWORD hit = TargetAt(point);
        if (hit != target) {
            if (CVxWindow* old = Resolve(target)) old->SendElementMessage(WM_VX_TRACK_LEAVE, 0, 0);
            if (!Alive(self)) return;
        }
        // Set before the send, as the target's code may delete the owner.
        m_trackTarget = hit;
        if (CVxWindow* element = Resolve(hit)) element->SendElementMessage(WM_VX_TRACK_POINT, ownPoint, lParam);
        return;
    }
    m_trackTarget = 0;
    CVxWindow* element = Resolve(target);
    if (!element) return;
    if (message == WM_VX_TRACK_END) {
        element->SendElementMessage(WM_VX_TRACK_END, ownPoint, lParam);
    } else {
        // A leave passes both parameters on unchanged; an end gets the translated point.
        element->SendElementMessage(WM_VX_TRACK_LEAVE, wParam, lParam);
    }
}
