/*
 * Holds a list of objects made from the element's XML children, lays them out and paints them in
 * document order, and passes the mouse on to them. Layout waits for the next paint, because it
 * needs a DC; loading or a changed rectangle marks it dirty. The element owns the objects, and
 * m_pressed and m_hovered only point into the list. Notifications run host code that may reload or
 * delete the element, so callers stop at once when NotifyObject answers false.
 */
#include "vx_richtext2_wnd.h"

#include <windowsx.h>

#include "tinyxml.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_notify.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_style_registry.h"
#include "vxwin/vx_window_registry.h"

namespace {

VxPointF PointOf(LPARAM lParam) {
    const POINT point = VxPointFromLParam(lParam);
    return VxPointF(static_cast<float>(point.x), static_cast<float>(point.y));
}

// The area left for the objects: the element's rectangle less the style's margins, in floats as
// the layout works with them.
VxRectF BoundsOf(const RECT& rect, const VxStyle* style) {
    VxRectF bounds(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                   static_cast<float>(rect.bottom));
    bounds.Deflate(static_cast<float>(style->GetHorizontalMargin()), static_cast<float>(style->GetVerticalMargin()));
    return bounds;
}

}  // namespace

CVxRichText2Wnd::CVxRichText2Wnd()
    : m_currentStyle(NULL), m_layoutDirty(TRUE), m_checkDcViewOrg(0), m_pressed(NULL), m_hovered(NULL),
      m_objectsGeneration(0) {}

// Deletes the objects directly, not through the WM_DESTROY message that LoadObjects sends.
CVxRichText2Wnd::~CVxRichText2Wnd() { DestroyObjects(); }

BOOL CVxRichText2Wnd::Load(const TiXmlElement* element) {
    // When the base class refuses the element, the objects loaded earlier stay as they are.
    if (!CVxWindow::Load(element)) return FALSE;
    LoadObjects(element->FirstChildElement());
    return TRUE;
}

HRESULT CVxRichText2Wnd::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "checkdcvieworg") return E_FAIL;
    m_checkDcViewOrg = DecimalToInt(value);
    return S_OK;
}

void CVxRichText2Wnd::OnSetCursor() {
    if (m_hovered) {
        m_hovered->OnSetCursor();
    } else {
        CVxWindow::OnSetCursor();
    }
}

void CVxRichText2Wnd::RedrawRect(const VxRectF* rect) {
    if (!rect) return;
    const RECT covering = CoveringRect(*rect);
    NotifyInvalidateRect(&covering);
}

// m_currentStyle is set only while LayoutObjects or OnPaint runs; at other times a style from the
// registry gives the spacing.
int CVxRichText2Wnd::GetLineHeight() {
    return (m_currentStyle ? m_currentStyle : VxStyleRegistry::Instance().GetStyle(""))->GetLineSpacing();
}

// The pressed and hovered pointers lead into the list and go with it. The new generation number
// tells a NotifyObject call still in progress that its object is gone.
void CVxRichText2Wnd::DestroyObjects() {
    for (size_t i = 0; i < m_objects.size(); ++i) delete m_objects[i];
    m_objects.clear();
    m_pressed = NULL;
    m_hovered = NULL;
    ++m_objectsGeneration;
}

void CVxRichText2Wnd::LoadObjects(const TiXmlElement* first) {
    // Sent to the element itself to empty the list through DestroyObjects. WM_DESTROY here
    // therefore does not mean that the element is at its end.
    SendElementMessage(WM_DESTROY, 0, 0);
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        CVxRichtextObjBase* object = CreateObject(element->Value());
        // A child whose tag yields no object is skipped, and its siblings still load.
        if (!object) continue;
        object->SetContainer(this);
        object->Load(element);
        m_objects.push_back(object);
    }
    m_layoutDirty = TRUE;
}

// One pen is handed from object to object by address, so each can go on where the one before it
// stopped. The order of m_objects is thus part of the result.
void CVxRichText2Wnd::LayoutObjects(HDC dc) {
    RECT rect;
    GetRect(&rect);
    m_currentStyle = GetStyle();
    const VxRectF bounds = BoundsOf(rect, m_currentStyle);
    VxPointF pen = bounds.TopLeft();
    for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->Layout(dc, &pen, &bounds);
    m_contentSize = VxPointF(bounds.Width(), pen.y + static_cast<float>(m_currentStyle->GetLineSpacing()));
    // The style is only borrowed for the pass; dropping it sends GetLineHeight back to the
    // registry.
    m_currentStyle = NULL;
    m_layoutDirty = FALSE;
}

void CVxRichText2Wnd::OnPaint(HDC dc) {
    if (!dc) return;
    if (m_layoutDirty) LayoutObjects(dc);
    const int saved = SaveDC(dc);
    m_currentStyle = GetStyle();

    RECT rect;
    GetRect(&rect);
    HRGN clip = CreateRectRgnIndirect(&rect);
    // Inside a list row the DC's origin is moved, while clip regions are in
    // device units: the region follows the origin for the selection only.
    POINT origin = {0, 0};
    if (m_checkDcViewOrg) GetViewportOrgEx(dc, &origin);
    if (clip) {
        // With an origin of (0,40) a region at 0 to 20 is selected at 40 to 60. The DC keeps a
        // copy, so the region can be moved back and handed to the objects in the element's own
        // coordinates. RGN_AND stays within the clip already set.
        OffsetRgn(clip, origin.x, origin.y);
        ExtSelectClipRgn(dc, clip, RGN_AND);
        OffsetRgn(clip, -origin.x, -origin.y);
    }
    for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->Paint(dc, &clip);

    m_currentStyle = NULL;
    // Drops the element's clip from the DC.
    RestoreDC(dc, saved);
    if (clip) DeleteObject(clip);
}

