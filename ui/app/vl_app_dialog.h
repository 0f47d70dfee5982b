// What every dialog of the program shares.
//
//   class VLSomePage : public VLAppDialog<VLSomePage>, public VLPageSingleton<VLSomePage> {
//   public:
//       enum { kLayoutId = 3002 };
//       VLSomePage() : VLAppDialog<VLSomePage>(kLayoutId) {}
//       BEGIN_MSG_MAP_EX(VLSomePage)
//           VL_HOST_NOTIFY_HANDLER(OnNotify)        // host events only (idFrom -1)
//           MSG_WM_INITDIALOG_EX(OnInitDialog)      // or MESSAGE_HANDLER_EX(WM_INITDIALOG, ...)
//           VL_CHAIN_APP_DIALOG(VLSomePage)
//       END_MSG_MAP()
//       LRESULT OnNotify(LPNMHDR header) {
//           const VxItemNotify* item = VLItemNotify(header);
//           if (item->header.code == NM_VX_CLICK && item->itemId == 42) { ...; return 0; }
//           SetMsgHandled(FALSE);                   // decline: the host's map sees it
//           return 0;
//       }
//   };
//
// - The host template is over the dialog itself; the layout id is given
//   in the constructor.
// - The map (BEGIN_MSG_MAP_EX) saves its handled flag on entry and
//   restores it on return; each entry sets the flag before its handler, a
//   handler that declines clears it with SetMsgHandled(FALSE), and the
//   message goes on to the next entry and finally the host's map.
// - Pages and steps are process-wide singletons (VLPageSingleton): the
//   first GetInstance makes the object and its window (the control id is
//   the layout id, which is also the id of the realwnd element that hosts
//   it); DestroyInstance destroys the window and the object.
// - Every window is listed in VLHostRegistry while it lives, so the test
//   agent can find it.
#pragma once

#include <windows.h>

#include "vl_host_registry.h"
#include "vxwin/vx_dialog_view.h"
#include "vxwin/vx_notify.h"

typedef ATL::CWinTraits<0x52010000, 0x10000> VLDialogTraits;

// The frame line with cut corners, for a class's DrawBorder. No window of
// the program draws it (pages are children; the main window and the message
// box switch borders off), but a class that turns borders on gets this one.
void VLDrawDialogBorder(HWND window, HDC dc);

// The drop shadow of a top-level dialog into the shadow window's DC: the
// "shadow" skin as a nine-grid over the whole rectangle, with the part the
// window itself covers left fully transparent. The shadow window is owned
// by the dialog, so it may well lie above it; a shadow painted under the
// window's own area would then darken the whole window.
void VLPaintDialogShadow(HDC dc, const RECT& rect, int shadowSize);

template <class T>
class VLAppDialog : public CVxDialogViewImplEx<T, CVxDialog, ATL::CWindow, VLDialogTraits> {
public:
    typedef CVxDialogViewImplEx<T, CVxDialog, ATL::CWindow, VLDialogTraits> Host;

    explicit VLAppDialog(UINT layoutId) : Host(layoutId), m_appLayoutId(layoutId) {}

    UINT GetLayoutId() const { return m_appLayoutId; }

    WNDPROC GetWindowProc() override { return AppWindowProc; }

    void DrawBorder(HDC dc) override { VLDrawDialogBorder(this->m_hWnd, dc); }

    // The window's own procedure: the host's, plus the registry.
    static LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCDESTROY) VLHostRegistry::Remove(window);
        const LRESULT result = Host::HostWindowProc(window, message, wParam, lParam);
        if (message == WM_NCCREATE) {
            typedef typename Host::WindowImpl::Self Bound;
            void* object = ATL::detail::BoundObject(window);
            if (object) {
                VLAppDialog* self = static_cast<T*>(static_cast<Bound*>(object));
                VLHostRegistry::Add(window, self, self->m_appLayoutId);
            }
        }
        return result;
    }

private:
    UINT m_appLayoutId;
};

template <class T>
class VLPageSingleton {
public:
    // The page, made with its window on first use (the parent counts only
    // then); null when its window cannot be made, with the system's reason
    // in the last error.
    static T* GetInstance(HWND parent = NULL) {
        if (s_instance) return s_instance;
        T* page = new T();
        // Known before the window exists: code run by the window's own
        // initialisation may ask for the page again.
        s_instance = page;
        if (!page->Create(parent, T::kLayoutId)) {
            const DWORD error = ::GetLastError();
            s_instance = NULL;
            delete page;
            ::SetLastError(error);
            return NULL;
        }
        return page;
    }
    // The page if it exists; never makes one.
    static T* PeekInstance() { return s_instance; }
    static void DestroyInstance() {
        T* page = s_instance;
        s_instance = NULL;
        if (!page) return;
        if (page->m_hWnd && ::IsWindow(page->m_hWnd)) page->DestroyWindow();
        delete page;
    }

protected:
    ~VLPageSingleton() {}

private:
    static T* s_instance;
};

template <class T>
T* VLPageSingleton<T>::s_instance = NULL;

// The host's item events (clicks, mouse moves and leaves, ...), and only
// those: a WM_NOTIFY whose idFrom is -1. LRESULT func(LPNMHDR).
#define VL_HOST_NOTIFY_HANDLER(func) NOTIFY_ID_HANDLER_EX(VX_HOST_NOTIFY_ID, func)

// The end of every dialog's map: the host's table.
#define VL_CHAIN_APP_DIALOG(theClass) CHAIN_MSG_MAP(VLAppDialog<theClass>)

inline const VxItemNotify* VLItemNotify(LPNMHDR header) { return reinterpret_cast<const VxItemNotify*>(header); }
