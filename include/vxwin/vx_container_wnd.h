// The abstract container: an element that owns an ordered list of child
// elements (later children paint over earlier ones) and places them.
#pragma once

#include <vector>

#include "vx_window.h"

class CVxContainerWnd : public CVxWindow {
public:
    CVxContainerWnd() {}
    // Frees the list only: the children are destroyed by WM_DESTROY before.
    ~CVxContainerWnd() override {}

    BOOL IsContainer() override { return TRUE; }

    virtual CVxWindow* FindChildByCmdID(UINT id);
    virtual void RepositionChildren();
    virtual void RepositionChild(CVxWindow* child);

    const std::vector<CVxWindow*>& GetChildren() const { return m_children; }

protected:
    // Sends every child WM_DESTROY (so child containers empty themselves
    // first), deletes it and empties the list.
    void OnDestroy();

    std::vector<CVxWindow*> m_children;
};
