// The drop shadow of a top-level host window: a layered, click-through popup
// owned by the host that follows it and shows the shadow the host's paint
// hook draws around it (the host's place inside it stays transparent).
#pragma once

#include <windows.h>

class CVxSkinBase;

// Paints a shadow into a 32-bit, fully transparent bitmap of the whole shadow
// window (rect = that bitmap from (0, 0)); the owner covers the part inset by
// the shadow size on every side. Non-zero asks for the default shadow over
// the result; 0 means the drawing is final.
class IShadowPaintHook {
public:
    virtual BOOL OnShadowPaint(HDC dc, const RECT* rect) = 0;

protected:
    ~IShadowPaintHook() {}
};

class CShadowWnd {
public:
    enum State {
        STATE_ENABLED = 0x01,
        STATE_SHOWN = 0x02,
        STATE_OWNER_VISIBLE = 0x04,
    };

    CShadowWnd();
    // Leaves the window alone: it goes with its owner.
    virtual ~CShadowWnd();
    CShadowWnd(const CShadowWnd&) = delete;
    CShadowWnd& operator=(const CShadowWnd&) = delete;

    // Once per object: the shadow of owner, not shown yet. Its window, a
    // top-level window of its own and slow to make under Wine, is made when
    // the shadow first shows, after the owner's first picture.
    void Create(HWND owner);
    // The host hands over WM_DESTROY, WM_MOVE, WM_SIZE, WM_PAINT,
    // WM_SHOWWINDOW, WM_MOVING, WM_EXITSIZEMOVE and WM_VX_SHADOW_REFRESH
    // before its own handling.
    void OnOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    // After every presentation of the host: shows a hidden shadow again
    // when the owner is visible and not minimised, with the next turn of the
    // thread's queue. The host's picture reaches the screen when the thread
    // next waits for messages; the shadow's drawing and its window's making
    // and showing take longer than that picture and must not hold it back.
    // The turn is asked of the shadow's window, or of the owner
    // (WM_VX_SHADOW_REFRESH) while there is none.
    void Refresh();

    void SetPaintHook(IShadowPaintHook* hook) { m_paintHook = hook; }
    void SetSize(int pixels) { m_size = pixels; }
    int GetSize() const { return m_size; }
    // Null until the shadow first shows.
    HWND GetWindow() const { return m_window; }
    DWORD GetState() const { return m_state; }

    // The skin "dlg_shadow" cut into four corners and four edges around R;
    // nothing without that skin.
    static void DrawDefaultShadow(HDC dc, const RECT& rect);
    // The same from a given skin (its image is w x h; corners (w - 2) / 2).
    static void DrawShadowFromSkin(HDC dc, const RECT& rect, CVxSkinBase* skin);

private:
    static LRESULT CALLBACK _WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void _RefreshNow();
    // FALSE when the window could not be made.
    BOOL _MakeWindow();
    void Render(HWND owner);
    void Hide();

    HWND m_owner;
    HWND m_window;
    BOOL m_created;
    int m_size;
    DWORD m_state;
    LPARAM m_lastOwnerSize;
    BOOL m_renderPending;
    // A refresh waits in the queue (of the shadow's window or of the owner).
    BOOL m_refreshPosted;
    IShadowPaintHook* m_paintHook;
};
