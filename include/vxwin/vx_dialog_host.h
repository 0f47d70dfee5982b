// The dialog host: one real window whose whole client area the kit draws
// from three root containers (header, body, footer) loaded from a "layer"
// layout. This is the part of CVxDialogViewImplEx (vx_dialog_view.h) that
// does not depend on the window class; the template binds it to the class's
// window implementation and message map.
//
// What the host does, file by file: layouts, creation and the modal loop
// here and in vx_dialog_host.cpp; its message table and geometry in
// vx_dialog_host_table.cpp; painting and invalidation in
// vx_dialog_host_paint.cpp; mouse, cursor, tooltip and the host's
// notifications in vx_dialog_host_mouse.cpp.
#pragma once

#include <windows.h>
// windowsx.h's GetWindowStyle and GetWindowExStyle macros would rewrite the
// host's operations of those names; it is taken in here once and they go.
#include <windowsx.h>
#undef GetWindowStyle
#undef GetWindowExStyle

#include "cstring.h"
#include "object_life.h"
#include "vx_bitmap.h"
#include "vx_control_creator.h"
#include "vx_dialog.h"
#include "vx_shadow_wnd.h"

class CVxDialogHost {
public:
    explicit CVxDialogHost(UINT layoutId);
    virtual ~CVxDialogHost();
    CVxDialogHost(const CVxDialogHost&) = delete;
    CVxDialogHost& operator=(const CVxDialogHost&) = delete;

    // --- layout -------------------------------------------------------------
    // The "xml" resource of that id (the program's, then the kit folder's).
    BOOL LoadLayoutResource(UINT id);
    // Replaces every element; on a live window they are placed at once.
    BOOL LoadLayout(const char* xmlText);
    BOOL IsLayoutLoaded() const { return m_layoutLoaded; }
    // Deletes every element (the roots stay, empty). The elements live as
    // long as the object, across its windows; the host deletes them in its
    // own destructor, which runs after the window class's members are gone:
    // a window class that owns paint hooks or creators the elements use
    // while they end calls it from its destructor.
    void DestroyLayout();

    // --- window -------------------------------------------------------------
    // The window, hidden (the window class or its owner shows it); NULL when
    // the layout cannot be loaded or the window not made.
    HWND Create(HWND parent, UINT id = 0, LPCRECT rect = NULL);
    // Creates the window, runs the modal loop, destroys the window and
    // answers the end code (0 when the window could not be made).
    UINT DoModal(HWND owner = NULL, LPCRECT rect = NULL);
    // Why the last Create or DoModal made no window: the system's error
    // (ERROR_RESOURCE_DATA_NOT_FOUND: no layout of the host's id,
    // ERROR_INVALID_DATA: a layout that is none, ERROR_CANCELLED: a handler
    // of the window's creation refused it, or destroyed the window while it
    // was made); 0 when it made one.
    DWORD GetCreationError() const { return m_creationError; }
    void EndDialog(UINT code);
    virtual BOOL PreTranslateMessage(MSG* message);
    void RunModalLoop();

    // Places the three roots again and repaints everything.
    void RepositionItems(BOOL reserved = TRUE);
    CVxWindow* FindChildByCmdID(UINT id);

    void SetDrawBorder(BOOL draw) { m_drawBorder = draw; }
    void SetShadowSize(int pixels) { m_shadow.SetSize(pixels); }
    void SetShadowPaintHook(IShadowPaintHook* hook) { m_shadow.SetPaintHook(hook); }
    // The creator the three roots ask for tags they do not know (null: the
    // host's own); takes effect for the next layout loaded.
    void SetControlCreator(IVxControlCreator* creator);

    // FALSE for a child window; TRUE with glass; else WS_EX_LAYERED.
    BOOL IsLayeredHost();

    // --- invalidation -------------------------------------------------------
    void _InvalidateRect(LPCRECT rect);
    void _InvalidateControl(CVxWindow* element, BOOL checkVisible);
    // The state change and the redraw it needs. The element may be deleted
    // by the code its change runs: callers resolve its handle again.
    void _ModifyWndState(CVxWindow* element, DWORD add, DWORD remove);
    void InvalidateAll();

    // --- overridable --------------------------------------------------------
    virtual DWORD GetWindowStyle() { return m_style; }
    virtual DWORD GetWindowExStyle() { return m_exStyle; }
    virtual BOOL UpdateBlurRegion();
    // A one-pixel frame with cut corners in translucent black.
    virtual void DrawBorder(HDC dc);
    // Just before the memory bitmap is presented.
    virtual void OnBeforePresent(CVxBitmap* bitmap) {}
    // Once for each window of the host, when its first paint has ended and
    // its picture is on the screen: what that picture does not need can be
    // made from here on. Called inside the paint's handling, before the
    // loop takes another message; it may delete the object.
    virtual void OnFirstPaintEnded() {}

    // --- what the window classes and tests read -----------------------------
    CVxDialog& GetHeader() { return m_header; }
    CVxDialog& GetBody() { return m_body; }
    CVxDialog& GetFooter() { return m_footer; }
    DWORD GetHoverElement() const { return m_hoverElement; }
    // The host's window has ended its first paint (OnFirstPaintEnded).
    BOOL HasEndedFirstPaint() const { return !m_firstPaintPending; }
    DWORD GetPushedElement() const { return m_pushedElement; }
    BOOL HasCaptureFlag() const { return m_captured; }
    int GetBorderHitCode() const { return m_borderHitCode; }
    // Null until the mouse first came over the window.
    HWND GetToolTip() const { return m_tooltip; }
    CShadowWnd& GetShadow() { return m_shadow; }
    const CVxBitmap& GetMemoryBitmap() const { return m_memory; }
    UINT GetEndCode() const { return m_endCode; }
    int GetLayerWidth() const { return m_width; }
    int GetLayerHeight() const { return m_height; }
    BOOL IsResizable() const { return m_resizable; }

