// What the list window and its rows share: points packed in lParam, element
// handles resolved again after every call that may have run the host's code
// (an event handler may delete rows, even the one handling the message),
// and painting at a row's own origin.
#pragma once

#include <windows.h>

#include "vxwin/vx_window.h"
#include "vxwin/vx_window_registry.h"

namespace vxlist {

inline LPARAM PackPoint(POINT point) { return MAKELPARAM(point.x, point.y); }

// Null for 0 and for an element that has been deleted.
inline CVxWindow* Resolve(DWORD handle) { return VxWindowRegistry::Instance().GetWindow(handle); }

inline bool Alive(DWORD handle) { return Resolve(handle) != NULL; }

inline bool Enabled(CVxWindow* element) { return element && !element->IsDisabled(TRUE); }

inline RECT Extent(const CVxWindow& element) {
    RECT rect;
    element.GetRect(&rect);
    RECT extent = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    return extent;
}

// Runs draw with the element's rectangle moved to (0, 0): a row and the
// list draw their own background into a surface whose origin is their
// top-left corner.
template <class Draw>
void AtOwnOrigin(CVxWindow& element, Draw draw) {
    RECT rect;
    element.GetRect(&rect);
    const RECT extent = Extent(element);
    element.SetRect(&extent);
    draw();
    element.SetRect(&rect);
}

}  // namespace vxlist
