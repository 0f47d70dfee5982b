// The container that layouts build on: it creates its children from the
// child elements of its XML element by tag, paints them after itself,
// finds them by command id and passes hit tests and host messages down.
// It places no children itself (CVxDialog does); no layout tag makes a
// plain panel.
#pragma once

#include "vx_container_wnd.h"
#include "vx_control_creator.h"

class TiXmlElement;

class CVxPanel : public CVxContainerWnd {
public:
    VX_DECLARE_TAG(CVxPanel, "div")

    CVxPanel();

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetContainer(HWND host) override;
    // Float children are asked before flow children; among children of one
    // kind the earlier one wins where they overlap, although the later one
    // paints on top. Hidden and transparent children are never hit.
    DWORD HitTest(int x, int y, BOOL flag) override;
    // Itself, then every visible child, in list order.
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // A direct child with the id before anything deeper.
    CVxWindow* FindChildByCmdID(UINT id) override;
    // Replaces the children by the elements from first through its
    // following siblings; an unknown tag is skipped with its subtree.
    virtual BOOL LoadChildren(const TiXmlElement* first);

    // A new element for the tag (the built-in tags first, then the control
    // creator), or null. The caller owns it.
    CVxWindow* CreateChild(const char* tag);
    void SetControlCreator(IVxControlCreator* creator) { m_creator = creator; }
    IVxControlCreator* GetControlCreator() const { return m_creator; }
    // Adds one child at run time, places the children again and asks for a
    // redraw; FALSE (and no change) for a null element or an unknown tag.
    BOOL AppendChildFromXml(const TiXmlElement* element);
    // Shows or hides the real windows of the subtree along with the
    // elements that stand for them, as far as the elements are visible.
    void ShowRealWindows(BOOL show);

    int GetOnlyDrawChild() const { return m_onlyDrawChild; }

protected:
    // Non-zero: hit as one element (the children are still painted).
    int m_onlyDrawChild;

private:
    // Parent, host window, attributes and children of a new child; the
    // result of its Load does not matter, it is kept either way.
    void AdoptChild(CVxWindow* child, const TiXmlElement* element);
    DWORD HitTestChildren(int x, int y, BOOL flag, bool floatChildren);

    IVxControlCreator* m_creator;  // not owned
};