// Objects that neither notify nor change their look are passed over, so the mouse reaches what
// lies behind them. Among the rest, the first in document order wins.
CVxRichtextObjBase* CVxRichText2Wnd::HitTestObject(const VxPointF& point) {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CVxRichtextObjBase* object = m_objects[i];
        if ((object->GetNotifyCode() != 0 || object->NeedRedrawWhenStateChange()) && object->HitTest(&point)) {
            return object;
        }
    }
    return NULL;
}

// Takes null, so callers may pass m_pressed or m_hovered unchecked. The element is redrawn only
// for an object whose look depends on its state.
void CVxRichText2Wnd::SetObjectState(CVxRichtextObjBase* object, DWORD remove, DWORD add) {
    if (!object) return;
    object->ModifyState(remove, add);
    if (object->NeedRedrawWhenStateChange()) Redraw();
}

// Answers whether the object and the element may still be used; that is also true when there was
// nothing to send. A handler that reloads the element moves the generation from 3 to 4, say, and
// the answer is false.
bool CVxRichText2Wnd::NotifyObject(CVxRichtextObjBase* object, UINT code) {
    if (!object || object->GetNotifyCode() == 0) return true;
    const DWORD self = GetHandle();
    const unsigned generation = m_objectsGeneration;
    SendHostItemNotify(GetContainer(), code, static_cast<UINT>(object->GetId()), NULL);
    // Element handles are never given twice: a gone element stays gone.
    return VxWindowRegistry::Instance().GetWindow(self) == this && m_objectsGeneration == generation;
}

void CVxRichText2Wnd::OnMouseMove(const VxPointF& point) {
    // While an object is pressed, hovering stands still and no move is reported.
    if (m_pressed) return;
    CVxRichtextObjBase* object = HitTestObject(point);
    if (object) {
        // Sent at every move over the object, while the hover state is set only on entering it.
        // The new object is told before the old one is left.
        if (!NotifyObject(object, NM_VX_MOUSE_MOVE)) return;
        if (object != m_hovered) SetObjectState(object, 0, VX_RICHOBJ_HOVER);
    }
    if (m_hovered && m_hovered != object) {
        CVxRichtextObjBase* old = m_hovered;
        if (!NotifyObject(old, NM_VX_MOUSE_LEAVE)) return;
        SetObjectState(old, VX_RICHOBJ_HOVER, 0);
    }
    m_hovered = object;
}

void CVxRichText2Wnd::OnLButtonDown(const VxPointF& point) {
    m_pressed = HitTestObject(point);
    SetObjectState(m_pressed, 0, VX_RICHOBJ_PUSHED);
}

void CVxRichText2Wnd::OnLButtonUp(const VxPointF& point) {
    CVxRichtextObjBase* pressed = m_pressed;
    if (!pressed) return;
    // Cleared before the click is reported, so that a handler which causes further mouse messages
    // finds no press pending.
    m_pressed = NULL;
    // Releasing elsewhere sends no click but still takes the pushed state away. After a false
    // answer the object must not be touched.
    if (HitTestObject(point) == pressed && !NotifyObject(pressed, NM_VX_CLICK)) return;
    SetObjectState(pressed, VX_RICHOBJ_PUSHED, 0);
}

// Also gives up a press: unlike a drag within the element, leaving it means the later release does
// not click.
void CVxRichText2Wnd::OnMouseLeave() {
    SetObjectState(m_pressed, VX_RICHOBJ_PUSHED, 0);
    SetObjectState(m_hovered, VX_RICHOBJ_HOVER, 0);
    m_pressed = NULL;
    m_hovered = NULL;
}

BOOL CVxRichText2Wnd::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        SetMessageHandled(TRUE);
        OnPaint(reinterpret_cast<HDC>(wParam));
        break;
    case WM_DESTROY:
        SetMessageHandled(TRUE);
        DestroyObjects();
        break;
    case WM_WINDOWPOSCHANGED: {
        RECT before;
        GetRect(&before);
        CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
        RECT after;
        GetRect(&after);
        // All four edges count, so a plain move also asks for a new layout: the objects are laid
        // out from the element's absolute position.
        if (!EqualRect(&before, &after)) m_layoutDirty = TRUE;
        return TRUE;
    }
    case WM_MOUSEMOVE:
        SetMessageHandled(TRUE);
        OnMouseMove(PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        SetMessageHandled(TRUE);
        OnMouseLeave();
        break;
    case WM_LBUTTONDOWN:
        SetMessageHandled(TRUE);
        OnLButtonDown(PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        SetMessageHandled(TRUE);
        OnLButtonUp(PointOf(lParam));
        break;
    default:
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    // Only the caller's result is written from here on, since a mouse handler's notification may
    // have deleted the element.
    result = 0;
    return TRUE;
}
