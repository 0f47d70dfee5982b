// Window implementations in the ATL vocabulary: a C++ object that owns the
// window procedure of its window and answers its messages through a message
// map (message_map.h).
//
// The window is bound to its object while it is being created, without
// machine-code thunks: Create leaves the object in a per-thread slot, the
// first message the new window receives (WM_GETMINMAXINFO or WM_NCCREATE,
// before CreateWindowExW returns) takes it from there and records it in a
// window property; every later message finds the object through that
// property. At WM_NCDESTROY the property is removed and m_hWnd cleared;
// OnFinalMessage follows once the outermost message of the window has
// returned, so an object that deletes itself there is never deleted in the
// middle of a nested message.
#pragma once

#include <windows.h>

#include "object_life.h"
#include "window.h"

namespace ATL {

// Window styles supplied at compile time; a style given to Create wins.
template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
public:
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? t_dwStyle : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? t_dwExStyle : exStyle; }
};

typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>
    CFrameWinTraits;

// What a message map is: one operation answering whether it took a message.
class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId = 0) = 0;

protected:
    ~CMessageMap() {}
};

// A window class registered on first use, one per implementation class.
struct CWndClassInfo {
    WNDCLASSEXW m_wc;
    ATOM m_atom;
    wchar_t m_name[64];

    // Registers the class with this window procedure; the class name is
    // generated from the record's address unless one was given.
    ATOM Register(WNDPROC procedure);
};

namespace detail {

// The per-thread slot through which Create hands its object to the first
// message of the new window. The kind (the window procedure's address) keeps
// a window of another implementation from taking an object that is not its.
void SetObjectBeingCreated(void* object, const void* kind);
void* TakeObjectBeingCreated(const void* kind);
// The window property that holds a window's object.
void BindObject(HWND window, void* object);
void* BoundObject(HWND window);
void UnbindObject(HWND window);

// Reflection of a child's notification back to it (message + OCM__BASE).
HWND ReflectionTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

}  // namespace detail

// A handler may delete its own object (a host dropping the element whose
// window is handling a message): every message still being handled then
// learns through its watch (object_life.h) that the object is gone and
// touches it no more.
template <class TBase = CWindow>
class CWindowImplRoot : public TBase, public CMessageMap, public CObjectLife {
public:
    enum { WINSTATE_DESTROYED = 0x00000001 };

    CWindowImplRoot() : m_pCurrentMsg(NULL), m_dwState(0) {}
    CWindowImplRoot(const CWindowImplRoot&) = delete;
    CWindowImplRoot& operator=(const CWindowImplRoot&) = delete;

    // The message being handled, NULL outside the window procedure.
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

    // Sends a child window's notification back to the child as message +
    // OCM__BASE. Not handled when the message names no child, or when a
    // WM_CTLCOLOR* message comes back with no brush (0): the default window
    // procedure then gives the system's.
    LRESULT ReflectNotifications(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        return detail::ReflectNotification(this->m_hWnd, message, wParam, lParam, handled);
    }

    // For a child window that receives reflected notifications and does not
    // take them: the default window procedure answers them.
    static BOOL DefaultReflectionHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
        if (message < OCM__BASE || message > OCM__BASE + WM_PARENTNOTIFY) return FALSE;
        result = ::DefWindowProcW(window, message - OCM__BASE, wParam, lParam);
        return TRUE;
    }

    const MSG* m_pCurrentMsg;
    DWORD m_dwState;
};

template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public CWindowImplRoot<TBase> {
public:
    typedef CWindowImplBaseT<TBase, TWinTraits> Self;

    CWindowImplBaseT() {}
    // An object deleted with its window alive first lets the window go: its
    // messages must not reach a half-destroyed object.
    virtual ~CWindowImplBaseT() { _DetachAndDestroyWindow(); }

    static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
    static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

    virtual WNDPROC GetWindowProc() { return WindowProc; }
    // Called once the window is gone (m_hWnd is already NULL).
    virtual void OnFinalMessage(HWND /*window*/) {}

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(this->m_hWnd, message, wParam, lParam);
    }
    // The default window procedure for the message being handled.
    LRESULT DefWindowProc() {
        const MSG* current = this->m_pCurrentMsg;
        return current ? DefWindowProc(current->message, current->wParam, current->lParam) : 0;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    HWND CreateWithClass(ATOM windowClass, HWND parent, LPCRECT rect, LPCWSTR title, DWORD style, DWORD exStyle,
                         UINT id, LPVOID createParam);
    // Takes the object off a window that still exists and destroys the
    // window; its last messages go to the default window procedure.
    void _DetachAndDestroyWindow();
};

