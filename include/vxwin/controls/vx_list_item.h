// One row of a list window ("listitem"): a container whose children are
// placed relative to the row's own top-left corner, so that the list can
// move the row without touching them. The row routes the mouse to the child
// under it and reports what happens to that child as list events 101 to
// 107. A row lays its children out only once it is in the list's view.
#pragma once

#include <windows.h>

#include "vx_mouse_routing.h"
#include "vxwin/vx_dialog.h"

class CVxListItem : public CVxDialog, private CVxMouseRouting {
public:
    VX_DECLARE_TAG(CVxListItem, "listitem")

    CVxListItem();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    LPCWSTR GetToolTipText() override;
    void OnSetCursor() override;
    DWORD HitTest(int x, int y, BOOL flag) override;
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    void DrawBackground(HDC dc) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void RepositionChild(CVxWindow* child) override;

    // A row's "pos" does not place it (the list stacks its rows).
    virtual HRESULT SetPosAttribute(const CStringA& value, BOOL loading);
    // The child under a point in row coordinates, searched from the last
    // child (the one painted on top); 0 with "onlydrawchild".
    virtual DWORD HitTestChild(int x, int y, BOOL flag);

    // Appends a child built in code; the row owns it from then on. Nothing
    // is laid out until the row is placed.
    void AddChild(CVxWindow* child);

    int GetHeight() const { return m_height; }
    BOOL IsInView() const { return m_inView != 0; }
    BOOL IsLayoutOwed() const { return m_layoutOwed; }
    // What the list sets at every placement ("viewvisible").
    void SetInView(BOOL inView) { m_inView = inView ? 1 : 0; }

private:
    void SetHeight(int height, BOOL loading);
    void ModifyChildState(CVxWindow* child, DWORD add, DWORD remove);
    // Sends the child's event to the row's host (the list's message window),
    // which hands it to the list's own host. Nothing for a child without id.
    LRESULT NotifyRowEvent(DWORD child, int event);
    void UpdateToolTip();

    // The routing of the mouse to the children.
    DWORD OwnerHandle() const override { return GetHandle(); }
    DWORD TargetAt(POINT point) override { return HitTestChild(point.x, point.y, TRUE); }
    void ModifyTargetState(CVxWindow* target, DWORD add, DWORD remove) override;
    void NotifyTarget(DWORD target, int event) override;
    void RouteMouseMove(DWORD hit, WPARAM wParam, LPARAM point) override;
    void RouteLButtonUp(DWORD hit, WPARAM wParam, LPARAM point) override;

    int m_height;
    BOOL m_layoutOwed;
    int m_inView;
};
