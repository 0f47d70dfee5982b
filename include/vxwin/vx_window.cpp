#include "vx_window.h"

#include "tinyxml.h"
#include "vx_container_wnd.h"
#include "vx_font_pool.h"
#include "vx_hex.h"
#include "vx_notify.h"
#include "vx_string_table.h"
#include "vx_style_registry.h"
#include "vx_window_registry.h"

CVxWindow::CVxWindow()
    : m_handle(0),
      m_parentHandle(0),
      m_host(NULL),
      m_cmdId(0),
      m_rect(),
      m_sizeMode(0),
      m_fixedWidth(0),
      m_fixedHeight(0),
      m_state(0),
      m_verticalAlign(0),
      m_horizontalAlign(0),
      m_transparent(0),
      m_backgroundColor(CLR_INVALID),
      m_textColor(CLR_INVALID),
      m_font(NULL),
      m_textFormat(0),
      m_textAlpha(-1),
      m_headAccept(0),
      m_pos(),
      m_paintHook(NULL),
      m_forceUpdateStyle(0),
      m_autoFixTextRect(1),
      m_messageHandled(FALSE),
      m_notifyBits(0) {
    m_handle = VxWindowRegistry::Instance().NewHandle(this);
}

CVxWindow::~CVxWindow() { VxWindowRegistry::Instance().FreeHandle(m_handle); }

BOOL CVxWindow::Load(const TiXmlElement* element) {
    if (!element) return FALSE;
    const TiXmlNode* first = element->FirstChild();
    const TiXmlText* text = first ? first->ToText() : NULL;
    m_innerText = text ? ATL::ToWide(text->Value(), CP_UTF8) : CString();
    ExpandStringReferences(m_innerText);

    m_sizeMode = 0;
    CVxObject::Load(element);

    const char* show = element->Attribute("show");
    if (show && *show) SetVisible(DecimalToInt(show) != 0);

    // A placed element sizes itself by its "pos"; "width", "height" and
    // "float" are not read then.
    if (m_pos.count == 2 || m_pos.count == 4) return TRUE;

    ReadSizeAttribute(*element, "width", true);
    ReadSizeAttribute(*element, "height", false);
    if (m_sizeMode & (VX_WIDTH_AUTO | VX_HEIGHT_AUTO)) {
        SIZE size = {0, 0};
        SendElementMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&size));
        if (m_sizeMode & VX_WIDTH_AUTO) m_rect.right = size.cx;
        if (m_sizeMode & VX_HEIGHT_AUTO) m_rect.bottom = size.cy;
    }
    m_sizeMode |= DecimalToInt(element->Attribute("float")) ? VX_FLOAT_CHILD : VX_FLOW_CHILD;
    return TRUE;
}

void CVxWindow::ReadSizeAttribute(const TiXmlElement& element, const char* attribute, bool width) {
    const char* text = element.Attribute(attribute);
    LONG& edge = width ? m_rect.right : m_rect.bottom;
    int& fixed = width ? m_fixedWidth : m_fixedHeight;
    const int value = DecimalToInt(text);
    if (text && strcmp(text, "full") == 0) {
        m_sizeMode |= width ? VX_WIDTH_FULL : VX_HEIGHT_FULL;
        edge = 0;
    } else if (value <= 0) {
        m_sizeMode |= width ? VX_WIDTH_AUTO : VX_HEIGHT_AUTO;
        edge = 0;
    } else {
        m_sizeMode |= width ? VX_WIDTH_FIXED : VX_HEIGHT_FIXED;
        edge = value;
        fixed = value;
    }
}

