// The abstract container: an element that owns an ordered list of child
// elements (later children paint over earlier ones) and places them.
#pragma once

#include <vector>

#include "vx_window.h"

class CVxContainerWnd : public CVxWindow {
public:
    CVxContainerWnd() {}
    // The children are normally gone by WM_DESTROY before; a container
    // deleted without one still destroys what it holds, so no element or
    // element handle outlives it.
    ~CVxContainerWnd() override;

    BOOL IsContainer() override { return TRUE; }

    virtual CVxWindow* FindChildByCmdID(UINT id);
    virtual void RepositionChildren();
    virtual void RepositionChild(CVxWindow* child);

    const std::vector<CVxWindow*>& GetChildren() const { return m_children; }

protected:
    // Sends every child WM_DESTROY (so child containers empty themselves
    // first), deletes it and empties the list. It calls nothing but the
    // children themselves, so the tree may be destroyed from a window's
    // destruction while the paint hooks and creators it points to still live.
    void OnDestroy();

    std::vector<CVxWindow*> m_children;
};
