#include "vx_progress.h"

#include "vxwin/vx_hex.h"
#include "vxwin/vx_style.h"

namespace {

const COLORREF kFramePen = RGB(112, 112, 112);
const COLORREF kFillColor = RGB(66, 97, 144);
const int kMarqueeStep = 10;
// The marquee grows to this width past its start before it starts moving.
const int kMarqueeLead = 30;

// A rounded box in the selected pen, filled with the bar colour.
void DrawFilledBox(HDC dc, const RECT& box) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    HBRUSH brush = CreateSolidBrush(kFillColor);
    HGDIOBJ previous = SelectObject(dc, brush);
    RoundRect(dc, box.left, box.top, box.right, box.bottom, 2, 2);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

// length x done / span, rounded down, in whole numbers: a double would make
// 35 of 100 read as 34 percent.
int ShareOf(int length, long long done, long long span) {
    return span ? static_cast<int>(static_cast<long long>(length) * done / span) : 0;
}

RECT Inset(const RECT& rect, int horizontal, int vertical) {
    RECT inset = {rect.left + horizontal, rect.top + vertical, rect.right - horizontal, rect.bottom - vertical};
    return inset;
}

}  // namespace

CVxProgress::CVxProgress()
    : m_marqueeStartX(0),
      m_min(0),
      m_max(0),
      m_value(0),
      m_skinPosX(2),
      m_showPercent(0),
      m_marqueeRestart(TRUE),
      m_marqueeOn(0),
      m_marquee() {}

