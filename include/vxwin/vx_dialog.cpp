#include "vx_dialog.h"

#include "vx_style.h"
#include "vx_window_registry.h"

BOOL CVxDialog::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_WINDOWPOSCHANGED) return CVxPanel::ProcessMessage(window, message, wParam, lParam, result);
    OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
    SetMessageHandled(TRUE);
    result = 0;
    // Hidden children are placed too, so that they are in place when shown.
    _PlaceEveryChild();
    return TRUE;
}

void CVxDialog::RepositionChildren() { _PlaceEveryChild(); }

void CVxDialog::_PlaceEveryChild() {
    // A child's placement may run the window class's code (a real window
    // reports its move), which may delete this container or load its
    // children anew: the list is read again at every step, and nothing of
    // the container is touched once it is gone.
    const DWORD self = GetHandle();
    for (size_t i = 0; i < m_children.size(); ++i) {
        RepositionChild(m_children[i]);
        if (!VxWindowRegistry::Instance().GetWindow(self)) return;
    }
}

RECT CVxDialog::GetAnchorRect() const {
    const VxStyle* style = GetStyle();
    RECT anchor;
    GetRect(&anchor);
    InflateRect(&anchor, -style->GetHorizontalMargin(), -style->GetVerticalMargin());
    return anchor;
}

void CVxDialog::RepositionChild(CVxWindow* child) {
    if (!child) return;
    const RECT anchor = GetAnchorRect();
    const int width = anchor.right - anchor.left;
    const int height = anchor.bottom - anchor.top;
    VxWndPos pos;
    child->GetPosData(&pos);
    WINDOWPOS position = {};
    position.x = anchor.left;
    position.y = anchor.top;
    if (pos.count != 0) {
        position.x = ResolvePosItem(pos.items[0], anchor.left, width);
        position.y = ResolvePosItem(pos.items[1], anchor.top, height);
    }
    position.cx = width;
    position.cy = height;
    child->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}
