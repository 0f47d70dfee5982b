/*
 * Reads a tab page's title, converted from UTF-8, and its hide flag, once the dialog base class
 * has declined the attribute.
 */
#include "vx_tab.h"

#include "vxwin/vx_hex.h"

HRESULT CVxTab::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxDialog::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "title") {
        m_title = ATL::ToWide(value, CP_UTF8);
    } else if (name == "hide") {
        m_hide = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}
