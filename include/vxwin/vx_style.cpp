#include "vx_style.h"

#include "vx_attribute_table.h"
#include "vx_font_pool.h"
#include "vx_hex.h"

namespace {

// DT_MODIFYSTRING would let DrawText write into the element's text.
const UINT kModifyString = 0x10000;
const UINT kArrowCursor = 32512;
const UINT kHandCursor = 32649;

}  // namespace

VxStyle::VxStyle()
    : m_backgroundColor(CLR_INVALID),
      m_hoverBackgroundColor(CLR_INVALID),
      m_textColor(CLR_INVALID),
      m_hoverTextColor(CLR_INVALID),
      m_disabledTextColor(0xCCCCCC),
      m_textMode(DT_SINGLELINE | DT_BOTTOM),
      m_font(NULL),
      m_hoverFont(NULL),
      m_horizontalMargin(0),
      m_verticalMargin(0),
      m_spacing(0),
      m_lineSpacing(20),
      m_cursor(kArrowCursor),
      m_shadow(0),
      m_gdiplus(0),
      m_gdiplusMeasure(0),
      m_yaHeiCorrectionDisabled(0),
      m_textRenderingHint(0),
      m_shadowColor(0x010101),
      m_backgroundAlpha(255),
      m_textAlpha(254),
      m_gdiplusBackground(0),
      m_textModeEx(0) {}

HRESULT VxStyle::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxObject::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    const VxColorAttribute colors[] = {
        {"crbg", &m_backgroundColor}, {"crbghover", &m_hoverBackgroundColor}, {"crtext", &m_textColor},
        {"crhover", &m_hoverTextColor}, {"crdisabled", &m_disabledTextColor}, {"crshadow", &m_shadowColor},
    };
    const VxNumberAttribute numbers[] = {
        {"x-margin", &m_horizontalMargin},
        {"y-margin", &m_verticalMargin},
        {"spacing", &m_spacing},
        {"linespacing", &m_lineSpacing},
        {"shadow", &m_shadow},
        {"gdiplus", &m_gdiplus},
        {"bggdiplus", &m_gdiplusBackground},
        {"gditxtrndhit", &m_textRenderingHint},
        {"alphatxt", &m_textAlpha},
        {"alphabg", &m_backgroundAlpha},
        {"gdipluscalctxt", &m_gdiplusMeasure},
        {"yhresizedisable", &m_yaHeiCorrectionDisabled},
    };

    if (name == "name") {
        m_name = value;
    } else if (name == "skin") {
        m_skinName = value;
    } else if (name == "textmode") {
        m_textMode = static_cast<UINT>(HexToInt(value, -1)) & ~kModifyString;
    } else if (name == "textmodeex") {
        m_textModeEx = static_cast<UINT>(HexToInt(value, -1)) & ~kModifyString;
    } else if (name == "font" || name == "hoverfont") {
        HFONT font = VxFontPool::Instance().GetFont(static_cast<UINT>(HexToInt(value, -1)) & 0xFFFF);
        (name == "font" ? m_font : m_hoverFont) = font;
    } else if (name == "margin") {
        m_horizontalMargin = m_verticalMargin = DecimalToInt(value);
    } else if (name == "cursor") {
        if (value == "hand") {
            m_cursor = kHandCursor;
        } else if (value == "arrow") {
            m_cursor = kArrowCursor;
        } else {
            return E_FAIL;
        }
    } else if (!SetColorAttribute(name, value, colors) && !SetNumberAttribute(name, value, numbers)) {
        return E_FAIL;
    }
    return S_OK;
}
