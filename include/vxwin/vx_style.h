// A named bundle of text and background settings (a "class" of the
// "style" resource) that elements name with their "class" attribute.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vx_object.h"

class VxStyle : public CVxObject {
public:
    VX_DECLARE_TAG(VxStyle, "style")

    VxStyle();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    // Colours are CLR_INVALID while unset.
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetHoverBackgroundColor() const { return m_hoverBackgroundColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetHoverTextColor() const { return m_hoverTextColor; }
    COLORREF GetDisabledTextColor() const { return m_disabledTextColor; }
    UINT GetTextMode() const { return m_textMode; }
    // Null: the pool's default font.
    HFONT GetFont() const { return m_font; }
    HFONT GetHoverFont() const { return m_hoverFont; }
    int GetHorizontalMargin() const { return m_horizontalMargin; }
    int GetVerticalMargin() const { return m_verticalMargin; }
    int GetSpacing() const { return m_spacing; }
    int GetLineSpacing() const { return m_lineSpacing; }
    // A system cursor id (IDC_ARROW or IDC_HAND).
    UINT GetCursor() const { return m_cursor; }
    const CStringA& GetSkinName() const { return m_skinName; }
    int GetShadow() const { return m_shadow; }
    int GetGdiplus() const { return m_gdiplus; }
    int GetGdiplusMeasure() const { return m_gdiplusMeasure; }
    // 1 switches the YaHei line-up correction off.
    int GetYaHeiCorrectionDisabled() const { return m_yaHeiCorrectionDisabled; }
    int GetTextRenderingHint() const { return m_textRenderingHint; }
    COLORREF GetShadowColor() const { return m_shadowColor; }
    int GetBackgroundAlpha() const { return m_backgroundAlpha; }
    int GetTextAlpha() const { return m_textAlpha; }
    int GetGdiplusBackground() const { return m_gdiplusBackground; }
    UINT GetTextModeEx() const { return m_textModeEx; }
    const CStringA& GetName() const { return m_name; }

private:
    COLORREF m_backgroundColor;
    COLORREF m_hoverBackgroundColor;
    COLORREF m_textColor;
    COLORREF m_hoverTextColor;
    COLORREF m_disabledTextColor;
    UINT m_textMode;
    HFONT m_font;
    HFONT m_hoverFont;
    int m_horizontalMargin;
    int m_verticalMargin;
    int m_spacing;
    int m_lineSpacing;
    UINT m_cursor;
    CStringA m_skinName;
    int m_shadow;
    int m_gdiplus;
    int m_gdiplusMeasure;
    int m_yaHeiCorrectionDisabled;
    int m_textRenderingHint;
    COLORREF m_shadowColor;
    int m_backgroundAlpha;
    int m_textAlpha;
    int m_gdiplusBackground;
    UINT m_textModeEx;
    CStringA m_name;
};
