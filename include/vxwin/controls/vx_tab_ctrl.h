// "tabctrl": a strip of tabs along the top or left edge and one page at a
// time in the frame beside it. The pages are the control's "tab" children.
// The host hears of a coming selection (code 5, which it may refuse) and of
// the hovered tab (code 10).
#pragma once

#include "vx_tab.h"
#include "vxwin/vx_container_wnd.h"

class IVxControlCreator;
class CVxSkinBase;

class CVxTabCtrl : public CVxContainerWnd {
public:
    VX_DECLARE_TAG(CVxTabCtrl, "tabctrl")

    CVxTabCtrl();

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void OnSetCursor() override;
    void SetContainer(HWND host) override;
    // Outside the frame (on the strip) the control itself; inside, the
    // current page's answer.
    DWORD HitTest(int x, int y, BOOL flag) override;
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    CVxWindow* FindChildByCmdID(UINT id) override;

    // Asks the host (code 5) and makes page index current; FALSE when the
    // host refused, deleted the control meanwhile (also while the page was
    // placed) or there is no such page.
    BOOL SelectTab(int index);
    // Null outside [0, count).
    CVxTab* GetTab(int index) const;
    int GetTabCount() const { return static_cast<int>(m_children.size()); }
    int GetCurSel() const { return m_current; }
    int GetHoveredTab() const { return m_hovered; }
    // The tab of page index in the strip; empty for no such page.
    RECT GetItemRect(int index) const;
    RECT GetFrameRect() const { return m_frame; }
    // The real windows of the current page follow show, the others hide.
    void ShowTabsRealWindows(BOOL show);
    // The pages create the extended tags of the layout with this creator, as
    // the layout's dialogs do.
    void SetControlCreator(IVxControlCreator* creator) { m_creator = creator; }

    // The title format: centred on one line, no prefix, an ellipsis where
    // it is too long.
    static constexpr UINT kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

private:
    SIZE TabSize() const;
    // The control's rectangle less the strip (and, for the pages' frame,
    // less the style's margins).
    RECT FrameArea() const;
    // Placing the pages may run the window class's code through their real
    // windows (a move report), which may delete the control: nothing of it
    // is touched afterwards, and PlaceCurrentPage answers false.
    void PlacePages(const WINDOWPOS* position);
    // Makes the page "cursel" named current (or the first visible one) and
    // shows it alone.
    void ShowCurrentPage();
    // The current page over the frame.
    bool PlaceCurrentPage();
    void Paint(HDC dc);
    void PaintTab(HDC dc, int index, DWORD skinState, HFONT titleFont);
    void DrawTitle(HDC dc, const CString& title, const RECT& rect);
    void DrawVerticalTitle(HDC dc, const CString& title, const RECT& rect);
    int TabAt(POINT point) const;
    void OnLButtonDown(POINT point);
    void OnTabMouseMove(POINT point);
    void OnTabMouseLeave();
    void InvalidateItem(int index);

    int m_hovered;
    int m_current;
    int m_tabSpacing;
    int m_tabPos;
    int m_framePos;
    int m_tabWidth;
    int m_tabHeight;
    int m_vertFont;
    CStringA m_tabSkin;
    CStringA m_frameSkin;
    CStringA m_iconSkin;
    CStringA m_splitterSkin;
    RECT m_frame;
    int m_iconX;
    int m_iconY;
    int m_textX;
    int m_textY;
    int m_align;  // 0 top, 1 left
    COLORREF m_titleColor;
    HFONT m_currentFont;
    RECT m_cells[10];
    IVxControlCreator* m_creator;  // not owned
};
