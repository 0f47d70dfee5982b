// The kit's vertical list ("listwnd"): rows (CVxListItem) stacked one under
// the other, scrolled by a thin bar (CVxWindowScollBar) and the mouse wheel.
//
// The list is one element of its host's layout, but its rows and bar are
// not in the host's element tree: they live in the list's own coordinates
// (the list's top-left corner is (0, 0)) and their host window is a hidden
// message window of the list, whose messages the list receives. The list
// relays their events, redraw requests and tooltips to its own host,
// translating coordinates on the way.
#pragma once

#include <windows.h>

#include <vector>

#include "vx_list_item.h"
#include "vx_list_notify.h"
#include "vx_list_scroll_bar.h"
#include "vx_mouse_routing.h"
#include "vxwin/vx_dialog.h"
#include "vxwin/vx_msg_wnd.h"

// Has neither members nor operations; lists are built on it.
template <class T>
class CVxListImpl {};

class CVxListWnd : public CVxDialog,
                   public CVxListImpl<CVxListWnd>,
                   public IProcessMsgBack,
                   private CVxMouseRouting {
public:
    VX_DECLARE_TAG(CVxListWnd, "listwnd")

    CVxListWnd();
    ~CVxListWnd() override;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    LPCWSTR GetToolTipText() override;
    void OnSetCursor() override;
    // Only the list's own host changes: rows and bar keep the message window.
    void SetContainer(HWND host) override;
    // The host never sees rows: the whole list is one element to it.
    DWORD HitTest(int x, int y, BOOL flag) override;
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    void DrawBackground(HDC dc) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Rows are not found through the host.
    CVxWindow* FindChildByCmdID(UINT id) override;
    void RepositionChild(CVxWindow* child) override;
    BOOL LoadChildren(const TiXmlElement* first) override;

    // The host's wheel reaches the list this way too.
    virtual BOOL ForwardMessage(int reserved, UINT message, WPARAM wParam, LPARAM lParam);
    // order[i] is the index of the row that moves to i; FALSE (and nothing
    // changes) unless order holds every index exactly once.
    virtual BOOL ReorderItems(const std::vector<int>& order);
    virtual void SetScrollPos(int pos, BOOL relayout);
    virtual BOOL ScrollToItem(int index);
    // Brings the content now at list coordinate y to the top.
    virtual void ScrollToY(int y, BOOL relayout);
    // A positive delta scrolls towards the top.
    virtual void ScrollBy(int delta);
    // Places the bar and stacks the rows again; with relayoutRows every row
    // in view lays its children out again.
    virtual void Relayout(BOOL relayoutRows);
    virtual CVxWindow* CreateChildByTag(const char* tag);
    virtual SIZE GetContentSize();
    // The bar or row under a point in list coordinates.
    virtual DWORD HitTestElement(int x, int y, BOOL flag);

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) override;

    // The list owns the row from then on. An index outside [0, count)
    // appends. Answers the row's index, -1 for a null row.
    int InsertItem(CVxListItem* item, int index, BOOL relayout);
    CVxWindow* GetItem(int index);
    int GetItemCount();
    // Destroys every row; the bar stays.
    void DeleteAllItems();

    CVxWindowScollBar* GetScrollBar() const { return m_scrollBar; }
    HWND GetMessageWindow() const;
    const RECT& GetContentRect() const { return m_content; }
    int GetWheelStep() const { return m_wheelStep; }
    // How often Relayout ran: a list filled row by row and laid out once
    // after the last row counts one.
    int GetLayoutCount() const { return m_layouts; }

private:
    void CreateScrollBar();
    void PlaceRows(int offset, BOOL relayoutRows);
    LRESULT OnMouseWheel(WPARAM wParam);
    int IndexOfRow(DWORD handle) const;
    bool IsBar(CVxWindow* element) const;
    void ModifyElementState(CVxWindow* element, DWORD add, DWORD remove);
    // Asks the host to redraw an element of the list (a row, the bar or an
    // element inside a row), given in its own coordinates.
    void RedrawElementRect(CVxWindow* element, const RECT* rect, BOOL checkVisible);
    void RedrawElement(CVxWindow* element, BOOL checkVisible) { RedrawElementRect(element, NULL, checkVisible); }
    LRESULT NotifyListEvent(DWORD element, int rowEvent);
    LRESULT SendToHost(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintList(HDC target);

    // The routing of the mouse to the rows and the bar.
    DWORD OwnerHandle() const override { return GetHandle(); }
    DWORD TargetAt(POINT point) override { return HitTestElement(point.x, point.y, TRUE); }
    void ModifyTargetState(CVxWindow* target, DWORD add, DWORD remove) override;
    void NotifyTarget(DWORD target, int event) override { NotifyListEvent(target, event); }
    void RouteMouseMove(DWORD hit, WPARAM wParam, LPARAM point) override;
    void RouteLButtonUp(DWORD hit, WPARAM wParam, LPARAM point) override;
    void DestroyRows();

    HRGN m_updateRegion;
    int m_wheelStep;
    int m_contentHeight;
    VxTimerScrollState m_smoothScroll;
    RECT m_content;
    int m_externLine;
    CVxMsgWnd m_messageWindow;
    CStringA m_barClass;
    DWORD m_lastClicked;
    CVxWindowScollBar* m_scrollBar;
    int m_layouts;
};
