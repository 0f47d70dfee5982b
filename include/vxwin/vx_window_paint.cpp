// How the plain element paints: its background from its colours or its
// style's skin, then its inner text with the style's text settings. That is
// the whole look of a "text" element; controls reuse the pieces.
#include "vx_element_text.h"
#include "vx_font_pool.h"
#include "vx_gdiplus.h"
#include "vx_gdiplus_font.h"
#include "vx_skin_registry.h"
#include "vx_style.h"
#include "vx_text_draw.h"
#include "vx_window.h"

namespace {

// The GDI+ layout of the DrawText format and the style's extra text mode;
// later settings of one kind override earlier ones.
void SetUpStringFormat(Gdiplus::StringFormat& format, UINT textFormat, UINT textModeEx) {
    // Each setter replaces the earlier value of its kind, so the order decides: with the far and
    // center bits both set the text ends up centred, while with both line bits set it ends up at
    // the far line edge.
    ApplyDrawTextLayout(&format, textFormat);
    if (textModeEx & VX_TEXTEX_LINE_LIMIT) format.SetFormatFlags(Gdiplus::StringFormatFlagsLineLimit);
    if (textModeEx & VX_TEXTEX_FAR) format.SetAlignment(Gdiplus::StringAlignmentFar);
    if (textModeEx & VX_TEXTEX_CENTER) format.SetAlignment(Gdiplus::StringAlignmentCenter);
    if (textModeEx & VX_TEXTEX_LINE_CENTER) format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    if (textModeEx & VX_TEXTEX_LINE_FAR) format.SetLineAlignment(Gdiplus::StringAlignmentFar);
}

// The text in the DC's font and colour at the given alpha; false when GDI+
// cannot use the font.
bool DrawGdiplusText(HDC dc, const CString& text, const RECT& rect, BYTE alpha, UINT textFormat,
                     const VxStyle& style) {
    // GDI+ must be started before any of its objects is constructed, so this call stays first.
    VxEnsureGdiplus();
    VxGdiplusFont font(dc, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
    // Nothing has been drawn yet at this point, so the caller can still draw the whole text with
    // plain GDI after a false result.
    if (!UsableGdiplusFont(font)) return false;
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush brush(VxColorWithAlpha(alpha, ::GetTextColor(dc)));
    Gdiplus::StringFormat format(0);
    SetUpStringFormat(format, textFormat, style.GetTextModeEx());
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(style.GetTextRenderingHint()));
    // RectF takes a width and a height where RECT holds right and bottom, hence the subtractions.
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(rect.right - rect.left),
                                static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
    graphics.DrawString(text, text.GetLength(), font.GetFont(), layout, &format, &brush);
    return true;
}

}  // namespace

