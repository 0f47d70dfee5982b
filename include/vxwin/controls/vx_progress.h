// The progress bar "progress" and its variant "progressex", which adds a
// suffix after the percentage. The application moves the bar by setting
// "value"; with "progressbar" set the bar shows a marquee instead, which
// advances one step at every paint.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vx_control_support.h"

class CVxProgress : public CVxPaintedElement {
public:
    VX_DECLARE_TAG(CVxProgress, "progress")

    CVxProgress();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    // The range and value as the last paint left them (swapped and clamped).
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetValue() const { return m_value; }
    const RECT& GetMarqueeRect() const { return m_marquee; }

protected:
    // The percentage text ("2%"); the variant appends its suffix.
    virtual CString PercentText(int percent) const;
    // How far the filled part is inset from the element on the left and
    // right: by the position skin's "skinposx" (limited to half the width)
    // or by 2 without that skin.
    virtual int FillInset(BOOL withSkin, int width) const;

    void Paint(HDC dc) override;
    // The background skin gives the height.
    LRESULT Measure(HWND window, WPARAM wParam, LPARAM lParam) override;

private:
    // Swaps a reversed range and clamps the value into it, both kept in the
    // element; answers the part of the range done and the whole range (0
    // and 0 for an empty range).
    void MeasureRange(long long* done, long long* span);
    void StepMarquee(const RECT& element);
    void RestartMarquee(const RECT& inner);

    int m_marqueeStartX;
    int m_min;
    int m_max;
    int m_value;
    int m_skinPosX;
    int m_showPercent;
    BOOL m_marqueeRestart;
    int m_marqueeOn;
    RECT m_marquee;
    CStringA m_backgroundSkin;
    CStringA m_positionSkin;
};

class CVxProgressEx : public CVxProgress {
public:
    VX_DECLARE_TAG(CVxProgressEx, "progressex")

    CVxProgressEx();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

protected:
    CString PercentText(int percent) const override;
    int FillInset(BOOL withSkin, int width) const override;

private:
    CString m_extendText;
    int m_positionInset;
};