    BOOL IsMsgHandled() const { return m_bMsgHandled; }
    void SetMsgHandled(BOOL handled) { m_bMsgHandled = handled; }

    // The host's message table, after the window class's own map; saves
    // and restores its handled flag around the table.
    BOOL ProcessHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Messages a host never takes from another thread: notifications and
    // the kit messages that read or write through a pointer they carry.
    // Inside another thread's send, only the kit's marked sends of the
    // thread pass (vx_kit_send.h).
    static BOOL IsRefusedSender(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Supplied by the template: the window and its creation, and the watch
    // list of the window object (object_life.h). A window class's handler
    // may delete the object; the host keeps a watch open wherever it calls
    // out and touches nothing of itself once the watch says it is gone.
    virtual HWND HostWindow() const = 0;
    virtual HWND CreateHostWindow(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, UINT id) = 0;
    virtual ATL::detail::MessageFrame** _LifeFrames() = 0;

    // The second creation stage; also used when the window is made without
    // Create. Style 0 means the layer's.
    HWND _CreateWindow(HWND parent, DWORD style, DWORD exStyle, UINT id);
    // FALSE when the window class's code, run by a placement, deleted the
    // object: nothing of it may be touched then.
    BOOL _RepositionItems();
    // Shows the modal window in front, in the foreground.
    void _BringToFront(HWND window);

    // Sends the host a VxItemNotify; answers what the window class said.
    LRESULT _SendItemNotify(UINT code, UINT itemId, const char* tag);

private:
    BOOL _ProcessHostTable(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void _ShadowPreStep(UINT message, WPARAM wParam, LPARAM lParam);
    void _OnNcDestroy(HWND window);

    // geometry (vx_dialog_host_table.cpp)
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanging(WINDOWPOS* position);
    void OnEnterSizeMove();
    void OnExitSizeMove();
    void OnShowWindow(BOOL show);
    void OnNcHitTest(LPARAM lParam);
    BOOL OnInvalidateNotify(const NMHDR* header);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    BOOL _SetUpGlass();
    void OnCompositionChanged();
    void _CentreOnOwner();

    // painting (vx_dialog_host_paint.cpp)
    void _PaintToMemory(HDC dc, BOOL print);
    void _DropUpdateRegion();

    // mouse and kit messages (vx_dialog_host_mouse.cpp)
    // Static: it reads nothing of the host, so it answers (null) also after
    // a handler deleted the host and its elements with it.
    static CVxWindow* _ElementOf(DWORD handle);
    DWORD _ElementAt(int x, int y);
    DWORD _HeaderElementAt(int x, int y);
    void _RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    // The element of the handle, when it is enabled, loses its hover and
    // hears it, and the window class hears it.
    void _LoseHover(DWORD handle);
    void OnMouseMove(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(WPARAM wParam, LPARAM lParam);
    void OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    void OnRButtonDown(WPARAM wParam, LPARAM lParam);
    void OnRButtonUp(WPARAM wParam, LPARAM lParam);
    void OnCaptureLost();
    // The pressed elements hear WM_CANCELMODE: a press of theirs (a list's
    // row, a dragged thumb) ends with no release.
    static void _CancelPresses(DWORD pushed, DWORD right);
    BOOL OnSetCursor();
    void _UpdateToolTipText(LPCWSTR text);
    void _CreateToolTip();
    // The tooltip, made on first use (the mouse over the window, or an
    // element's tip); null for a window that has none.
    HWND _EnsureToolTip();
    LRESULT OnTrackPoint(WPARAM wParam);
    LRESULT OnTrackEnd(UINT message, WPARAM wParam, LPARAM lParam);

    CVxDialog m_header;
    CVxDialog m_body;
    CVxDialog m_footer;
    CVxBitmap m_memory;
    DWORD m_hoverElement;
    DWORD m_pushedElement;
    DWORD m_rightElement;
    DWORD m_trackTarget;
    BOOL m_trackingArmed;
    BOOL m_captured;
    BOOL m_movable;
    CString m_title;
    int m_width;
    int m_height;
    int m_minWidth;
    int m_minHeight;
    DWORD m_style;
    DWORD m_exStyle;
    BOOL m_headerLoaded;
    BOOL m_bodyLoaded;
    BOOL m_footerLoaded;
    BOOL m_headerFills;
    BOOL m_resizable;
    BOOL m_holdSize;
    BOOL m_layoutLoaded;
    BOOL m_dirty;
    BOOL m_fullRepaint;
    HWND m_tooltip;
    // The window may have a tooltip; it is made when first needed.
    BOOL m_tooltipWanted;
    HRGN m_updateRegion;
    CStringA m_frameSkin;
    BOOL m_plainDrag;
    int m_savedDragSetting;
    BOOL m_drawBorder;
    BOOL m_endFlag;
    UINT m_endCode;
    DWORD m_creationError;
    UINT m_layoutId;
    CShadowWnd m_shadow;
    BOOL m_shadowOn;
    BOOL m_firstShowPending;
    BOOL m_firstPaintPending;
    BOOL m_glassOption;
    BOOL m_glassActive;
    int m_borderHitCode;
    BYTE m_layeredAlpha;
    CVxControlCreator m_ownCreator;
    IVxControlCreator* m_creator;
    BOOL m_bMsgHandled;
};
