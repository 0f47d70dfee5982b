/*
 * Runs a strip of tabs and shows one page at a time in the frame below or beside it. Load builds
 * the pages from child elements, position messages compute the frame and hand it to them, and
 * mouse messages go through TabAt to selection or hover. m_current and m_hovered are page indexes
 * that steer painting, hit testing and visibility. Selection and page placement save the control's
 * handle and look it up again afterwards, since the code they call may delete the control.
 */
#include "vx_tab_ctrl.h"

#include <windowsx.h>

#include <vector>

#include "tinyxml.h"
#include "vx_value_notify.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_skin_registry.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_text_draw.h"
#include "vxwin/vx_window_registry.h"

namespace {

const UINT kHandCursor = 32649;
const UINT kArrowCursor = 32512;
const UINT kCharacterFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

CVxSkinBase* SkinNamed(const CStringA& name) {
    return name.IsEmpty() ? NULL : VxSkinRegistry::Instance().GetSkin(name);
}

// Takes a handle saved before the risky call, so it can be asked when the control itself may no
// longer be touched.
bool Alive(DWORD element) { return VxWindowRegistry::Instance().GetWindow(element) != NULL; }

}  // namespace

// A hover index of -1 means no tab, and a title colour of CLR_INVALID makes Paint look to the
// element and then to the style.
CVxTabCtrl::CVxTabCtrl()
    : m_hovered(-1), m_current(0), m_tabSpacing(0), m_tabPos(0), m_framePos(0), m_tabWidth(0), m_tabHeight(0),
      m_vertFont(0), m_frame(), m_iconX(0), m_iconY(0), m_textX(0), m_textY(0), m_align(0),
      m_titleColor(CLR_INVALID), m_currentFont(NULL), m_cells(), m_creator(NULL) {}

HRESULT CVxTabCtrl::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxContainerWnd::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    // Integer attributes share this table of member pointers. Its "cursel" entry serves loading
    // only, as the branch below takes the run-time case. Values are stored unchecked; an index out
    // of range is dealt with by GetTab and ShowCurrentPage.
    struct Number {
        const char* name;
        int* member;
    } const numbers[] = {
        {"cursel", &m_current},   {"tabwidth", &m_tabWidth}, {"tabheight", &m_tabHeight}, {"tabpos", &m_tabPos},
        {"tabspacing", &m_tabSpacing}, {"vertfont", &m_vertFont}, {"framepos", &m_framePos}, {"icon-x", &m_iconX},
        {"icon-y", &m_iconY},     {"text-x", &m_textX},      {"text-y", &m_textY},
    };
    if (name == "cursel" && !loading) {
        // At run time the page is shown at once; at load, Load shows it once
        // the pages are read.
        m_current = DecimalToInt(value);
        ShowCurrentPage();
        // A false result means the control is gone, so it must not be invalidated. Unlike
        // SelectTab, this path does not ask the host.
        if (PlaceCurrentPage()) NotifyInvalidate();
        return S_OK;
    }
    for (size_t i = 0; i < sizeof(numbers) / sizeof(numbers[0]); ++i) {
        if (name == numbers[i].name) {
            *numbers[i].member = DecimalToInt(value);
            return S_OK;
        }
    }
    if (name == "tabskin") {
        m_tabSkin = value;
    } else if (name == "frameskin") {
        m_frameSkin = value;
    } else if (name == "iconskin") {
        m_iconSkin = value;
    } else if (name == "splitterskin") {
        m_splitterSkin = value;
    } else if (name == "tabtext") {
        m_titleColor = HexToColor(value);
    } else if (name == "Selfont") {
        // Only the low 16 bits of the number reach the font pool: 12345 in hex becomes 2345.
        m_currentFont = VxFontPool::Instance().GetFont(static_cast<UINT>(HexToInt(value, -1)) & 0xFFFF);
    } else if (name == "tabalign") {
        if (value == "top") {
            // 0 lays the strip along the top and 1 down the left side. Any other word is refused
            // and leaves the alignment as it was.
            m_align = 0;
        } else if (value == "left") {
            m_align = 1;
        } else {
            return E_FAIL;
        }
    } else {
        return E_FAIL;
    }
    return S_OK;
}

