// The base of every layout element. Elements are not Windows windows: they
// live inside one host window, which hands them messages through
// ProcessMessage, and reach each other through the element registry by
// handle (an element keeps its parent's handle, never a pointer).
#pragma once

#include <windows.h>

#include "cstring.h"
#include "vx_object.h"
#include "vx_paint_hook.h"
#include "vx_text_draw_state.h"
#include "vx_wnd_pos.h"

class VxStyle;

enum VxWindowState {
    VX_STATE_HOVER = 0x01,
    VX_STATE_PUSHED = 0x02,
    VX_STATE_CHECKED = 0x04,
    VX_STATE_HIDDEN = 0x08,
    VX_STATE_DISABLED = 0x10,
};

// At most one width and one height bit are set.
enum VxSizeMode {
    VX_WIDTH_FIXED = 0x001,
    VX_WIDTH_AUTO = 0x002,
    VX_WIDTH_FULL = 0x004,
    VX_HEIGHT_FIXED = 0x010,
    VX_HEIGHT_AUTO = 0x020,
    VX_HEIGHT_FULL = 0x040,
    VX_FLOW_CHILD = 0x100,
    VX_FLOAT_CHILD = 0x200,
    VX_WIDTH_MODES = 0x007,
    VX_HEIGHT_MODES = 0x070,
};

enum VxAlign {
    VX_VALIGN_TOP = 0,
    VX_VALIGN_MIDDLE = 0x1000,
    VX_VALIGN_BOTTOM = 0x2000,
    VX_ALIGN_LEFT = 0,
    VX_ALIGN_CENTER = 0x4000,
    VX_ALIGN_RIGHT = 0x8000,
};

// The point a mouse message carries in lParam, with signed coordinates (a
// point left of or above the window is negative).
inline POINT VxPointFromLParam(LPARAM lParam) {
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return point;
}

// "notify" bits: report mouse moves and mouse leaving to the host.
enum VxNotifyBits {
    VX_NOTIFY_MOUSE_MOVE = 1,
    VX_NOTIFY_MOUSE_LEAVE = 2,
};

class CVxWindow : public CVxObject {
public:
    CVxWindow();
    ~CVxWindow() override;
    CVxWindow(const CVxWindow&) = delete;
    CVxWindow& operator=(const CVxWindow&) = delete;

    BOOL Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override;

    virtual LPCWSTR GetToolTipText();
    virtual int IsHeadAcceptLButtonDown();
    // A message relayed down the element tree; containers pass it on.
    virtual void OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnSetCursor();
    // state = (state | add) & ~remove; answers the state before.
    virtual DWORD ModifyState(DWORD add, DWORD remove);
    virtual void SetContainer(HWND host);
    // The element's handle when the point is inside it, else 0.
    virtual DWORD HitTest(int x, int y, BOOL flag);
    virtual BOOL NeedRedrawWhenStateChange();
    virtual BOOL IsContainer();
    virtual BOOL RedrawRegion(HDC dc, HRGN region);
    virtual void DrawBackground(HDC dc);
    virtual int Reserved1();
    virtual int Reserved2();
    // Always TRUE; whether a handler took the message is IsMessageHandled.
    virtual BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    DWORD GetHandle() const { return m_handle; }
    DWORD GetParentHandle() const { return m_parentHandle; }
    void SetParentHandle(DWORD parent) { m_parentHandle = parent; }
    CVxWindow* GetParent() const;
    HWND GetContainer() const { return m_host; }

