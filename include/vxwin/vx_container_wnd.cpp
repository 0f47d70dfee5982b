#include "vx_container_wnd.h"

CVxContainerWnd::~CVxContainerWnd() { OnDestroy(); }

CVxWindow* CVxContainerWnd::FindChildByCmdID(UINT) { return NULL; }

void CVxContainerWnd::RepositionChildren() {}

void CVxContainerWnd::RepositionChild(CVxWindow*) {}

void CVxContainerWnd::OnDestroy() {
    // The list is emptied first: a child's own WM_DESTROY handler that looks
    // at its parent finds no half-deleted siblings.
    std::vector<CVxWindow*> children;
    children.swap(m_children);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->SendElementMessage(WM_DESTROY, 0, 0);
        delete children[i];
    }
}