HRESULT CVxWindow::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxObject::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    if (name == "class") {
        m_styleName = value;
    } else if (name == "id") {
        m_cmdId = DecimalToInt(value);
    } else if (name == "alphatxt") {
        m_textAlpha = DecimalToInt(value);
    } else if (name == "crbg") {
        m_backgroundColor = HexToColor(value);
    } else if (name == "crtext") {
        m_textColor = HexToColor(value);
    } else if (name == "font") {
        m_font = VxFontPool::Instance().GetFont(static_cast<UINT>(HexToInt(value, -1)) & 0xFFFF);
    } else if (name == "href") {
        m_linkUrl = ATL::ToWide(value, CP_UTF8);
    } else if (name == "tip") {
        m_tipText = ATL::ToWide(value, CP_UTF8);
    } else if (name == "valign") {
        if (value == "top") {
            m_verticalAlign = VX_VALIGN_TOP;
        } else if (value == "middle") {
            m_verticalAlign = VX_VALIGN_MIDDLE;
        } else if (value == "bottom") {
            m_verticalAlign = VX_VALIGN_BOTTOM;
        } else {
            return E_FAIL;
        }
    } else if (name == "align") {
        if (value == "left") {
            m_horizontalAlign = VX_ALIGN_LEFT;
        } else if (value == "center") {
            m_horizontalAlign = VX_ALIGN_CENTER;
        } else if (value == "right") {
            m_horizontalAlign = VX_ALIGN_RIGHT;
        } else {
            return E_FAIL;
        }
    } else if (name == "pos") {
        ParsePos(value, loading);
    } else if (name == "transparent") {
        m_transparent = DecimalToInt(value);
    } else if (name == "headacceptlbtndownmsg") {
        m_headAccept = DecimalToInt(value);
    } else if (name == "notify") {
        m_notifyBits = static_cast<DWORD>(DecimalToInt(value));
    } else if (name == "forceupdatestyle") {
        m_forceUpdateStyle = DecimalToInt(value);
    } else if (name == "autofixtextrect") {
        m_autoFixTextRect = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

LPCWSTR CVxWindow::GetToolTipText() { return m_tipText; }

int CVxWindow::IsHeadAcceptLButtonDown() { return m_headAccept; }

void CVxWindow::OnHostMessage(UINT, WPARAM, LPARAM) {}

void CVxWindow::OnSetCursor() { SetCursor(LoadCursorW(NULL, MAKEINTRESOURCEW(GetStyle()->GetCursor()))); }

DWORD CVxWindow::ModifyState(DWORD add, DWORD remove) {
    const DWORD before = m_state;
    m_state = (m_state | add) & ~remove;
    return before;
}

void CVxWindow::SetContainer(HWND host) { m_host = host; }

DWORD CVxWindow::HitTest(int x, int y, BOOL) {
    const POINT point = {x, y};
    return PtInRect(&m_rect, point) ? m_handle : 0;
}

BOOL CVxWindow::IsContainer() { return FALSE; }

int CVxWindow::Reserved1() { return 0; }

int CVxWindow::Reserved2() { return 0; }

CVxWindow* CVxWindow::GetParent() const { return VxWindowRegistry::Instance().GetWindow(m_parentHandle); }

void CVxWindow::GetRect(LPRECT rect) const {
    if (rect) *rect = m_rect;
}

void CVxWindow::SetRect(LPCRECT rect) {
    if (rect) m_rect = *rect;
}

void CVxWindow::GetPosData(VxWndPos* pos) const {
    if (pos) *pos = m_pos;
}

VxStyle* CVxWindow::GetStyle() const { return VxStyleRegistry::Instance().GetStyle(m_styleName); }

BOOL CVxWindow::AncestorHasState(DWORD bit) const {
    for (const CVxWindow* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor->m_state & bit) return TRUE;
    }
    return FALSE;
}

BOOL CVxWindow::IsVisible(BOOL checkParents) const {
    if (m_state & VX_STATE_HIDDEN) return FALSE;
    return !(checkParents && AncestorHasState(VX_STATE_HIDDEN));
}

BOOL CVxWindow::IsDisabled(BOOL checkParents) const {
    if (m_state & VX_STATE_DISABLED) return TRUE;
    return checkParents && AncestorHasState(VX_STATE_DISABLED);
}

void CVxWindow::SetVisible(BOOL visible) {
    if (visible) {
        ModifyState(0, VX_STATE_HIDDEN);
    } else {
        ModifyState(VX_STATE_HIDDEN, 0);
    }
}

int CVxWindow::ParsePos(const CStringA& value, BOOL loading) {
    if (value.IsEmpty()) return 1;
    ParsePosText(value, &m_pos);
    if (m_pos.count != 0) {
        m_sizeMode = (m_sizeMode & ~(VX_WIDTH_MODES | VX_HEIGHT_MODES)) | VX_WIDTH_AUTO | VX_HEIGHT_AUTO;
    }
    if (!loading) RequestReposition();
    return 1;
}

void CVxWindow::RequestReposition() {
    CVxWindow* parent = GetParent();
    if (parent && parent->IsContainer()) static_cast<CVxContainerWnd*>(parent)->RepositionChild(this);
}
