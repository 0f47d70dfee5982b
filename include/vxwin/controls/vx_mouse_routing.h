// The mouse bookkeeping that a list window (over its rows and bar) and a
// list row (over its children) share: which target is hovered, pressed and
// right-pressed, and the steps that are the same for both. Targets are kept
// by element handle and resolved again after every call that may run the
// host's code, which may delete targets and even the owner itself.
#pragma once

#include <windows.h>

class CVxWindow;

class CVxMouseRouting {
protected:
    CVxMouseRouting() : m_hovered(0), m_pressed(0), m_rightPressed(0), m_trackTarget(0) {}
    virtual ~CVxMouseRouting() {}

    // The owner's element handle: whether it still exists after a call.
    virtual DWORD OwnerHandle() const = 0;
    virtual DWORD TargetAt(POINT point) = 0;
    // The state change, and the redraw it may need. A target's change may
    // run the host's code (a slider reports the end of a drag there): the
    // caller resolves the target and the owner again afterwards.
    virtual void ModifyTargetState(CVxWindow* target, DWORD add, DWORD remove) = 0;
    // Tells the host; event is a row event number (RowHover ... RowDoubleClick).
    virtual void NotifyTarget(DWORD target, int event) = 0;
    // The two steps in which the owners differ.
    virtual void RouteMouseMove(DWORD hit, WPARAM wParam, LPARAM point) = 0;
    virtual void RouteLButtonUp(DWORD hit, WPARAM wParam, LPARAM point) = 0;

    // For the owner's ProcessMessage: takes the mouse messages, WM_CANCELMODE
    // and the kit's point-tracking messages (TRUE, handled, result 0), whose
    // points are in the coordinates in which owner's rectangle is given. The
    // host's code may run inside and delete the owner: nothing of it is
    // touched after.
    BOOL TakeRouted(CVxWindow& owner, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The hovered target, when it is enabled, loses its hover and hears it;
    // false when the owner no longer exists afterwards.
    bool LeaveHovered();

    DWORD m_hovered;  // also kept by the owners' own steps
    DWORD m_pressed;
    DWORD m_rightPressed;
    DWORD m_trackTarget;

private:
    static bool IsRouted(UINT message);
    // While a target is pressed it alone hears the moves, so a drag goes on
    // outside it.
    void RouteMouse(UINT message, WPARAM wParam, POINT point);
    // Relayed to the target under the point.
    void RouteTrack(UINT message, WPARAM wParam, LPARAM lParam, POINT origin);
    void RouteMouseLeave();
    // The press ends without a release (the host lost the mouse capture):
    // the pressed target loses its pushed look, and the pressed targets
    // hear WM_CANCELMODE so that they end their own presses and drags. No
    // event goes to the host: nothing was clicked and nothing was left.
    void RouteCancel();
    void RouteLButtonDown(DWORD hit, WPARAM wParam, LPARAM point);
    // The message to the target of the handle, then (while the owner lives)
    // the event to the host; nothing for a handle that no longer resolves.
    void DeliverAndNotify(DWORD hit, UINT message, WPARAM wParam, LPARAM point, int event);
    void RouteDoubleClick(DWORD hit, WPARAM wParam, LPARAM point);
    void RouteRButtonDown(DWORD hit, WPARAM wParam, LPARAM point);
    void RouteRButtonUp(DWORD hit, WPARAM wParam, LPARAM point);
};
