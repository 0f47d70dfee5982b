/*
 * Builds a subtree of elements from XML and passes on to it what the panel receives. Load applies
 * the panel's own attributes, then LoadChildren creates and adopts one child per XML element; a
 * nested panel repeats this inside its own Load. Painting, hit tests, host changes and id searches
 * then walk m_children in list order. Code reached through a child or a placement may delete the
 * panel, so those paths note its handle first and ask the registry for it before touching a member
 * again.
 */
#include "vx_panel.h"

#include "tinyxml.h"
#include "vx_builtin_factories.h"
#include "vx_hex.h"
#include "vx_window_registry.h"

CVxPanel::CVxPanel() : m_onlyDrawChild(0), m_creator(NULL) {}

BOOL CVxPanel::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element)) return FALSE;
    // The panel's own attributes are in place before its children load.
    return LoadChildren(element->FirstChildElement());
}

HRESULT CVxPanel::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "onlydrawchild") {
        m_onlyDrawChild = DecimalToInt(value);
        return S_OK;
    }
    return E_FAIL;
}

// Hidden children get the message too, as visibility is not checked here.
void CVxPanel::OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->OnHostMessage(message, wParam, lParam);
}

void CVxPanel::SetContainer(HWND host) {
    CVxWindow::SetContainer(host);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->SetContainer(host);
}

// One pass over either the float or the flow children. A child that answers 0 was missed, so the
// search goes on with the next one.
DWORD CVxPanel::HitTestChildren(int x, int y, BOOL flag, bool floatChildren) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        CVxWindow* child = m_children[i];
        if (!child->IsVisible(FALSE) || child->IsTransparent()) continue;
        if (((child->GetSizeMode() & VX_FLOAT_CHILD) != 0) != floatChildren) continue;
        const DWORD hit = child->HitTest(x, y, flag);
        if (hit) return hit;
    }
    return 0;
}

// The panel's own test comes first: where it fails, no child is asked. A point inside the panel
// that misses the children answers the panel itself, so 0 means outside.
DWORD CVxPanel::HitTest(int x, int y, BOOL flag) {
    if (!CVxWindow::HitTest(x, y, flag)) return 0;
    if (m_onlyDrawChild) return GetHandle();
    DWORD hit = HitTestChildren(x, y, flag, true);
    if (!hit) hit = HitTestChildren(x, y, flag, false);
    return hit ? hit : GetHandle();
}

BOOL CVxPanel::RedrawRegion(HDC dc, HRGN region) {
    if (!CVxWindow::RedrawRegion(dc, region)) return FALSE;
    // The children draw with the panel's font and colours where they set
    // none of their own.
    VxTextDrawState state;
    // Has to be paired with EndDraw on the same state, after the last child has painted.
    BeginDraw(dc, &state);
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->IsVisible(FALSE)) m_children[i]->RedrawRegion(dc, region);
    }
    EndDraw(dc, &state);
    return TRUE;
}

BOOL CVxPanel::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_PAINT:
            // The background comes from RedrawRegion, the children paint themselves.
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_MOUSEMOVE: {
            const POINT point = VxPointFromLParam(lParam);
            // Taken before the loop, since a deleted panel could no longer be asked for its
            // handle.
            const DWORD self = GetHandle();
            for (size_t i = 0; i < m_children.size(); ++i) {
                CVxWindow* child = m_children[i];
                RECT rect;
                child->GetRect(&rect);
                if (!child->IsVisible(FALSE) || !PtInRect(&rect, point)) continue;
                // Every visible child under the point gets the move, not just the one HitTest
                // would choose, so overlapping children all see it.
                child->SendElementMessage(WM_MOUSEMOVE, wParam, lParam);
                // A child's report may run the window class's code, which may
                // delete this container: then nothing of it is touched.
                if (!VxWindowRegistry::Instance().GetWindow(self)) return TRUE;
            }
            break;
        }
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam));
            // ShowRealWindows asks the panel for its visibility, so it runs after OnShowWindow has
            // dealt with the change.
            ShowRealWindows(static_cast<BOOL>(wParam));
            break;
        default:
            return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    // The children's messages above set their own flags, not this one's.
    SetMessageHandled(TRUE);
    result = 0;
    return TRUE;
}

CVxWindow* CVxPanel::FindChildByCmdID(UINT id) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (static_cast<UINT>(m_children[i]->GetCmdID()) == id) return m_children[i];
    }
    // IsContainer guards the cast. Each container is searched to its full depth before the next:
    // with containers A and B, an id three levels down in A is found before the same id directly
    // in B.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->IsContainer()) continue;
        CVxWindow* found = static_cast<CVxContainerWnd*>(m_children[i])->FindChildByCmdID(id);
        if (found) return found;
    }
    return NULL;
}

CVxWindow* CVxPanel::CreateChild(const char* tag) {
    CVxWindow* child = VxCreateBuiltinElement(tag, m_creator);
    if (!child && m_creator && tag) child = m_creator->CreateControl(tag);
    return child;
}

// Parent and host are set before Load, because a nested panel hands its own host on to the
// children it creates there. The child joins the list last, so walks over m_children do not meet
// it half loaded.
void CVxPanel::AdoptChild(CVxWindow* child, const TiXmlElement* element) {
    child->SetParentHandle(GetHandle());
    child->SetContainer(GetContainer());
    child->Load(element);
    m_children.push_back(child);
}

BOOL CVxPanel::LoadChildren(const TiXmlElement* first) {
    // ProcessMessage turns this into OnDestroy for the old content; nothing else here empties the
    // list, and the new children are appended to it.
    SendElementMessage(WM_DESTROY, 0, 0);
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        CVxWindow* child = CreateChild(element->Value());
        if (child) AdoptChild(child, element);
    }
    return TRUE;
}

BOOL CVxPanel::AppendChildFromXml(const TiXmlElement* element) {
    if (!element) return FALSE;
    CVxWindow* child = CreateChild(element->Value());
    if (!child) return FALSE;
    AdoptChild(child, element);
    // The placement may run the window class's code, which may delete the panel.
    const DWORD self = GetHandle();
    RepositionChildren();
    if (VxWindowRegistry::Instance().GetWindow(self)) NotifyInvalidate();
    // TRUE says the child was adopted, even if the panel has been deleted since, so a caller
    // cannot take it as proof that the panel still exists.
    return TRUE;
}
