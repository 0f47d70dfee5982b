// The positioned container: every child is placed by its own "pos" inside
// the container's rectangle less its style's margins. The host window's
// header, body and footer are dialogs, and so are tab pages, list windows
// and list rows.
#pragma once

#include "vx_panel.h"

class CVxDialog : public CVxPanel {
public:
    VX_DECLARE_TAG(CVxDialog, "dlg")

    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void RepositionChildren() override;
    // A child without "pos" sits at the top-left of the anchor; every child
    // gets the whole anchor as the extent it may use.
    void RepositionChild(CVxWindow* child) override;

    // The rectangle less the style's margins, in which children are placed.
    RECT GetAnchorRect() const;

private:
    void _PlaceEveryChild();
};