// Gives NULL for any index outside the list, including the -1 that stands for no tab, so callers
// can pass m_hovered or m_current unchecked. The cast relies on every child being a CVxTab; Load
// adds nothing else, and other code that adds children must keep to that.
CVxTab* CVxTabCtrl::GetTab(int index) const {
    if (index < 0 || index >= GetTabCount()) return NULL;
    return static_cast<CVxTab*>(m_children[index]);
}

BOOL CVxTabCtrl::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element)) return FALSE;
    // Runs the WM_DESTROY case before new pages are added, which also resets the hover index so
    // that it cannot point into the new set.
    SendElementMessage(WM_DESTROY, 0, 0);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        CVxTab* page = CVxTab::CreateIfTag(child->Value());
        if (!page) continue;
        // Parent, creator and container are set before the page loads, so they are in place while
        // it reads its own content.
        page->SetParentHandle(GetHandle());
        page->SetControlCreator(m_creator);
        page->SetContainer(GetContainer());
        page->Load(child);
        // The page fills the frame, whatever the layout said.
        page->SetAttribute("pos", "0,0,-0,-0", TRUE);
        // Document order becomes the page index used by "cursel", the notifications and the icon
        // skin. Hidden pages count too.
        m_children.push_back(page);
    }
    ShowCurrentPage();
    return TRUE;
}

void CVxTabCtrl::ShowCurrentPage() {
    // The page "cursel" names is the one shown and current, so that the
    // strip and the frame agree; a page that is missing or hidden gives way
    // to the first visible page.
    int first = -1;
    for (int i = 0; i < GetTabCount() && first < 0; ++i) {
        if (!GetTab(i)->IsHiddenTab()) first = i;
    }
    const CVxTab* named = GetTab(m_current);
    // With three pages, the first of them hidden, a "cursel" of 7 becomes 1. If all pages are
    // hidden the index stays as it is, so users of m_current must still allow for a NULL or hidden
    // page.
    if ((!named || named->IsHiddenTab()) && first >= 0) m_current = first;
    for (int i = 0; i < GetTabCount(); ++i) {
        // Every page is told, not just the one that changes, so at most one is left showing
        // whatever the state was before.
        GetTab(i)->SendElementMessage(WM_SHOWWINDOW, i == m_current && !GetTab(i)->IsHiddenTab(), 0);
    }
}

// Gives the current page the frame last computed by PlacePages. False means that the control was
// deleted during the call; having no page to place counts as success.
bool CVxTabCtrl::PlaceCurrentPage() {
    CVxTab* page = GetTab(m_current);
    if (!page) return true;
    WINDOWPOS place = {};
    place.x = m_frame.left;
    place.y = m_frame.top;
    place.cx = m_frame.right - m_frame.left;
    place.cy = m_frame.bottom - m_frame.top;
    const DWORD self = GetHandle();
    page->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
    return Alive(self);
}

SIZE CVxTabCtrl::TabSize() const {
    SIZE size = {0, 0};
    if (CVxSkinBase* skin = SkinNamed(m_tabSkin)) size = skin->GetSkinSize();
    // Width and height override the skin separately: a skin of 80 by 24 with "tabwidth" 100 gives
    // 100 by 24. Without a skin or attributes the size is 0 by 0.
    if (m_tabWidth) size.cx = m_tabWidth;
    if (m_tabHeight) size.cy = m_tabHeight;
    return size;
}

