// The horizontal slider "slider": a thumb over a track, at a position from
// 0 to 100. While the user drags it the host hears every change (code 11,
// which it may veto) and, when the press ends, the final position (code 12).
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vxwin/vx_window.h"

class VxSlider : public CVxWindow {
public:
    VX_DECLARE_TAG(VxSlider, "slider")

    VxSlider();
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;
    // The host ends a press by removing exactly the pushed bit.
    DWORD ModifyState(DWORD add, DWORD remove) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int GetSliderPos() const { return m_position; }
    const RECT& GetThumbRect() const { return m_thumb; }
    BOOL IsDragging() const { return (m_flags & kDragging) != 0; }

private:
    enum { kDragging = 1, kThumbHovered = 2 };

    int ThumbWidth();
    void PlaceThumb();
    int PositionOf(int thumbLeft);
    enum ThumbMove { kThumbStayed, kThumbMoved, kSliderGone };
    // Moves the thumb's left edge to left (kept inside the track) and asks
    // the host; a veto puts the thumb back. The host's code may delete the
    // slider: nothing of it may be touched after kSliderGone.
    ThumbMove MoveThumbTo(int left);
    void DrawSlider(HDC dc);
    void OnLButtonDown(POINT point);
    void OnMouseMoveOver(POINT point);

    int m_position;
    int m_dragOffset;
    int m_trackLeftInset;
    int m_trackRightInset;
    int m_trackTopInset;
    int m_trackBottomInset;
    CStringA m_trackSkin;
    CStringA m_thumbSkin;
    RECT m_thumb;
    DWORD m_flags;
};
