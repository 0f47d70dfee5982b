/*
 * Draws a copy of the element's markup and lets the mouse work its links. The first paint after
 * ResetLinks collects the links into m_links while it renders; later paints reuse them, and
 * PaintLinks draws them in their current state. The mouse handlers test against those stored
 * rectangles, so no link can be hit before that first paint. m_hovered and m_pressed are indexes
 * into m_links and must be reset whenever it is emptied.
 */
#include "vx_richtext.h"

#include <windowsx.h>

#include "seams/shell_open.h"
#include "tinyxml.h"
#include "vx_richtext_canvas.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_notify.h"
#include "vxwin/vx_style_registry.h"

namespace {

// The numbers of the system cursors IDC_HAND and IDC_ARROW, kept as integers so that one can be
// chosen before MAKEINTRESOURCEW is applied.
const UINT kHandCursor = 32649;
const UINT kArrowCursor = 32512;

}  // namespace

// The YaHei correction is on from the start; "autoadjustyahei" set to 0 turns it off.
CVxRichText::CVxRichText()
    : m_defaultFontKey(0), m_linkStyle(*VxStyleRegistry::Instance().GetStyle("")), m_linksLaidOut(FALSE),
      m_hovered(-1), m_pressed(-1), m_positionCorrected(FALSE), m_forceCursor(0), m_yaHeiCorrection(1),
      m_yaHeiLift(0), m_yaHeiGrow(0) {}

// Defined here because the header only declares TiXmlElement, and unique_ptr needs the complete
// type to delete it.
CVxRichText::~CVxRichText() {}

// The markup is cloned, so the caller's document may go away afterwards. It is replaced even when
// the base class reports failure; a null element leaves no markup, and OnPaint then draws nothing.
BOOL CVxRichText::Load(const TiXmlElement* element) {
    const BOOL loaded = CVxWindow::Load(element);
    ResetLinks();
    m_markup.reset(element ? static_cast<TiXmlElement*>(element->Clone()) : NULL);
    return loaded;
}