// Tabs follow each other at their own size plus the spacing: with a width
// (height) of 0 taken from the skin, a step of the spacing alone would pile
// the tabs on top of each other.
RECT CVxTabCtrl::GetItemRect(int index) const {
    RECT item = {0, 0, 0, 0};
    if (!GetTab(index)) return item;
    // Hidden pages take no room, so only visible ones before this tab are counted. With tabs 80
    // wide, spacing 5, "tabpos" 10 and page 1 hidden, page 2 starts at 1 * 85 + 10 = 95. A hidden
    // page still gets a rectangle here, so callers must filter it out.
    int before = 0;
    for (int i = 0; i < index; ++i) {
        if (!GetTab(i)->IsHiddenTab()) ++before;
    }
    const SIZE size = TabSize();
    RECT rect;
    GetRect(&rect);
    ::SetRect(&item, rect.left, rect.top, rect.left + size.cx, rect.top + size.cy);
    const int step = m_align ? size.cy + m_tabSpacing : size.cx + m_tabSpacing;
    const int offset = before * step + m_tabPos;
    OffsetRect(&item, m_align ? 0 : offset, m_align ? offset : 0);
    return item;
}

// What remains of the element beside the strip: with tabs 24 high and "framepos" 2, an element
// whose top is 0 has its frame start at 26.
RECT CVxTabCtrl::FrameArea() const {
    RECT area;
    GetRect(&area);
    const SIZE size = TabSize();
    if (m_align) {
        area.left += size.cx + m_framePos;
    } else {
        area.top += size.cy + m_framePos;
    }
    return area;
}

void CVxTabCtrl::PlacePages(const WINDOWPOS* position) {
    m_frame = FrameArea();
    const VxStyle* style = GetStyle();
    // The frame skin is drawn over all of FrameArea, while pages get the area less the style's
    // margins, so the border stays visible around them.
    InflateRect(&m_frame, -style->GetHorizontalMargin(), -style->GetVerticalMargin());
    // The copy keeps the caller's other fields, such as flags; only the coordinates are replaced.
    // Without a record the rest is zero.
    WINDOWPOS place = position ? *position : WINDOWPOS();
    place.x = m_frame.left;
    place.y = m_frame.top;
    place.cx = m_frame.right - m_frame.left;
    place.cy = m_frame.bottom - m_frame.top;
    const DWORD self = GetHandle();
    for (int i = 0; i < GetTabCount(); ++i) {
        GetTab(i)->SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
        // Handling the message may delete the control, and the next turn of the loop would read
        // its page list.
        if (!Alive(self)) return;
    }
}

// Pages already loaded must follow a change of host; later ones take the host from GetContainer in
// Load.
void CVxTabCtrl::SetContainer(HWND host) {
    CVxWindow::SetContainer(host);
    for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->SetContainer(host);
}

DWORD CVxTabCtrl::HitTest(int x, int y, BOOL flag) {
    RECT rect;
    GetRect(&rect);
    const POINT point = {x, y};
    if (!PtInRect(&rect, point)) return 0;
    // Points on the strip or in the margins belong to the control itself. Inside the frame the
    // current page is asked first, and the control is the answer where the page has nothing. 0
    // means the point is outside.
    if (!PtInRect(&m_frame, point)) return GetHandle();
    CVxTab* page = GetTab(m_current);
    if (!page) return GetHandle();
    const DWORD hit = page->HitTest(x, y, flag);
    return hit ? hit : GetHandle();
}

BOOL CVxTabCtrl::RedrawRegion(HDC dc, HRGN region) {
    if (!CVxWindow::RedrawRegion(dc, region)) return FALSE;
    CVxTab* page = GetTab(m_current);
    // The page comes after the control's own drawing, so that it lies on top of the frame. Other
    // pages are not drawn.
    if (page && page->IsVisible(FALSE)) page->RedrawRegion(dc, region);
    return TRUE;
}

// Searches pages that are not showing as well. When an id occurs twice, the earlier page wins, and
// a page wins over its own content.
CVxWindow* CVxTabCtrl::FindChildByCmdID(UINT id) {
    for (int i = 0; i < GetTabCount(); ++i) {
        CVxTab* page = GetTab(i);
        if (static_cast<UINT>(page->GetCmdID()) == id) return page;
        if (CVxWindow* found = page->FindChildByCmdID(id)) return found;
    }
    return NULL;
}

