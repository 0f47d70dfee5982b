// The dialog host as every window class of the program uses it:
//
//   class VLSomeDlg : public CVxDialogViewImplEx<VLSomeDlg, CVxDialog, ATL::CWindow,
//                                                ATL::CWinTraits<0x52010000, 0x10000>> {
//       BEGIN_MSG_MAP_EX(VLSomeDlg)
//           NOTIFY_ID_HANDLER_EX(VX_HOST_NOTIFY_ID, OnHostEvent)   // the host's own events
//           ...
//           CHAIN_MSG_MAP(CVxDialogViewImplEx<VLSomeDlg, CVxDialog, ATL::CWindow,
//                                             ATL::CWinTraits<0x52010000, 0x10000>>)
//       END_MSG_MAP()
//   };
//
// The window class's own map runs first and chains to the host's table
// (vx_dialog_host.h); what neither takes goes to the default window
// procedure. The item operations by command id come from CVxViewImpl.
#pragma once

#include <windows.h>

#include "message_map.h"
#include "vx_dialog_host.h"
#include "vx_host_post_guard.h"
#include "window_impl.h"

// Operations on a host's elements by command id; each answers FALSE (or an
// empty text) when no element has the id.
template <class T>
class CVxViewImpl {
public:
    // Redraws the old and the new extent of the element. A text set to what
    // the element already shows changes nothing and redraws nothing: a
    // stream of progress sets the same texts many times a second.
    BOOL SetItemText(UINT id, LPCWSTR text) {
        T* host = static_cast<T*>(this);
        CVxWindow* element = host->FindChildByCmdID(id);
        if (!element) return FALSE;
        if (element->GetInnerText() == text) return TRUE;
        host->_InvalidateControl(element, TRUE);
        element->SetInnerText(text);
        host->_InvalidateControl(element, TRUE);
        return TRUE;
    }
    CString GetItemText(UINT id) {
        CVxWindow* element = static_cast<T*>(this)->FindChildByCmdID(id);
        return element ? element->GetInnerText() : CString();
    }
    // The element's area is redrawn also when it is now hidden, so that
    // what lies beneath shows.
    BOOL SetItemVisible(UINT id, BOOL visible) {
        T* host = static_cast<T*>(this);
        CVxWindow* element = host->FindChildByCmdID(id);
        if (!element) return FALSE;
        element->SendElementMessage(WM_SHOWWINDOW, visible, 0);
        host->_InvalidateControl(element, FALSE);
        return TRUE;
    }
    // Disabling also takes the hover state away.
    BOOL EnableItem(UINT id, BOOL enable) {
        T* host = static_cast<T*>(this);
        CVxWindow* element = host->FindChildByCmdID(id);
        if (!element) return FALSE;
        if (enable)
            element->ModifyState(0, VX_STATE_DISABLED);
        else
            element->ModifyState(VX_STATE_DISABLED, VX_STATE_HOVER);
        host->_InvalidateControl(element, TRUE);
        return TRUE;
    }
    // Not loading: a new "pos" places the element again.
    BOOL SetItemAttribute(UINT id, const char* name, const char* value) {
        T* host = static_cast<T*>(this);
        CVxWindow* element = host->FindChildByCmdID(id);
        if (!element) return FALSE;
        host->_InvalidateControl(element, TRUE);
        element->SetAttribute(name, value, FALSE);
        host->_InvalidateControl(element, TRUE);
        return TRUE;
    }
    // The hook is not owned and must outlive the element.
    BOOL SetItemPaintHook(UINT id, IVxWindowPaintHook* hook) {
        CVxWindow* element = static_cast<T*>(this)->FindChildByCmdID(id);
        if (!element) return FALSE;
        element->SetPaintHook(hook);
        return TRUE;
    }

protected:
    ~CVxViewImpl() {}
};

// Belongs to the host's design; it has no members.
template <class T>
class CVxViewImplForList {
protected:
    ~CVxViewImplForList() {}
};

template <class T, class TContainer = CVxDialog, class TBase = ATL::CWindow,
          class TWinTraits = ATL::CWinTraits<0x52010000, 0x10000>>
class CVxDialogViewImplEx : public ATL::CWindowImpl<T, TBase, TWinTraits>,
                            public CVxDialogHost,
                            public CVxViewImpl<T>,
                            public CVxViewImplForList<T> {
public:
    typedef ATL::CWindowImpl<T, TBase, TWinTraits> WindowImpl;

    explicit CVxDialogViewImplEx(UINT layoutId) : CVxDialogHost(layoutId) {}
    // A window still alive is let go first, so that none of its messages
    // reaches the object while it is taken apart; then the elements go,
    // while what they point to still exists.
    ~CVxDialogViewImplEx() override {
        VxUnguardHostWindow(this->m_hWnd);
        this->_DetachAndDestroyWindow();
        DestroyLayout();
    }

    using CVxDialogHost::Create;

    // The host's table; the window class's own map chains here.
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID = 0) override {
        if (dwMsgMapID != 0) return FALSE;
        return ProcessHostMessage(hWnd, uMsg, wParam, lParam, lResult);
    }

    WNDPROC GetWindowProc() override { return HostWindowProc; }

    // Turns away, before any map sees them, the messages a host takes only
    // from its own thread.
    static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (CVxDialogHost::IsRefusedSender(window, message, wParam, lParam)) return 0;
        return WindowImpl::WindowProc(window, message, wParam, lParam);
    }

protected:
    HWND HostWindow() const override { return this->m_hWnd; }
    ATL::detail::MessageFrame** _LifeFrames() override { return ATL::detail::FramesOf(this); }
    HWND CreateHostWindow(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, UINT id) override {
        return WindowImpl::Create(parent, NULL, title, style, exStyle, id);
    }
};