// The base class gets each name first, and only those it refuses are tried here. The link style is
// copied, so the element keeps its own instance.
HRESULT CVxRichText::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "defaultfont") {
        m_defaultFontKey = static_cast<VxFontKey>(HexToInt(value, -1));
    } else if (name == "linkclass") {
        m_linkStyle = *VxStyleRegistry::Instance().GetStyle(value);
    } else if (name == "forcecursor") {
        m_forceCursor = DecimalToInt(value);
    } else if (name == "adjustpos") {
        // Nonzero marks the text as already corrected, so TextArea leaves it where it is until the
        // next placement clears the mark.
        m_positionCorrected = DecimalToInt(value) != 0;
        m_yaHeiLift = 0;
        m_yaHeiGrow = 0;
    } else if (name == "autoadjustyahei") {
        m_yaHeiCorrection = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxRichText::OnSetCursor() {
    const UINT cursor = (m_hovered >= 0 || m_forceCursor) ? kHandCursor : kArrowCursor;
    SetCursor(LoadCursorW(NULL, MAKEINTRESOURCEW(cursor)));
}

IVxMarkupCanvas* CVxRichText::CreateCanvas(HDC dc) { return new CVxGdiMarkupCanvas(dc); }

// The cast names the class that CreateCanvas made: a subclass that overrides one of the two must
// override the other to match.
void CVxRichText::ReleaseCanvas(IVxMarkupCanvas* canvas) { delete static_cast<CVxGdiMarkupCanvas*>(canvas); }

void CVxRichText::ResetLinks() {
    m_links.clear();
    m_linksLaidOut = FALSE;
    m_hovered = -1;
    m_pressed = -1;
}

// Answers the element's rectangle less its margins, shifted by the YaHei correction. The
// correction is worked out at the first call after a placement and kept in the members for later
// calls.
RECT CVxRichText::TextArea() {
    const VxStyle* style = GetStyle();
    RECT area;
    GetRect(&area);
    InflateRect(&area, -style->GetHorizontalMargin(), -style->GetVerticalMargin());

    if (UsesYaHeiCorrection() && m_yaHeiCorrection && IsDefaultFontYaHei() && !m_positionCorrected) {
        const int delta = GetFontHeightDelta(VxFontPool::Instance().GetFont(m_defaultFontKey));
        const UINT mode = style->GetTextMode();
        m_yaHeiLift = 0;
        m_yaHeiGrow = 0;
        // Bottom-aligned text is lifted, and a low area also grows. With a delta of 2 and a
        // default font height of 12, the lift is 9 and the minimum 12 + 6 + 4 = 22, so an area 18
        // high grows by 4.
        if (mode & DT_BOTTOM) {
            m_yaHeiLift = 3 * (delta + 1);
            const int height = area.bottom - area.top;
            const int minimum = GetDefaultFontHeight() + 3 * delta + 4;
            // Vertically centred text gets neither lift nor growth; top-aligned text gets the lift
            // alone.
            if (height < minimum) m_yaHeiGrow = minimum - height;
        } else if (!(mode & DT_VCENTER)) {
            m_yaHeiLift = 3 * (delta + 1);
        }
        m_positionCorrected = TRUE;
    }
    // The area is read afresh from GetRect at each call, so the stored offsets never add up from
    // paint to paint.
    OffsetRect(&area, 0, -m_yaHeiLift);
    area.bottom += m_yaHeiGrow;
    return area;
}

void CVxRichText::OnPaint(HDC dc) {
    if (!dc || !m_markup) return;
    VxFontPool& pool = VxFontPool::Instance();
    HGDIOBJ previousFont = SelectObject(dc, pool.GetFont(m_defaultFontKey));
    const RECT area = TextArea();
    const VxStyle* style = GetStyle();

    // Saved after the default font went in: RestoreDC brings back that font and the old clip, and
    // the SelectObject after it returns the caller's font.
    const int saved = SaveDC(dc);
    // Within whatever the host already clips to (its update region).
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);

    IVxMarkupCanvas* canvas = CreateCanvas(dc);
    VxMarkupSettings settings;
    RECT rect;
    GetRect(&rect);
    settings.lineLeft = static_cast<float>(rect.left + style->GetHorizontalMargin());
    settings.lineRight = static_cast<float>(rect.right - style->GetHorizontalMargin());
    settings.lineSpacing = style->GetLineSpacing();
    settings.spacing = style->GetSpacing();
    settings.sizeAndAlignTags = HasSizeAndAlignTags();
    settings.wholePixels = HasSizeAndAlignTags();
    settings.linkFont = m_linkStyle.GetFont();
    CVxMarkupLayout layout(*canvas, settings);

    VxPointF pen(static_cast<float>(area.left), static_cast<float>(area.top));
    if (style->GetTextMode() & DT_CENTER) pen.x = layout.CenteredStart(m_markup.get(), m_defaultFontKey, pen);
    // Links are collected only on the first pass. Later paints pass NULL, which leaves m_links and
    // the indexes into it as they are.
    layout.Render(m_markup.get(), m_defaultFontKey, &pen, true, m_linksLaidOut ? NULL : &m_links);
    PaintLinks(*canvas);
    ReleaseCanvas(canvas);

    RestoreDC(dc, saved);
    SelectObject(dc, previousFont);
    m_linksLaidOut = TRUE;
}

// Draws each stored link, with the style's font and colour as the normal state. A hovered link
// prefers its own hover colour to the style's; a link's own plain colour counts only while it is
// not hovered.
void CVxRichText::PaintLinks(IVxMarkupCanvas& canvas) {
    HFONT linkFont = m_linkStyle.GetFont();
    if (linkFont) canvas.UseFont(linkFont);
    // Font and colour are read back from the canvas, so that a style without them falls back to
    // what the canvas already uses, and the loop can return to it after a link that differs.
    HFONT normalFont = canvas.GetCurrentFont();
    COLORREF normalColor = IsDisabled(TRUE) ? m_linkStyle.GetDisabledTextColor() : m_linkStyle.GetTextColor();
    if (normalColor != CLR_INVALID) canvas.SetTextColor(normalColor);
    normalColor = canvas.GetTextColor();

    for (size_t i = 0; i < m_links.size(); ++i) {
        const VxMarkupLink& link = m_links[i];
        const bool hovered = static_cast<int>(i) == m_hovered;
        bool changed = false;
        if (hovered) {
            if (m_linkStyle.GetHoverFont()) {
                canvas.UseFont(m_linkStyle.GetHoverFont());
                changed = true;
            }
            if (!link.hoverColor.IsEmpty()) {
                canvas.SetTextColor(HexToColor(link.hoverColor));
                changed = true;
            } else if (m_linkStyle.GetHoverTextColor() != CLR_INVALID) {
                canvas.SetTextColor(m_linkStyle.GetHoverTextColor());
                changed = true;
            }
        } else if (!link.color.IsEmpty()) {
            canvas.SetTextColor(HexToColor(link.color));
            changed = true;
        }
        canvas.Draw(link.text, link.text.GetLength(), link.rect);
        if (changed) {
            canvas.UseFont(normalFont);
            canvas.SetTextColor(normalColor);
        }
    }
}

