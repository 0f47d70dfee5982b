// One page of a tab control: a positioned container with a title for its
// tab. A page with "hide" set has neither a tab nor room in the strip.
#pragma once

#include "vxwin/vx_dialog.h"

class CVxTab : public CVxDialog {
public:
    VX_DECLARE_TAG(CVxTab, "tab")

    CVxTab() : m_hide(0) {}
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    const CString& GetTitle() const { return m_title; }
    BOOL IsHiddenTab() const { return m_hide != 0; }

private:
    CString m_title;
    int m_hide;
};