void CVxTabCtrl::ShowTabsRealWindows(BOOL show) {
    // Real windows of the other pages are hidden even when show is TRUE; otherwise they would
    // appear over the current page.
    for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->ShowRealWindows(i == m_current ? show : FALSE);
}

void CVxTabCtrl::OnSetCursor() {
    SetCursor(LoadCursorW(NULL, MAKEINTRESOURCEW(m_hovered >= 0 ? kHandCursor : kArrowCursor)));
}

void CVxTabCtrl::InvalidateItem(int index) {
    if (!GetTab(index)) return;
    const RECT item = GetItemRect(index);
    NotifyInvalidateRect(&item);
}

// Asks the host before anything changes, so a veto leaves strip and page as they were. TRUE means
// that index is the current page on return.
BOOL CVxTabCtrl::SelectTab(int index) {
    const DWORD self = GetHandle();
    const BOOL vetoed =
        SendValueNotify(GetContainer(), NM_VX_TAB_SELCHANGE, static_cast<UINT>(GetCmdID()), index, m_current);
    // The window class's code may have deleted the control meanwhile.
    if (vetoed || !Alive(self)) return FALSE;
    if (index == m_current) return TRUE;
    CVxTab* page = GetTab(index);
    if (!page) return FALSE;
    InvalidateItem(m_current);
    InvalidateItem(index);
    if (CVxTab* old = GetTab(m_current)) old->SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
    m_current = index;
    page->SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    // The new page is given the frame once it is shown. If that deletes the control, m_frame below
    // must not be read.
    if (!PlaceCurrentPage()) return FALSE;
    NotifyInvalidateRect(&m_frame);
    return TRUE;
}

int CVxTabCtrl::TabAt(POINT point) const {
    for (int i = 0; i < GetTabCount(); ++i) {
        // The current tab is never reported, so pressing it sends no notification and it gets
        // neither the hover face nor the hand cursor. Where negative spacing makes tabs overlap,
        // the lower index wins.
        if (i == m_current || GetTab(i)->IsHiddenTab()) continue;
        const RECT item = GetItemRect(i);
        if (PtInRect(&item, point)) return i;
    }
    return -1;
}

void CVxTabCtrl::OnLButtonDown(POINT point) {
    const int index = TabAt(point);
    if (index >= 0) SelectTab(index);
}

void CVxTabCtrl::OnTabMouseMove(POINT point) {
    const int index = TabAt(point);
    InvalidateItem(index);
    if (index == m_hovered) return;
    const int old = m_hovered;
    InvalidateItem(old);
    // Stored before the host is told, so its code sees the new hover index, and nothing of the
    // control is touched after the call. An index of -1 tells the host that the pointer is over no
    // selectable tab.
    m_hovered = index;
    SendValueNotify(GetContainer(), NM_VX_TAB_HOVER, static_cast<UINT>(GetCmdID()), index, old);
}

void CVxTabCtrl::OnTabMouseLeave() {
    // A second leave, or one after moving off the tabs, sends nothing.
    if (m_hovered < 0) return;
    const int old = m_hovered;
    InvalidateItem(old);
    m_hovered = -1;
    SendValueNotify(GetContainer(), NM_VX_TAB_HOVER, static_cast<UINT>(GetCmdID()), -1, old);
}

void CVxTabCtrl::DrawTitle(HDC dc, const CString& title, const RECT& rect) {
    if (title.IsEmpty()) return;
    if (m_vertFont) {
        DrawVerticalTitle(dc, title, rect);
        return;
    }
    RECT target = rect;
    const VxStyle* style = GetStyle();
    // Plain text is drawn only when the shadowed call reports a result of 0 or less.
    if (style->GetShadow() && DrawShadowTextDynamic(dc, title, title.GetLength(), &target, kTitleFormat,
                                                    ::GetTextColor(dc), style->GetShadowColor(), 2, 2) > 0) {
        return;
    }
    DrawTextW(dc, title, title.GetLength(), &target, kTitleFormat);
}