template <class TBase, class TWinTraits>
LRESULT CALLBACK CWindowImplBaseT<TBase, TWinTraits>::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                                 LPARAM lParam) {
    Self* self = static_cast<Self*>(detail::BoundObject(window));
    if (!self) {
        self = static_cast<Self*>(detail::TakeObjectBeingCreated(reinterpret_cast<const void*>(&Self::WindowProc)));
        if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
        self->m_hWnd = window;
        detail::BindObject(window, self);
    }

    MSG current = {window, message, wParam, lParam, 0, {0, 0}};
    const MSG* outer = self->m_pCurrentMsg;
    self->m_pCurrentMsg = &current;
    LRESULT result = 0;
    BOOL handled = FALSE;
    {
        detail::ObjectWatch watch(detail::FramesOf(self));
        handled = self->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
        // The handler deleted the object (and with it the window): nothing of
        // it may be touched any more.
        if (watch.Gone()) return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
    }
    self->m_pCurrentMsg = outer;
    if (!handled) result = ::DefWindowProcW(window, message, wParam, lParam);

    if (message == WM_NCDESTROY) {
        detail::UnbindObject(window);
        if (self->m_hWnd == window) self->m_hWnd = NULL;
        self->m_dwState |= Self::WINSTATE_DESTROYED;
    }
    if ((self->m_dwState & Self::WINSTATE_DESTROYED) && outer == NULL) {
        self->m_dwState &= ~static_cast<DWORD>(Self::WINSTATE_DESTROYED);
        self->OnFinalMessage(window);
    }
    return result;
}

template <class TBase, class TWinTraits>
HWND CWindowImplBaseT<TBase, TWinTraits>::CreateWithClass(ATOM windowClass, HWND parent, LPCRECT rect,
                                                          LPCWSTR title, DWORD style, DWORD exStyle, UINT id,
                                                          LPVOID createParam) {
    if (!windowClass || this->m_hWnd) return NULL;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (rect) {
        x = rect->left;
        y = rect->top;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    // A child window's control id travels in the menu argument.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : NULL;
    detail::SetObjectBeingCreated(this, reinterpret_cast<const void*>(&Self::WindowProc));
    HWND window = ::CreateWindowExW(exStyle, MAKEINTATOM(windowClass), title, style, x, y, width, height, parent,
                                    menu, ::GetModuleHandleW(NULL), createParam);
    // The system's reason for a failure is the caller's to read, and the
    // slot's clean-up (TlsGetValue) clears the last error.
    const DWORD error = ::GetLastError();
    // A window that failed before its first message never took the object.
    detail::SetObjectBeingCreated(NULL, NULL);
    if (!window) {
        this->m_hWnd = NULL;
        ::SetLastError(error);
    }
    return window;
}

template <class TBase, class TWinTraits>
void CWindowImplBaseT<TBase, TWinTraits>::_DetachAndDestroyWindow() {
    HWND window = this->m_hWnd;
    if (!window) return;
    this->m_hWnd = NULL;
    if (!::IsWindow(window) || detail::BoundObject(window) != this) return;
    detail::UnbindObject(window);
    ::DestroyWindow(window);
}

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    // The class every window of T is made from: double clicks arrive, arrow
    // cursor, window-colour background. T may declare its own with
    // DECLARE_WND_CLASS_EX.
    static CWndClassInfo& GetWndClassInfo() {
        static CWndClassInfo info = {
            {sizeof(WNDCLASSEXW), CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, NULL, 0, 0, NULL, NULL, NULL,
             reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), NULL, NULL, NULL},
            0,
            {0}};
        return info;
    }

    HWND Create(HWND parent, LPCRECT rect = NULL, LPCWSTR title = NULL, DWORD style = 0, DWORD exStyle = 0,
                UINT id = 0, LPVOID createParam = NULL) {
        const ATOM windowClass = T::GetWndClassInfo().Register(this->GetWindowProc());
        style = T::GetWndStyle(style);
        exStyle = T::GetWndExStyle(exStyle);
        return this->CreateWithClass(windowClass, parent, rect, title, style, exStyle, id, createParam);
    }
};

}  // namespace ATL

// A window class of T's own: name (NULL: generated), class style, background
// colour index.
#define DECLARE_WND_CLASS_EX(className, classStyle, background)                                              \
    static ATL::CWndClassInfo& GetWndClassInfo() {                                                          \
        static ATL::CWndClassInfo info = {{sizeof(WNDCLASSEXW), (classStyle), NULL, 0, 0, NULL, NULL, NULL, \
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>((background) + 1)), \
                                           NULL, (className), NULL},                                        \
                                          0,                                                                \
                                          {0}};                                                             \
        return info;                                                                                        \
    }

using ATL::CControlWinTraits;
using ATL::CFrameWinTraits;
using ATL::CMessageMap;
using ATL::CWinTraits;
using ATL::CWindowImpl;
using ATL::CWindowImplBaseT;
using ATL::CWndClassInfo;