HRESULT CVxProgress::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxPaintedElement::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;

    // The range and value are signed: "-1" is below any range that starts
    // at 0 and so shows an empty bar, not a full one.
    if (name == "bgskin") {
        m_backgroundSkin = value;
    } else if (name == "posskin") {
        m_positionSkin = value;
    } else if (name == "skinposx") {
        m_skinPosX = DecimalToInt(value);
    } else if (name == "min") {
        m_min = DecimalToInt(value);
    } else if (name == "max") {
        m_max = DecimalToInt(value);
    } else if (name == "value") {
        m_value = DecimalToInt(value);
    } else if (name == "showpercent") {
        m_showPercent = DecimalToInt(value);
    } else if (name == "progressbar") {
        m_marqueeOn = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

LRESULT CVxProgress::Measure(HWND window, WPARAM wParam, LPARAM lParam) {
    CVxPaintedElement::Measure(window, wParam, lParam);
    CVxSkinBase* background = VxFindSkin(m_backgroundSkin);
    SIZE* size = reinterpret_cast<SIZE*>(lParam);
    if (background && size) size->cy = background->GetSkinSize().cy;
    return TRUE;
}

CString CVxProgress::PercentText(int percent) const {
    CString text;
    text.Format(L"%d%%", percent);
    return text;
}

int CVxProgress::FillInset(BOOL withSkin, int width) const {
    if (!withSkin) return 2;
    // Compared unsigned, as the layouts were made with: a negative inset
    // also gives half the width.
    const int half = width / 2;
    return static_cast<unsigned>(m_skinPosX) > static_cast<unsigned>(half) ? half : m_skinPosX;
}

void CVxProgress::MeasureRange(long long* done, long long* span) {
    *done = 0;
    *span = 0;
    if (m_max == m_min) return;
    if (m_max < m_min) {
        const int lower = m_max;
        m_max = m_min;
        m_min = lower;
    }
    if (m_value < m_min) m_value = m_min;
    if (m_value > m_max) m_value = m_max;
    *done = static_cast<long long>(m_value) - m_min;
    *span = static_cast<long long>(m_max) - m_min;
}

void CVxProgress::RestartMarquee(const RECT& inner) {
    m_marqueeRestart = FALSE;
    m_marquee = inner;
    m_marquee.right = m_marquee.left;
    m_marqueeStartX = m_marquee.left;
}

// One step per paint: the box grows from the start, then moves right, then
// shrinks into the right edge and starts again. Every step stays inside
// the element less its 2-pixel frame, also when the element is narrow or
// has moved since the last paint.
void CVxProgress::StepMarquee(const RECT& element) {
    const RECT inner = Inset(element, 2, 2);
    if (m_marqueeRestart || m_marqueeStartX < inner.left || m_marqueeStartX > inner.right) RestartMarquee(inner);
    if (m_marquee.right <= m_marqueeStartX + kMarqueeLead) {
        m_marquee.right += kMarqueeStep;
    } else if (m_marquee.right < inner.right) {
        OffsetRect(&m_marquee, kMarqueeStep, 0);
    } else {
        m_marquee.left += kMarqueeStep;
        m_marquee.right = inner.right;
        if (m_marquee.left >= inner.right) RestartMarquee(inner);
    }
    if (m_marquee.right > inner.right) m_marquee.right = inner.right;
    if (m_marquee.left < inner.left) m_marquee.left = inner.left;
    if (m_marquee.left > m_marquee.right) m_marquee.left = m_marquee.right;
    m_marquee.top = inner.top;
    m_marquee.bottom = inner.bottom;
}

void CVxProgress::Paint(HDC dc) {
    RECT rect;
    GetRect(&rect);
    VxTextDrawState textState;
    BeginDraw(dc, &textState);
    HPEN pen = CreatePen(PS_SOLID, 1, kFramePen);
    HGDIOBJ previousPen = SelectObject(dc, pen);

    if (CVxSkinBase* background = VxFindSkin(m_backgroundSkin)) {
        background->Draw(dc, rect, 0);
    } else {
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2, 2);
    }

    long long done, span;
    MeasureRange(&done, &span);
    CString text;
    if (m_showPercent) {
        text = PercentText(ShareOf(100, done, span));
        RECT textRect = rect;
        DrawTextW(dc, text, text.GetLength(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    RECT fill = rect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (m_marqueeOn) {
        StepMarquee(rect);
        DrawFilledBox(dc, m_marquee);
    } else if (CVxSkinBase* position = VxFindSkin(m_positionSkin)) {
        const SIZE skinSize = position->GetSkinSize();
        fill = Inset(rect, FillInset(TRUE, width), (height - skinSize.cy) / 2);
        fill.right = fill.left + ShareOf(fill.right - fill.left, done, span);
        if (fill.right > fill.left) position->Draw(dc, fill, 0);
    } else {
        fill = Inset(rect, FillInset(FALSE, width), 2);
        fill.right = fill.left + ShareOf(fill.right - fill.left, done, span);
        DrawFilledBox(dc, fill);
    }

    SelectObject(dc, previousPen);
    DeleteObject(pen);

    if (m_showPercent) {
        // The part of the text over the filled bar in the background colour.
        COLORREF color = GetBackgroundColor();
        if (color == CLR_INVALID) color = GetStyle()->GetBackgroundColor();
        if (color == CLR_INVALID) color = RGB(255, 255, 255);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, fill.left, fill.top, fill.right, fill.bottom);
        const COLORREF previousColor = SetTextColor(dc, color);
        RECT textRect = rect;
        DrawTextW(dc, text, text.GetLength(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, previousColor);
        RestoreDC(dc, saved);
    }
    EndDraw(dc, &textState);
}

CVxProgressEx::CVxProgressEx() : m_positionInset(2) {}

HRESULT CVxProgressEx::SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) {
    const HRESULT base = CVxProgress::SetAttribute(name, value, loading);
    if (SUCCEEDED(base)) return base;
    if (name == "extendtext") {
        m_extendText = ATL::ToWide(value, CP_UTF8);
    } else if (name == "posimg_left") {
        m_positionInset = DecimalToInt(value);
    } else {
        return E_FAIL;
    }
    return S_OK;
}

CString CVxProgressEx::PercentText(int percent) const {
    CString text;
    text.Format(L"%d%%%s", percent, static_cast<LPCWSTR>(m_extendText));
    return text;
}

int CVxProgressEx::FillInset(BOOL, int) const { return m_positionInset; }
