// Showing the real windows of a subtree. Real windows are the one part of a
// layout Windows draws itself, so they follow their elements' visibility
// here; the other elements are drawn only when visible anyway.
//
// The elements that stand for real windows keep their spots below, one line
// each for the header and the call.
#include "vx_panel.h"

#include "controls/vx_real_wnd.h"  // "realwnd"/"realwnd2": the CVxRealWnd header

#include "controls/vx_tab_ctrl.h"  // "tabctrl": the CVxTabCtrl header

namespace {

bool TagIs(CVxWindow* element, const char* tag) { return strcmp(element->GetTagName(), tag) == 0; }

}  // namespace

void CVxPanel::ShowRealWindows(BOOL show) {
    const BOOL visible = IsVisible(TRUE);
    for (size_t i = 0; i < m_children.size(); ++i) {
        CVxWindow* child = m_children[i];
        const BOOL pass = show && visible && !(child->GetState() & VX_STATE_HIDDEN);
        // Exact tags: a class derived from one of these does not count.
        if (TagIs(child, "realwnd") || TagIs(child, "realwnd2")) {
            static_cast<CVxRealWnd*>(child)->ShowRealWindow(pass);  // "realwnd"/"realwnd2"
        } else if (TagIs(child, "div") || TagIs(child, "dlg") || TagIs(child, "dlgbtn")) {
            static_cast<CVxPanel*>(child)->ShowRealWindows(pass);
        } else if (TagIs(child, "tabctrl")) {
            static_cast<CVxTabCtrl*>(child)->ShowTabsRealWindows(pass);  // "tabctrl"
        }
    }
}