int CVxRichText::LinkAt(POINT point) const {
    // The first match wins. PtInRect leaves out the right and bottom edges, so a rectangle ending
    // at x = 50 does not contain 50.
    for (size_t i = 0; i < m_links.size(); ++i) {
        const RECT rect = TruncatedRect(m_links[i].rect);
        if (PtInRect(&rect, point)) return static_cast<int>(i);
    }
    return -1;
}

void CVxRichText::RedrawLink(int index) {
    // Takes -1 for no link, so OnMouseMove can pass the old and the new index unchecked.
    if (index < 0 || index >= static_cast<int>(m_links.size())) return;
    const RECT rect = TruncatedRect(m_links[index].rect);
    NotifyInvalidateRect(&rect);
}

void CVxRichText::OnMouseMove(POINT point) {
    const int link = LinkAt(point);
    if (link == m_hovered) return;
    const int old = m_hovered;
    // Set before the redraws are asked for, so that a paint they cause already sees the new state.
    m_hovered = link;
    RedrawLink(old);
    RedrawLink(link);
}

// A click needs press, hover and release on the same link: pressing link 1 and releasing over link
// 2 does nothing. The press is cleared first, so no early return leaves it pending.
void CVxRichText::OnLButtonUp(POINT point) {
    const int pressed = m_pressed;
    m_pressed = -1;
    if (pressed < 0 || pressed != m_hovered || LinkAt(point) != pressed) return;
    // The handler may reload the element, so the link goes by value.
    const VxMarkupLink link = m_links[pressed];
    ClickLink(link);
}

// A link with an address opens it, as an element with "href" does, and only
// when it is a web or mail address: the markup may come from outside.
// Every other link is reported like the host's own clicks.
void CVxRichText::ClickLink(const VxMarkupLink& link) {
    if (!link.href.IsEmpty()) {
        OpenLink(link.href, LINK_WEB | LINK_MAILTO);
        return;
    }
    SendHostItemNotify(GetContainer(), NM_VX_CLICK, static_cast<UINT>(link.id), GetTagName());
}

BOOL CVxRichText::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        SetMessageHandled(TRUE);
        OnPaint(reinterpret_cast<HDC>(wParam));
        break;
    case WM_WINDOWPOSCHANGED:
        // The base class places the element first; then everything derived from the old rectangle
        // is dropped, and the next paint works it out again. The base's result is kept.
        CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
        m_positionCorrected = FALSE;
        m_yaHeiLift = 0;
        m_yaHeiGrow = 0;
        ResetLinks();
        return TRUE;
    case WM_MOUSEMOVE:
        SetMessageHandled(TRUE);
        OnMouseMove(VxPointFromLParam(lParam));
        break;
    case WM_MOUSELEAVE:
        SetMessageHandled(TRUE);
        if (m_hovered >= 0) {
            const int old = m_hovered;
            // The press is kept: coming back to the same link and releasing there still clicks.
            m_hovered = -1;
            RedrawLink(old);
        }
        break;
    case WM_LBUTTONDOWN:
        SetMessageHandled(TRUE);
        // Takes the link found by the last mouse move and does no hit test of its own.
        m_pressed = m_hovered;
        break;
    case WM_LBUTTONUP:
        SetMessageHandled(TRUE);
        OnLButtonUp(VxPointFromLParam(lParam));
        break;
    default:
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    result = 0;
    return TRUE;
}