    void GetRect(LPRECT rect) const;
    void SetRect(LPCRECT rect);
    int GetCmdID() const { return m_cmdId; }
    DWORD GetState() const { return m_state; }
    DWORD GetSizeMode() const { return m_sizeMode; }
    DWORD GetAlign() const { return m_verticalAlign | m_horizontalAlign; }
    void GetPosData(VxWndPos* pos) const;
    const CString& GetInnerText() const { return m_innerText; }
    int SetInnerText(LPCWSTR text);
    const CString& GetLinkUrl() const { return m_linkUrl; }
    const CString& GetTipText() const { return m_tipText; }
    BOOL IsTransparent() const { return m_transparent != 0; }
    const CStringA& GetStyleName() const { return m_styleName; }
    // The style named by "class"; never null.
    VxStyle* GetStyle() const;
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    HFONT GetFont() const { return m_font; }
    UINT GetTextFormat() const { return m_textFormat; }
    void SetTextFormat(UINT format) { m_textFormat = format; }
    int GetTextAlphaSetting() const { return m_textAlpha; }
    DWORD GetNotifyBits() const { return m_notifyBits; }
    BOOL IsForceUpdateStyle() const { return m_forceUpdateStyle != 0; }
    BOOL IsAutoFixTextRect() const { return m_autoFixTextRect != 0; }
    int GetFixedWidth() const { return m_fixedWidth; }
    int GetFixedHeight() const { return m_fixedHeight; }

    IVxWindowPaintHook* GetPaintHook() const { return m_paintHook; }
    void SetPaintHook(IVxWindowPaintHook* hook) { m_paintHook = hook; }

    BOOL IsChecked() const { return (m_state & VX_STATE_CHECKED) != 0; }
    // With checkParents an element inside a hidden (disabled) ancestor is
    // hidden (disabled) too.
    BOOL IsVisible(BOOL checkParents) const;
    BOOL IsDisabled(BOOL checkParents) const;
    void SetVisible(BOOL visible);

    int ParsePos(const CStringA& value, BOOL loading);
    // Asks the parent container to place this element again.
    void RequestReposition();

    // The one way messages reach an element: the host and the containers
    // send them with no window handle. IsMessageHandled tells afterwards
    // whether a handler took the message.
    LRESULT SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsMessageHandled() const { return m_messageHandled; }
    void SetMessageHandled(BOOL handled) { m_messageHandled = handled; }

    // The text set-up shared by the text painter, the containers and several
    // controls; EndDraw gives the DC back what BeginDraw changed.
    void BeginDraw(HDC dc, VxTextDrawState* state);
    void EndDraw(HDC dc, VxTextDrawState* state);
    // The alpha of text drawn with GDI+ (never 255: an opaque setting gives 254).
    BYTE GetTextAlpha() const;

    // Redraw requests to the host (nothing for a hidden element or without a host).
    LRESULT NotifyInvalidate();
    LRESULT NotifyInvalidateRect(LPCRECT rect);

protected:
    // The handlers of the base's messages; a control's own ProcessMessage
    // calls them where it builds on the plain element.
    void OnPaint(HDC dc);
    void OnWindowPosChanged(const WINDOWPOS* position);
    // Measures the element into *size: with four "pos" items against the
    // extent in *size, else its text in its box (the given size with
    // useGivenSize) and font.
    void OnNcCalcSize(BOOL useGivenSize, SIZE* size);
    void OnShowWindow(BOOL show);
    void OnMouseMove(POINT point);
    void OnMouseLeave();

private:
    BOOL AncestorHasState(DWORD bit) const;
    void ReadSizeAttribute(const TiXmlElement& element, const char* attribute, bool width);
    HFONT MeasuringFont() const;
    void MeasureText(BOOL useGivenSize, SIZE* size);
    // The element mouse report (code 6) with event 3 (move) or 4 (leave).
    void ReportMouse(int mouseEvent);

    DWORD m_handle;
    DWORD m_parentHandle;
    HWND m_host;
    int m_cmdId;
    RECT m_rect;
    DWORD m_sizeMode;
    CString m_innerText;
    int m_fixedWidth;
    int m_fixedHeight;
    DWORD m_state;
    DWORD m_verticalAlign;
    DWORD m_horizontalAlign;
    CString m_linkUrl;
    int m_transparent;
    CString m_tipText;
    CStringA m_styleName;
    COLORREF m_backgroundColor;
    COLORREF m_textColor;
    HFONT m_font;
    UINT m_textFormat;
    int m_textAlpha;
    int m_headAccept;
    VxWndPos m_pos;
    IVxWindowPaintHook* m_paintHook;
    int m_forceUpdateStyle;
    int m_autoFixTextRect;
    BOOL m_messageHandled;
    DWORD m_notifyBits;
};