// Stacks the title one character per line in two passes: the first measures each character and the
// total height, the second draws the column centred in the tab.
void CVxTabCtrl::DrawVerticalTitle(HDC dc, const CString& title, const RECT& rect) {
    const int count = title.GetLength();
    std::vector<RECT> spill;
    RECT* cells = m_cells;
    // Up to ten characters use the member array and avoid an allocation; longer titles use a
    // vector that lives until the end of this call.
    if (count > 10) {
        spill.resize(count);
        cells = &spill[0];
    }
    const bool yaHei = IsDefaultFontYaHei() != FALSE;
    const int yaHeiHeight =
        yaHei ? GetDefaultFontHeight() + GetFontHeightDelta(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT))) : 0;
    int width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        RECT cell = {0, 0, 0, 0};
        const wchar_t character = title[i];
        DrawTextW(dc, &character, 1, &cell, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // With YaHei as the default font, a corrected height replaces the measured one, the same
        // for every character.
        if (yaHei) cell.bottom = cell.top + yaHeiHeight;
        cells[i] = cell;
        if (cell.right - cell.left > width) width = cell.right - cell.left;
        // One pixel separates characters, with none before the first: three of height 16 make 50.
        // In a tab from 0 to 100 the column then starts at 25 and the second character at 42.
        height += cell.bottom - cell.top + (i ? 1 : 0);
    }
    const int left = (rect.left + rect.right) / 2 - width / 2;
    int top = (rect.top + rect.bottom) / 2 - height / 2;
    const VxStyle* style = GetStyle();
    for (int i = 0; i < count; ++i) {
        const int cellHeight = cells[i].bottom - cells[i].top;
        RECT cell = {left, top, left + (cells[0].right - cells[0].left), top + (cells[0].bottom - cells[0].top) + 1};
        const wchar_t character = title[i];
        if (!style->GetShadow() || DrawShadowTextDynamic(dc, &character, 1, &cell, kCharacterFormat, ::GetTextColor(dc),
                                                         style->GetShadowColor(), 2, 2) <= 0) {
            DrawTextW(dc, &character, 1, &cell, kCharacterFormat);
        }
        top += cellHeight + 1;
    }
}

// skinState picks the tab's face: 0 plain, 1 hovered, 2 current. A NULL titleFont leaves the font
// already selected in the DC.
void CVxTabCtrl::PaintTab(HDC dc, int index, DWORD skinState, HFONT titleFont) {
    const RECT item = GetItemRect(index);
    if (CVxSkinBase* tab = SkinNamed(m_tabSkin)) tab->Draw(dc, item, skinState);
    if (CVxSkinBase* icon = SkinNamed(m_iconSkin)) {
        RECT iconRect = item;
        OffsetRect(&iconRect, m_iconX, m_iconY);
        // The page index chooses the icon, so hiding a page does not shift the icons of those
        // after it.
        icon->Draw(dc, iconRect, static_cast<DWORD>(index));
    }
    RECT titleRect = item;
    OffsetRect(&titleRect, m_textX, m_textY);
    HGDIOBJ previous = titleFont ? SelectObject(dc, titleFont) : NULL;
    DrawTitle(dc, GetTab(index)->GetTitle(), titleRect);
    if (previous) SelectObject(dc, previous);
}

