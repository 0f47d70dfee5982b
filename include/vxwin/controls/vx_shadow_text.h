// "shadowtext": text that glows while the mouse is over it (and is drawn
// as any element's text otherwise).
#pragma once

#include "vxwin/vx_window.h"

class CVXShadowText : public CVxWindow {
public:
    VX_DECLARE_TAG(CVXShadowText, "shadowtext")

    CVXShadowText() : m_normalShadow(0), m_hoverShadow(1), m_glowColour(0xFFFFFF), m_glowAlpha(120) {}

    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    BOOL NeedRedrawWhenStateChange() override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int GetHoverShadow() const { return m_hoverShadow; }
    int GetNormalShadow() const { return m_normalShadow; }

private:
    void PaintGlowing(HDC dc);
    bool HasFourPosItems() const;

    int m_normalShadow;     // "normalshadow": read, but the glow is a hover effect
    int m_hoverShadow;      // "hovershadow"
    COLORREF m_glowColour;  // "crshaow" (spelled so)
    int m_glowAlpha;        // "crshadowalpha"
};
