#include "vx_container_wnd.h"

CVxWindow* CVxContainerWnd::FindChildByCmdID(UINT) { return NULL; }

void CVxContainerWnd::RepositionChildren() {}

void CVxContainerWnd::RepositionChild(CVxWindow*) {}

void CVxContainerWnd::OnDestroy() {
    std::vector<CVxWindow*> children;
    children.swap(m_children);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->SendElementMessage(WM_DESTROY, 0, 0);
        delete children[i];
    }
}
