// "richtext2": rich text made of objects ("text", "offset", "break") read
// from the element's XML children, flowing from the element's top-left
// along lines as wide as the element, with hover and pressed states and
// click reports per object. Layout is lazy: it runs at the next paint after
// the objects, a text or the element's rectangle changed.
#pragma once

#include <vector>

#include "vx_richtext_flow_objs.h"
#include "vxwin/vx_window.h"

class CVxRichText2Wnd : public CVxWindow, public IVxRichtextContainerWnd {
public:
    VX_DECLARE_TAG(CVxRichText2Wnd, "richtext2")

    CVxRichText2Wnd();
    ~CVxRichText2Wnd() override;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void OnSetCursor() override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // IVxRichtextContainerWnd
    HWND GetContainerWindow() override { return GetContainer(); }
    void Redraw() override { NotifyInvalidate(); }
    void RedrawRect(const VxRectF* rect) override;
    // The element style's line spacing during a pass, else the default style's.
    int GetLineHeight() override;
    void SetLayoutDirty() override { m_layoutDirty = TRUE; }

    // Replaces the objects by those of the XML elements from first on.
    void LoadObjects(const TiXmlElement* first);
    void LayoutObjects(HDC dc);
    BOOL IsLayoutDirty() const { return m_layoutDirty; }
    const std::vector<CVxRichtextObjBase*>& GetObjects() const { return m_objects; }
    const VxPointF& GetContentSize() const { return m_contentSize; }
    CVxRichtextObjBase* GetHoveredObject() const { return m_hovered; }
    CVxRichtextObjBase* GetPressedObject() const { return m_pressed; }

protected:
    // The object for an XML tag; null skips the element.
    virtual CVxRichtextObjBase* CreateObject(const char* tag) { return CreateRichTextObject(tag); }

private:
    void DestroyObjects();
    void OnPaint(HDC dc);
    void OnMouseMove(const VxPointF& point);
    void OnLButtonDown(const VxPointF& point);
    void OnLButtonUp(const VxPointF& point);
    void OnMouseLeave();
    CVxRichtextObjBase* HitTestObject(const VxPointF& point);
    void SetObjectState(CVxRichtextObjBase* object, DWORD remove, DWORD add);
    // Reports the object to the host. The host's code may delete the element
    // or replace its objects: false then, and nothing of the element or of
    // the old objects may be touched any more.
    bool NotifyObject(CVxRichtextObjBase* object, UINT code);

    VxStyle* m_currentStyle;
    BOOL m_layoutDirty;
    int m_checkDcViewOrg;
    CVxRichtextObjBase* m_pressed;
    CVxRichtextObjBase* m_hovered;
    // Counts the times the objects were destroyed, so that a report can
    // tell whether the host replaced them meanwhile.
    unsigned m_objectsGeneration;
    VxPointF m_contentSize;
    std::vector<CVxRichtextObjBase*> m_objects;
};
