// "richtext": the markup of its XML children drawn as flowing GDI text with
// styled pieces and clickable links. Links are laid out at the first paint
// after loading or placement, highlighted under the mouse and reported to
// the host as clicks (or opened, when they carry a web or mail address).
#pragma once

#include <memory>
#include <vector>

#include "vx_richtext_markup.h"
#include "vxwin/vx_style.h"
#include "vxwin/vx_window.h"

class TiXmlElement;

class CVxRichText : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxRichText, "richtext")

    CVxRichText();
    ~CVxRichText() override;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    void OnSetCursor() override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    const std::vector<VxMarkupLink>& GetLinks() const { return m_links; }
    BOOL AreLinksLaidOut() const { return m_linksLaidOut; }
    // -1: none.
    int GetHoveredLink() const { return m_hovered; }
    VxFontKey GetDefaultFontKey() const { return m_defaultFontKey; }
    const VxStyle& GetLinkStyle() const { return m_linkStyle; }
    // How far the YaHei line-up moves the text up (pixels), as last applied.
    int GetYaHeiLift() const { return m_yaHeiLift; }

protected:
    // What the two kinds of rich text do differently.
    virtual IVxMarkupCanvas* CreateCanvas(HDC dc);
    virtual void ReleaseCanvas(IVxMarkupCanvas* canvas);
    virtual bool HasSizeAndAlignTags() const { return true; }
    virtual bool UsesYaHeiCorrection() const { return true; }

private:
    void OnPaint(HDC dc);
    RECT TextArea();
    void PaintLinks(IVxMarkupCanvas& canvas);
    void ResetLinks();
    int LinkAt(POINT point) const;
    void RedrawLink(int index);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void ClickLink(const VxMarkupLink& link);

    std::unique_ptr<TiXmlElement> m_markup;
    VxFontKey m_defaultFontKey;
    VxStyle m_linkStyle;
    BOOL m_linksLaidOut;
    int m_hovered;
    int m_pressed;
    BOOL m_positionCorrected;
    int m_forceCursor;
    int m_yaHeiCorrection;
    // The YaHei line-up, kept as an offset of the text: the element's own
    // rectangle (and so its hit testing) never moves.
    int m_yaHeiLift;
    int m_yaHeiGrow;
    std::vector<VxMarkupLink> m_links;
};