// Draws the frame, then the other tabs with their splitters, and the current tab last so that it
// covers any overlap. Background mode, text colour and font are put back at the end.
void CVxTabCtrl::Paint(HDC dc) {
    const VxStyle* style = GetStyle();
    if (CVxSkinBase* frame = SkinNamed(m_frameSkin)) frame->Draw(dc, FrameArea(), 0);

    const int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF color = m_titleColor;
    // The first colour that is set wins: "tabtext", then the element's, then the style's. If none
    // is, the DC's own colour stays.
    if (color == CLR_INVALID) color = GetTextColor();
    if (color == CLR_INVALID) color = style->GetTextColor();
    const COLORREF previousColor = ::GetTextColor(dc);
    if (color != CLR_INVALID) ::SetTextColor(dc, color);
    HGDIOBJ previousFont = GetCurrentObject(dc, OBJ_FONT);
    if (style->GetFont()) SelectObject(dc, style->GetFont());

    int visible = 0;
    for (int i = 0; i < GetTabCount(); ++i) {
        if (!GetTab(i)->IsHiddenTab()) ++visible;
    }
    CVxSkinBase* splitter = SkinNamed(m_splitterSkin);
    const SIZE splitterSize = splitter ? splitter->GetSkinSize() : SIZE();
    // Allows at most one splitter fewer than there are visible tabs, so a lone tab gets none.
    int splitters = visible;
    for (int i = 0; i < GetTabCount(); ++i) {
        if (i == m_current || GetTab(i)->IsHiddenTab()) continue;
        const RECT item = GetItemRect(i);
        if (splitter && splitters > 1) {
            --splitters;
            RECT bar;
            if (m_align == 0) {
                ::SetRect(&bar, item.right, item.top, item.right + m_tabSpacing, item.bottom);
                // Negative spacing puts the bar's right edge before its left, so they are
                // exchanged before the width is used.
                if (bar.right < bar.left) std::swap(bar.left, bar.right);
                // Centres the skin in the gap: a gap of 10 and a skin 4 wide trim 3 from each
                // side. A skin wider than the gap gives a negative trim, which widens the bar over
                // the neighbouring tabs.
                const int narrow = ((bar.right - bar.left) - splitterSize.cx) / 2;
                bar.left += narrow;
                bar.right -= narrow;
            } else {
                ::SetRect(&bar, item.left, item.bottom, item.right, item.bottom + m_tabSpacing);
                const int shrink = ((bar.bottom - bar.top) - splitterSize.cy) / 2;
                bar.top += shrink;
                bar.bottom -= shrink;
            }
            splitter->Draw(dc, bar, 0xFFFFFFFF);
        }
        PaintTab(dc, i, i == m_hovered ? 1 : 0, NULL);
    }

    // The style's hover font and colour serve the current tab, not the hovered one. They are
    // selected only now so that the other tabs keep the normal look; a "Selfont" font still
    // replaces this one inside PaintTab.
    if (style->GetHoverFont()) SelectObject(dc, style->GetHoverFont());
    if (style->GetHoverTextColor() != CLR_INVALID) ::SetTextColor(dc, style->GetHoverTextColor());
    if (CVxTab* current = GetTab(m_current)) {
        // The current page can be hidden when every page is, and then no tab is drawn for it.
        if (!current->IsHiddenTab()) PaintTab(dc, m_current, 2, m_currentFont);
    }

    ::SetTextColor(dc, previousColor);
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
}

BOOL CVxTabCtrl::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        SetMessageHandled(TRUE);
        if (wParam) Paint(reinterpret_cast<HDC>(wParam));
        break;
    case WM_WINDOWPOSCHANGED:
        SetMessageHandled(TRUE);
        OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
        // Must follow OnWindowPosChanged, since the frame is computed from the element's
        // rectangle.
        PlacePages(reinterpret_cast<const WINDOWPOS*>(lParam));
        break;
    case WM_DESTROY:
        SetMessageHandled(TRUE);
        OnDestroy();
        m_hovered = -1;
        break;
    case WM_LBUTTONDOWN:
        SetMessageHandled(TRUE);
        OnLButtonDown(VxPointFromLParam(lParam));
        break;
    case WM_MOUSEMOVE:
        SetMessageHandled(TRUE);
        OnTabMouseMove(VxPointFromLParam(lParam));
        break;
    case WM_MOUSELEAVE:
        SetMessageHandled(TRUE);
        OnTabMouseLeave();
        break;
    case WM_SHOWWINDOW:
        SetMessageHandled(TRUE);
        OnShowWindow(static_cast<BOOL>(wParam));
        // Only the current page follows the control's visibility; telling the others would bring
        // them up with it.
        if (CVxTab* page = GetTab(m_current)) page->SendElementMessage(WM_SHOWWINDOW, wParam, 0);
        break;
    default:
        return CVxContainerWnd::ProcessMessage(window, message, wParam, lParam, result);
    }
    result = 0;
    return TRUE;
}
