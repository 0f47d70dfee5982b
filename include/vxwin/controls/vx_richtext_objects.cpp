/*
 * Lays out the runs of the object-based rich text and answers what an object is asked about
 * itself. An object passes style and state questions up to its parent, and window, line height and
 * redraw requests to its container, with neutral answers where either is missing. Layout is driven
 * by a pen that the calls share: each placed run moves it right, and a wrap sends it to the left
 * bound one line height lower. FitRun decides how many characters a line takes, while a run's own
 * LayoutAt places its text uncut.
 */
#include "vx_richtext_objects.h"

#include "tinyxml.h"
#include "vx_richtext_fit.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_style_registry.h"

void CVxRichAtomObj::GetRect(VxRectF* rect) {
    if (rect) *rect = m_rect;
}

void CVxRichAtomObj::SetRect(const VxRectF* rect) {
    if (rect) m_rect = *rect;
}

HWND CVxRichAtomObj::GetContainerWindow() { return m_container ? m_container->GetContainerWindow() : NULL; }

void CVxRichAtomObj::Redraw() { RedrawRect(&m_rect); }

void CVxRichAtomObj::RedrawRect(const VxRectF* rect) {
    if (m_container) m_container->RedrawRect(rect);
}

IVxRichtextObj* CVxRichAtomObj::HitTest(const VxPointF* point) {
    return point && m_rect.Contains(*point) ? this : NULL;
}

VxStyle* CVxRichAtomObj::GetStyle() {
    return m_parent ? m_parent->GetStyle() : VxStyleRegistry::Instance().GetStyle("");
}

DWORD CVxRichAtomObj::GetState() { return m_parent ? m_parent->GetState() : 0; }

int CVxRichAtomObj::GetLineHeight() { return m_container ? m_container->GetLineHeight() : 0; }

BOOL CVxRichAtomObj::NeedRedrawWhenStateChange() { return m_parent ? m_parent->NeedRedrawWhenStateChange() : FALSE; }

// Every pixel the run touches counts: with the edges all rounded up, a run
// starting at x 10.5 would miss column 10 and leave it stale after a redraw
// of that column.
BOOL CVxRichAtomObj::IntersectsRegion(HRGN* region) {
    if (!region || !*region) return FALSE;
    const RECT covering = CoveringRect(m_rect);
    return RectInRegion(*region, &covering);
}

void CVxRichAtomObj::GetIntRect(RECT* rect) {
    if (rect) *rect = TruncatedRect(m_rect);
}

void CVxRichAtomObj::SetLayoutDirty() {
    if (m_container) m_container->SetLayoutDirty();
}

IRichTextGraphics* CVxRichAtomObj::CreateGraphics(HDC dc) { return CreateRichTextGraphics(dc, GetStyle(), GetState()); }

void CVxRichAtomObj::ReleaseGraphics(IRichTextGraphics* graphics) {
    if (graphics) graphics->Release();
}

// Refuses every name. Derived classes call their base first and read a failure as "not taken yet",
// then try their own names.
HRESULT CVxRichAtomObj::SetAttribute(const CStringA&, const CStringA&, BOOL) { return E_FAIL; }

HRESULT CVxRichtextObjBase::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxRichAtomObj::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    // The order of "notifymsg" and "id" in the markup does not matter: GetNotifyCode checks the id
    // when asked.
    if (name == "notifymsg") {
        m_notifyCode = DecimalToInt(value);
    } else if (name == "id") {
        m_id = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxRichtextObjBase::OnSetCursor() { SetCursor(LoadCursorW(NULL, MAKEINTRESOURCEW(GetStyle()->GetCursor()))); }

BOOL CVxRichtextObjBase::Load(const TiXmlElement* element) {
    if (!element) return FALSE;
    // TinyXML answers null here unless the element's first child is text; m_text then stays as it
    // was.
    if (const char* text = element->GetText()) SetText(ATL::ToWide(text, CP_UTF8));
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        // The call is virtual, so a derived class sees its own names. The result is dropped: an
        // unknown attribute does not stop the load.
        SetAttribute(CStringA(attribute->Name()), CStringA(attribute->Value()), TRUE);
    }
    return TRUE;
}

void CVxRichTextSubTextObj::LayoutAt(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF* bounds) {
    if (!graphics || !pen || !bounds) return;
    const int lineHeight = GetLineHeight();
    m_rect.Set(pen->x, pen->y, bounds->right, pen->y + static_cast<float>(lineHeight));
    graphics->CalcTextRect(m_text, m_text.GetLength(), &m_rect);
    // A run that ends exactly at the right bound stays. With bounds 0 to 100, line height 20, the
    // pen at 70 and a width of 40, 110 is past 100: the pen goes to 0, the rectangle moves by -70
    // and 20, and the pen ends at 40. The width is not tested again on the new line.
    if (bounds->right < pen->x + m_rect.Width()) {
        NewRichTextLine(pen, *bounds, lineHeight);
        m_rect.Offset(pen->x - m_rect.left, static_cast<float>(lineHeight));
    }
    pen->x += m_rect.Width();
}

void CVxRichTextSubTextObj::Draw(IRichTextGraphics* graphics) {
    if (!graphics) return;
    // The background goes first, or it would cover the text.
    graphics->FillBackground(&m_rect);
    graphics->DrawText(m_text, m_text.GetLength(), &m_rect);
}

int FitRun(IRichTextGraphics* graphics, VxPointF* pen, const VxRectF& bounds, int lineHeight, const wchar_t* text,
           int length, int guess, VxRectF* out) {
    if (!graphics || !pen || !text || !out || length <= 0) return 0;
    // Runs at most twice: a pass that places nothing leaves the pen at the left bound, where the
    // next pass places at least one character.
    for (;;) {
        VxRectF fitted;
        // fitted holds the last length that passed, so the search must end its successful tries on
        // the length it returns.
        const int count = LongestFittingStart(length, guess, [&](int candidate) {
            VxRectF rect(pen->x, pen->y, bounds.right, pen->y + static_cast<float>(lineHeight));
            graphics->CalcTextRect(text, candidate, &rect);
            // Negated so that an edge that is not a number counts as not fitting.
            if (!(rect.right <= bounds.right)) return false;
            fitted = rect;
            return true;
        });
        if (count > 0) {
            *out = fitted;
            // A full line moves the pen on at once. With bounds 0 to 100, line height 20 and the
            // pen at (60, 0), a run 40 wide leaves it at (0, 20), one 30 wide at (90, 0).
            if (fitted.right == bounds.right) {
                NewRichTextLine(pen, bounds, lineHeight);
            } else {
                pen->x += fitted.Width();
            }
            return count;
        }
        // One character that does not fit. On an empty line it never will
        // (it is wider than the line), so it goes there alone, clipped;
        // testing the pen too keeps a measurement that answers nonsense
        // from sending the cut round for ever.
        VxRectF rect(pen->x, pen->y, bounds.right, pen->y + static_cast<float>(lineHeight));
        graphics->CalcTextRect(text, 1, &rect);
        // A character as wide as the line is placed from the pen even in mid-line, since a new
        // line would not help: with bounds 0 to 10, the pen at 4 and a width of 12, out spans 4 to
        // 10.
        if (rect.Width() >= bounds.Width() || pen->x == bounds.left) {
            *out = rect;
            if (out->right > bounds.right) out->right = bounds.right;
            NewRichTextLine(pen, bounds, lineHeight);
            return 1;
        }
        NewRichTextLine(pen, bounds, lineHeight);
    }
}
