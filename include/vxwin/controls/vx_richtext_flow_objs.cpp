/*
 * Lays out, paints and hit-tests flowing text objects, and moves the pen for skips and breaks. The
 * pen passes from one object's Layout to the next, so objects must be laid out in reading order. A
 * text object cuts its text into runs and owns them; Paint, HitTest and GetIntRect then work on
 * those stored runs and find nothing before a layout. Offsets and breaks keep no runs and only
 * move the pen.
 */
#include "vx_richtext_flow_objs.h"

#include <cmath>

#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_style_registry.h"

namespace {

bool BothSetAndDifferent(COLORREF first, COLORREF second) {
    return first != CLR_INVALID && second != CLR_INVALID && first != second;
}

}  // namespace

CVxRichtextObj::~CVxRichtextObj() { DestroyRuns(); }

// Clearing the list after the deletes makes a repeated call harmless, which matters because Layout
// calls this and then LayoutWith does so again.
void CVxRichtextObj::DestroyRuns() {
    for (size_t i = 0; i < m_runs.size(); ++i) delete m_runs[i];
    m_runs.clear();
}

// Answers the whole text object, not the run that was hit, so a text spread over several lines
// reacts as one.
IVxRichtextObj* CVxRichtextObj::HitTest(const VxPointF* point) {
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i]->HitTest(point)) return this;
    }
    return NULL;
}

VxStyle* CVxRichtextObj::GetStyle() { return VxStyleRegistry::Instance().GetStyle(m_styleName); }

BOOL CVxRichtextObj::NeedRedrawWhenStateChange() {
    const VxStyle* style = GetStyle();
    if (BothSetAndDifferent(style->GetTextColor(), style->GetHoverTextColor())) return TRUE;
    if (style->GetFont() && style->GetHoverFont() && style->GetFont() != style->GetHoverFont()) return TRUE;
    return BothSetAndDifferent(style->GetBackgroundColor(), style->GetHoverBackgroundColor());
}

void CVxRichtextObj::GetIntRect(RECT* rect) {
    if (!rect) return;
    SetRectEmpty(rect);
    for (size_t i = 0; i < m_runs.size(); ++i) {
        RECT run;
        m_runs[i]->GetIntRect(&run);
        // UnionRect ignores empty rectangles, so the first run replaces the empty start. Runs
        // (50,0,100,20) and (0,20,30,40) give (0,0,100,40), which also covers the gaps beside
        // them.
        UnionRect(rect, rect, &run);
    }
}

HRESULT CVxRichtextObj::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    // The base class goes first; a name it accepts never reaches the tests below.
    const HRESULT base = CVxRichtextObjBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "class") {
        m_styleName = value;
    } else if (name == "adjust") {
        m_adjust = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxRichtextObj::SetText(LPCWSTR text) {
    CVxRichtextObjBase::SetText(text);
    // The old runs were cut from the old text. Until the next layout the object has none, so it
    // paints nothing and cannot be hit.
    DestroyRuns();
    SetLayoutDirty();
}

void CVxRichtextObj::Paint(HDC dc, HRGN* clip) {
    IRichTextGraphics* graphics = CreateGraphics(dc);
    if (!graphics) return;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        // A missing clip, or one holding a null region, means that every run is drawn.
        if (!clip || !*clip || m_runs[i]->IntersectsRegion(clip)) m_runs[i]->Draw(graphics);
    }
    ReleaseGraphics(graphics);
}

void CVxRichtextObj::Layout(HDC dc, VxPointF* pen, const VxRectF* bounds) {
    DestroyRuns();
    if (!pen || !bounds) return;
    IRichTextGraphics* graphics = CreateGraphics(dc);
    if (!graphics) return;
    // GDI places text on whole pixels; starting a text between two pixels
    // would let its runs overlap the previous object's last pixel.
    if (!GetStyle()->GetGdiplus()) {
        pen->x = std::ceil(pen->x);
        // Rounding up can use up the line: with the right edge at 100, a pen at 99.4 becomes 100
        // and the text starts on the next line.
        if (pen->x >= bounds->right) NewRichTextLine(pen, *bounds, GetLineHeight());
    }
    LayoutWith(graphics, pen, *bounds);
    ReleaseGraphics(graphics);
}

void CVxRichtextObj::LayoutWith(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF& bounds) {
    DestroyRuns();
    const int length = m_text.GetLength();
    const int lineHeight = GetLineHeight();
    int index = 0;
    int guess = length;
    while (index < length) {
        VxRectF rect;
        const int count =
            FitRun(graphics, pen, bounds, lineHeight, m_text.GetString() + index, length - index, guess, &rect);
        // A count of zero would leave index where it is and loop forever, so the rest of the text
        // gets no runs.
        if (count <= 0) break;
        // The next search starts from this line's count, since lines of similar text hold about as
        // many characters.
        guess = count;
        // Shifts this run alone; the pen is not moved, so "adjust" does not change where later
        // text goes.
        rect.Offset(0, static_cast<float>(m_adjust));
        CVxRichTextSubTextObj* run = new CVxRichTextSubTextObj;
        run->SetRect(&rect);
        // The run answers for its text: its style, state and redraw needs
        // are the text object's.
        run->SetParentObject(this);
        run->SetContainer(m_container);
        run->SetText(m_text.GetString() + index, count);
        m_runs.push_back(run);
        index += count;
    }
}

HRESULT CVxRichOffsetObj::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxRichtextObjBase::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name != "length") return E_FAIL;
    m_length = DecimalToInt(value);
    return S_OK;
}

void CVxRichOffsetObj::Layout(HDC, VxPointF* pen, const VxRectF* bounds) {
    if (pen && bounds) Skip(pen, *bounds, GetLineHeight());
}

// Treats the lines as one long strip. With left 10, width 100, the pen at 80 and a length of 250,
// used is 70 and total 320: the pen goes down 3 lines and ends at x 30. A total of exactly 100
// lands at the start of the next line.
void CVxRichOffsetObj::Skip(VxPointF* pen, const VxRectF& bounds, int lineHeight) const {
    const float width = bounds.Width();
    // A line with no room has no place to skip to: the pen stays.
    if (!(width > 0)) return;
    float used = pen->x - bounds.left;
    if (used < 0) used = 0;
    const float total = static_cast<float>(m_length) + used;
    const float lines = std::trunc(total / width);
    pen->y += lines * static_cast<float>(lineHeight);
    pen->x = bounds.left + total - lines * width;
}

void CVxRichBreakObj::Layout(HDC, VxPointF* pen, const VxRectF* bounds) {
    if (pen && bounds) NewRichTextLine(pen, *bounds, GetLineHeight());
}

// The comparison is case-sensitive. The new object is not kept here, so the caller owns it.
CVxRichtextObjBase* CreateRichTextObject(const char* tag) {
    if (!tag) return NULL;
    if (strcmp(tag, CVxRichtextObj::StaticTagName()) == 0) return new CVxRichtextObj;
    if (strcmp(tag, CVxRichBreakObj::StaticTagName()) == 0) return new CVxRichBreakObj;
    if (strcmp(tag, CVxRichOffsetObj::StaticTagName()) == 0) return new CVxRichOffsetObj;
    return NULL;
}
