// Elements that stand for a real child window of the host (a page that is
// itself a kit window, a system control): the child whose control id is
// the element's command id is kept over the element's rectangle and shown
// and hidden with it. The application creates and destroys that window;
// it is looked up by id at every use, so one made after the layout loaded
// is picked up at the next move or show.
#pragma once

#include <windows.h>

#include <cstddef>

#include "vxwin/vx_window.h"

// Sent (code 2) after every move of the element's rectangle.
struct VxRealWndNotify {
    NMHDR header;  // hwndFrom the host; idFrom the host's control id (-1 for a popup's record)
    UINT id;       // the element's command id
    RECT rect;     // the new rectangle, host client coordinates
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(VxRealWndNotify) == 32, "VxRealWndNotify layout");
#endif

class CVxRealWnd : public CVxWindow {
public:
    VX_DECLARE_TAG(CVxRealWnd, "realwnd")

    BOOL NeedRedrawWhenStateChange() override { return FALSE; }
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The host's child window with the element's command id; null without
    // an id, which stands for no window.
    HWND GetRealWindow() const;
    // Shows or hides the real window, on the element's place.
    void ShowRealWindow(BOOL show);

protected:
    enum Placement { kRectKept, kRectMoved, kElementGone };
    // Places the element; when its rectangle changed, moves the real window
    // onto it and reports the move. The report's handler may delete the
    // element: nothing of it may be touched after kElementGone.
    Placement OnRealWndPosChanged(WINDOWPOS* position);
    void OnRealWndShow(BOOL show);
    void OnRealWndDestroy();
};

// As "realwnd", and the real window paints whenever the kit paints the element.
class CVxRealWnd2 : public CVxRealWnd {
public:
    VX_DECLARE_TAG(CVxRealWnd2, "realwnd2")

    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// As "realwnd"; in a layered host it also keeps a popup window over the
// element (a child window cannot show through a layered window). Nothing in
// the program attaches a popup; AttachPopup is how one would be supplied.
class CVxRealWndEx : public CVxRealWnd {
public:
    VX_DECLARE_TAG(CVxRealWndEx, "realwndex")

    CVxRealWndEx() : m_popup(NULL) {}
    ~CVxRealWndEx() override;
    void OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The element owns the popup from then on and destroys it with itself.
    void AttachPopup(HWND popup) { m_popup = popup; }
    HWND GetPopup() const { return m_popup; }

private:
    BOOL IsHostLayered() const;
    BOOL HasLivePopup() const { return m_popup && IsWindow(m_popup); }
    void MovePopup(int x, int y, int width, int height);

    HWND m_popup;
};
