/*
 * Paints two kinds of skinned button: one layers a second skin over its face, the other writes
 * text over it. A skin that is not found only leaves its layer out. The text button paints between
 * BeginDraw and EndDraw, and PaintText takes font and colour from the DC as it stands there.
 */
#include "vx_skin_buttons.h"

#include "vxwin/vx_element_text.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_gdiplus_font.h"
#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_text_draw.h"

// -- imgbtnsized -------------------------------------------------------------

HRESULT CVxImgbtnsized::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxSkinnedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "skinmid") {
        m_skinMid = value;
    } else if (name == "left") {
        m_left = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

void CVxImgbtnsized::Paint(HDC dc) {
    // This button has no disabled face.
    const DWORD bits = GetState();
    // Both bits can be set at once, and pressed wins: 2 is pressed, 1 hovered, 0 neither.
    const DWORD state = (bits & VX_STATE_PUSHED) ? 2 : ((bits & VX_STATE_HOVER) ? 1 : 0);
    const VxElementBox box(*this);
    if (CVxSkinBase* face = Skin()) face->Draw(dc, box.rect, state);
    if (CVxSkinBase* middle = VxFindSkin(m_skinMid)) {
        RECT inset = box.rect;
        // The same inset applies to both sides: a face from 0 to 100 with an inset of 8 gets its
        // middle from 8 to 92.
        inset.left += m_left;
        inset.right -= m_left;
        middle->Draw(dc, inset, state);
    }
}

// -- skinbtn -----------------------------------------------------------------

CVxSkinBase* CVxSkinBtnWnd::Skin() const {
    // Only an empty name asks the style; a name that finds no skin does not fall back to it.
    if (!m_skin.IsEmpty()) return VxFindSkin(m_skin);
    return VxFindSkin(GetStyle()->GetSkinName());
}

void CVxSkinBtnWnd::Paint(HDC dc) {
    VxTextDrawState state;
    BeginDraw(dc, &state);
    const VxElementBox box(*this);
    if (CVxSkinBase* skin = Skin()) skin->Draw(dc, box.rect, VxSkinStateIndex(*this));
    if (!GetInnerText().IsEmpty()) {
        // The style's mode is stored in the element, so once it is nonzero later paints use the
        // stored format.
        if (GetTextFormat() == 0) SetTextFormat(GetStyle()->GetTextMode());
        RECT textRect = state.textRect;
        if (IsDefaultFontYaHei()) {
            const int delta = GetFontHeightDelta(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
            textRect = CorrectTextRectForYaHei(textRect, GetTextFormat(), delta, GetDefaultFontHeight(), TRUE);
        }
        PaintText(dc, textRect);
    }
    EndDraw(dc, &state);
}

// Tries GDI+, then shadowed text, then plain text, and returns after the first that draws, so the
// text is not drawn twice.
void CVxSkinBtnWnd::PaintText(HDC dc, const RECT& textRect) {
    const VxStyle* style = GetStyle();
    const CString& text = GetInnerText();
    const UINT format = GetTextFormat();
    if (style->GetGdiplus()) {
        VxEnsureGdiplus();
        VxGdiplusFont font(dc, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        // A face GDI+ cannot use (SimSun under Wine) falls back to GDI text.
        if (Gdiplus::Font* usable = UsableGdiplusFont(font)) {
            Gdiplus::Graphics graphics(dc);
            const COLORREF colour = ::GetTextColor(dc);
            Gdiplus::SolidBrush brush(VxColorWithAlpha(254, colour));
            Gdiplus::StringFormat layout(0);
            ApplyDrawTextLayout(&layout, format);
            // RectF takes a width and a height, not a right and bottom edge: edges 10 and 110
            // become a width of 100.
            const Gdiplus::RectF area(
                static_cast<Gdiplus::REAL>(textRect.left), static_cast<Gdiplus::REAL>(textRect.top),
                static_cast<Gdiplus::REAL>(textRect.right - textRect.left),
                static_cast<Gdiplus::REAL>(textRect.bottom - textRect.top));
            graphics.DrawString(text, text.GetLength(), usable, area, &layout, &brush);
            return;
        }
    }
    RECT target = textRect;
    if (style->GetShadow() && DrawShadowTextDynamic(dc, text, text.GetLength(), &target, format, ::GetTextColor(dc),
                                                    style->GetShadowColor(), 2, 2) > 0) {
        return;
    }
    // The shadow call had a pointer to this rectangle and may have changed it, so plain text
    // starts from a fresh copy.
    target = textRect;
    DrawTextW(dc, text, text.GetLength(), &target, format);
}
