// The list's thin vertical scroll bar "listscrollbar": a rounded thumb drawn
// with GDI+ over no track at all (the list shows through). It keeps the
// scroll position (0 at the top up to the content height less the view)
// and tells its list (its parent) whenever the user moves it. It lives in
// list coordinates, like the rows.
#pragma once

#include <windows.h>

#include "vxwin/vx_gdiplus.h"
#include "vxwin/vx_window.h"

class CVxWindowScollBar : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxWindowScollBar, "listscrollbar")

    CVxWindowScollBar();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    DWORD HitTest(int x, int y, BOOL flag) override;
    BOOL NeedRedrawWhenStateChange() override { return TRUE; }
    BOOL RedrawRegion(HDC dc, HRGN region) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The view (page) and content (total) heights; hides the bar while the
    // content fits.
    virtual void SetRange(int pageSize, int totalSize);
    // Moves the thumb by dy pixels (kept inside the bar) and tells the list.
    virtual void DragThumb(int dy);
    virtual void UpdateThumb();
    // Pixels of thumb travel to positions and back, rounded away from zero.
    virtual int PixelsToPos(int dy);
    virtual int PosToPixels(int pos);

    int GetPos() const { return m_position; }
    int GetMaxPos() const { return m_maxPosition; }
    // Ignored outside [0, maximum].
    void SetPos(int pos);

    const RECT& GetThumbRect() const { return m_thumb; }
    int GetThumbLength() const { return m_thumbLength; }
    int GetDragMode() const { return m_dragMode; }
    int GetBarWidth() const { return m_barWidth; }

private:
    enum { kNoDrag = 0, kDragThumb = 1, kTrackClick = 2 };

    int Travel() const;
    int BarHeight() const { return m_track.bottom - m_track.top; }
    void PlaceThumbAt(int pos);
    // Follows the pointer from the press: the position at the press plus the
    // whole distance moved since, rounded to the nearest position.
    void DragFromPress(int y);
    void MoveTo(int pos);
    void NotifyList(UINT message, WPARAM wParam);
    void DrawThumb(HDC dc);
    void OnLButtonDown(POINT point);

    int m_maxPosition;
    int m_position;
    int m_pageSize;
    int m_totalSize;
    int m_thumbLength;
    int m_dragMode;
    int m_rectangleBar;
    int m_barWidth;
    POINT m_lastPoint;
    int m_pressPosition;
    RECT m_track;
    RECT m_thumb;
    RECT m_hitRect;
    int m_permanentHide;
    Gdiplus::ARGB m_barColor;
    Gdiplus::ARGB m_hoverBarColor;
    Gdiplus::ARGB m_borderColor;
};