// Works for a null format by doing nothing, and flags other than these five leave the format as it
// was. The trimming tests run from weakest to strongest: with DT_END_ELLIPSIS and DT_PATH_ELLIPSIS
// both given, the path form is set last and stays.
void ApplyDrawTextLayout(Gdiplus::StringFormat* format, UINT textFormat) {
    if (!format) return;
    if (textFormat & DT_CENTER) format->SetAlignment(Gdiplus::StringAlignmentCenter);
    if (textFormat & DT_VCENTER) format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    if (textFormat & DT_END_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    if (textFormat & DT_WORD_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    if (textFormat & DT_PATH_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisPath);
}

// GDI+ constructors report failure through the object's status, not by an exception, so a font
// object can exist and still be unusable; both cases come back as NULL.
Gdiplus::Font* UsableGdiplusFont(const VxGdiplusFont& font) {
    Gdiplus::Font* gdiplusFont = font.GetFont();
    return gdiplusFont && gdiplusFont->GetLastStatus() == Gdiplus::Ok ? gdiplusFont : NULL;
}

// Shifts the rectangle up by an amount that grows with delta, depending on the vertical alignment;
// vertically centred text keeps its rectangle. For example, top 0, bottom 20, DT_BOTTOM, delta 2
// and defaultHeight 12 first become -6 and 14. With autoFix the height must be at least 12 + 6 + 4
// = 22, so bottom becomes 16; then 16 - 3 - 14 is above the original top, so bottom becomes 0 + 12
// + 2 + 3 = 17.
RECT CorrectTextRectForYaHei(const RECT& rect, UINT format, int delta, int defaultHeight, BOOL autoFix) {
    RECT corrected = rect;
    // DT_BOTTOM is tested first, so it wins when DT_VCENTER is set as well.
    if (format & DT_BOTTOM) {
        const LONG originalTop = corrected.top;
        OffsetRect(&corrected, 0, -(2 * delta + 2));
        if (autoFix) {
            const LONG minimumHeight = defaultHeight + 3 * delta + 4;
            if (corrected.bottom - corrected.top < minimumHeight) corrected.bottom = corrected.top + minimumHeight;
            if (corrected.bottom - 3 - (defaultHeight + delta) < originalTop) {
                corrected.bottom = originalTop + defaultHeight + delta + 3;
            }
        }
    } else if (!(format & DT_VCENTER)) {
        // DT_TOP is zero and cannot be tested, so top alignment is what remains when neither other
        // flag is set. Only the position moves here, by 9 pixels for a delta of 2; the height
        // stays.
        OffsetRect(&corrected, 0, -(3 * delta + 3));
    }
    return corrected;
}

// FALSE means the element lies outside the region and nothing was drawn; a null region paints
// without that test. The hook is asked after the background is drawn, and a zero answer skips both
// the element's own painting and the second notification.
BOOL CVxWindow::RedrawRegion(HDC dc, HRGN region) {
    if (region && !RectInRegion(region, &m_rect)) return FALSE;
    DrawBackground(dc);
    if (m_paintHook && !m_paintHook->NotifyPaint(this, dc, &m_rect, TRUE)) return TRUE;
    SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // The hook pointer is tested again because WM_PAINT has run element code in between.
    if (m_paintHook) m_paintHook->NotifyPaint(this, dc, &m_rect, FALSE);
    return TRUE;
}

void CVxWindow::DrawBackground(HDC dc) {
    const VxStyle* style = GetStyle();
    // A skin name rules out the colours altogether: when the registry has no such skin, the
    // background stays unpainted.
    if (!style->GetSkinName().IsEmpty()) {
        CVxSkinBase* skin = VxSkinRegistry::Instance().GetSkin(style->GetSkinName());
        if (skin) skin->Draw(dc, m_rect, m_state);
        return;
    }
    // The element's own colour goes before the style's, and a hover colour replaces either.
    // CLR_INVALID stands for "not set" throughout, and if it is still the result nothing is
    // filled.
    COLORREF color = m_backgroundColor != CLR_INVALID ? m_backgroundColor : style->GetBackgroundColor();
    if ((m_state & VX_STATE_HOVER) && style->GetHoverBackgroundColor() != CLR_INVALID) {
        color = style->GetHoverBackgroundColor();
    }
    if (color == CLR_INVALID) return;
    if (!style->GetGdiplusBackground()) {
        const COLORREF previous = SetBkColor(dc, color);
        // With ETO_OPAQUE and no text this simply fills the rectangle with the DC's background
        // colour, which saves creating a brush. That is why the colour is set just before and put
        // back after.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &m_rect, NULL, 0, NULL);
        SetBkColor(dc, previous);
        return;
    }
    VxEnsureGdiplus();
    Gdiplus::Graphics graphics(dc);
    // The alpha counts only on this path, and only its low eight bits survive the cast.
    Gdiplus::SolidBrush brush(VxColorWithAlpha(static_cast<BYTE>(style->GetBackgroundAlpha()), color));
    graphics.FillRectangle(&brush, static_cast<INT>(m_rect.left), static_cast<INT>(m_rect.top),
                           static_cast<INT>(m_rect.right - m_rect.left), static_cast<INT>(m_rect.bottom - m_rect.top));
}

// Tells whether a state change can alter the look, using the same skin and hover settings that
// DrawBackground and BeginDraw consult. A new hover-dependent setting there needs a test here, or
// the element would keep its old look.
BOOL CVxWindow::NeedRedrawWhenStateChange() {
    const VxStyle* style = GetStyle();
    if (!style->GetSkinName().IsEmpty()) {
        CVxSkinBase* skin = VxSkinRegistry::Instance().GetSkin(style->GetSkinName());
        if (skin && !skin->IsStateIndependent()) return TRUE;
    }
    return style->GetHoverTextColor() != CLR_INVALID || style->GetHoverFont() != NULL ||
           style->GetHoverBackgroundColor() != CLR_INVALID;
}

// Selects font, colours and background mode into the DC and notes each old value with a flag, for
// EndDraw to undo. The flags are only ever set here, so the state must arrive with them clear.
void CVxWindow::BeginDraw(HDC dc, VxTextDrawState* state) {
    if (!state) return;
    const VxStyle* style = GetStyle();
    state->textRect = m_rect;
    // Negative amounts shrink the rectangle on both sides: 100 by 20 with margins 4 and 2 leaves
    // 92 by 16.
    InflateRect(&state->textRect, -style->GetHorizontalMargin(), -style->GetVerticalMargin());

    if (!style->GetSkinName().IsEmpty()) {
        state->previousBackgroundMode = SetBkMode(dc, TRANSPARENT);
        state->backgroundModeChanged = TRUE;
    }
    const COLORREF background = m_backgroundColor != CLR_INVALID ? m_backgroundColor : style->GetBackgroundColor();
    if (background != CLR_INVALID) {
        state->previousBackgroundColor = SetBkColor(dc, background);
        state->backgroundColorChanged = TRUE;
    }

    HFONT font = m_font ? m_font : style->GetFont();
    if (!font) font = VxFontPool::Instance().GetFont(0);
    COLORREF text = m_textColor != CLR_INVALID ? m_textColor : style->GetTextColor();
    // Disabled goes before hover, so a disabled element under the mouse keeps its normal font and
    // takes no hover colour.
    if (IsDisabled(TRUE)) {
        if (style->GetDisabledTextColor() != CLR_INVALID) text = style->GetDisabledTextColor();
    } else if (m_state & VX_STATE_HOVER) {
        if (style->GetHoverFont()) font = style->GetHoverFont();
        if (style->GetHoverTextColor() != CLR_INVALID) text = style->GetHoverTextColor();
    }

    if (font) {
        state->previousFont = static_cast<HFONT>(SelectObject(dc, font));
        state->fontChanged = TRUE;
    }
    if (text != CLR_INVALID) {
        state->previousTextColor = SetTextColor(dc, text);
        state->textColorChanged = TRUE;
    }
}

// Restores only what BeginDraw flagged. Putting the old font back also matters because GDI does
// not allow a font to be deleted while it is selected in a DC.
void CVxWindow::EndDraw(HDC dc, VxTextDrawState* state) {
    if (!state) return;
    if (state->fontChanged) SelectObject(dc, state->previousFont);
    if (state->textColorChanged) SetTextColor(dc, state->previousTextColor);
    if (state->backgroundModeChanged) SetBkMode(dc, state->previousBackgroundMode);
    if (state->backgroundColorChanged) SetBkColor(dc, state->previousBackgroundColor);
}

// An m_textAlpha of -1 means the style decides. Only the low byte is used, and 255 is lowered to
// 254, so callers never receive 255.
BYTE CVxWindow::GetTextAlpha() const {
    const BYTE alpha = static_cast<BYTE>((m_textAlpha != -1 ? m_textAlpha : GetStyle()->GetTextAlpha()) & 0xFF);
    return alpha == 255 ? 254 : alpha;
}

void CVxWindow::OnPaint(HDC dc) {
    // Leaving here is fine without EndDraw, since the DC has not been changed yet.
    if (m_innerText.IsEmpty() || !dc) return;
    VxTextDrawState state;
    BeginDraw(dc, &state);
    const VxStyle* style = GetStyle();
    // Zero marks a format not yet taken from the style. Once taken it is kept, unless
    // m_forceUpdateStyle makes each paint read it anew.
    if (m_textFormat == 0 || m_forceUpdateStyle) m_textFormat = style->GetTextMode();

    RECT textRect = state.textRect;
    if (IsDefaultFontYaHei() && style->GetYaHeiCorrectionDisabled() != 1) {
        // The delta is measured on the font BeginDraw selected, so this must stay between
        // BeginDraw and EndDraw.
        const int delta = GetFontHeightDelta(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        textRect = CorrectTextRectForYaHei(textRect, m_textFormat, delta, GetDefaultFontHeight(), m_autoFixTextRect);
    }

    // GDI takes over both when the style does not ask for GDI+ and when GDI+ cannot use the font.
    // The shadow belongs to the GDI path alone.
    if (!style->GetGdiplus() || !DrawGdiplusText(dc, m_innerText, textRect, GetTextAlpha(), m_textFormat, *style)) {
        // Where the shadow cannot be drawn the text is drawn plainly.
        bool drawn = false;
        if (style->GetShadow()) {
            drawn = DrawShadowTextDynamic(dc, m_innerText, m_innerText.GetLength(), &textRect, m_textFormat,
                                          ::GetTextColor(dc), style->GetShadowColor(), 2, 2) > 0;
        }
        if (!drawn) DrawTextW(dc, m_innerText, m_innerText.GetLength(), &textRect, m_textFormat);
    }
    EndDraw(dc, &state);
}
