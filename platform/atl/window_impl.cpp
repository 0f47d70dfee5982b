/*
 * Registers window classes on first use, ties each window to its C++ object and sends
 * notifications back to the child they concern. An object waits in a thread-local slot while its
 * window is being created; once taken from there it is kept in a window property until it is
 * unbound. Reflection finds the child in the message's parameters and sends it the same message
 * under a raised number.
 */
#include "window_impl.h"

#include <stdio.h>

namespace ATL {

namespace {

// A plain Win32 thread-local slot: it works the same in both thread models
// the program is built with, and on Windows XP.
DWORD CreationSlot() {
    // The index is allocated once for the process; each thread has its own value behind it.
    static const DWORD slot = ::TlsAlloc();
    return slot;
}

struct ObjectBeingCreated {
    void* object;
    const void* kind;
};

const wchar_t kObjectProperty[] = L"Brenvox.WindowObject";

}  // namespace

ATOM CWndClassInfo::Register(WNDPROC procedure) {
    // Later calls return the stored atom and ignore the procedure passed, so the first one stays
    // in force.
    if (m_atom) return m_atom;
    HINSTANCE module = ::GetModuleHandleW(NULL);
    if (!m_wc.lpszClassName) {
        // The address keeps generated names distinct among live records. One place is held back
        // because _snwprintf writes no terminator when the text fills its limit.
        _snwprintf(m_name, sizeof(m_name) / sizeof(m_name[0]) - 1, L"Brenvox:%p", static_cast<void*>(this));
        m_name[sizeof(m_name) / sizeof(m_name[0]) - 1] = L'\0';
        m_wc.lpszClassName = m_name;
    }
    m_wc.cbSize = sizeof(m_wc);
    m_wc.lpfnWndProc = procedure;
    m_wc.hInstance = module;
    if (!m_wc.hCursor) m_wc.hCursor = ::LoadCursorW(NULL, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    m_atom = ::RegisterClassExW(&m_wc);
    if (!m_atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        // Registered under this name by someone else: use it as it is.
        WNDCLASSEXW existing = {};
        existing.cbSize = sizeof(existing);
        m_atom = static_cast<ATOM>(::GetClassInfoExW(module, m_wc.lpszClassName, &existing));
    }
    return m_atom;
}

namespace detail {

void SetObjectBeingCreated(void* object, const void* kind) {
    const DWORD slot = CreationSlot();
    if (slot == TLS_OUT_OF_INDEXES) return;
    ObjectBeingCreated* pending = static_cast<ObjectBeingCreated*>(::TlsGetValue(slot));
    if (!object) {
        // Also runs when a window made during another's creation has already cleared the slot:
        // pending is then NULL, and deleting it does nothing.
        delete pending;
        ::TlsSetValue(slot, NULL);
        return;
    }
    if (!pending) {
        pending = new ObjectBeingCreated;
        ::TlsSetValue(slot, pending);
    }
    pending->object = object;
    pending->kind = kind;
}

void* TakeObjectBeingCreated(const void* kind) {
    const DWORD slot = CreationSlot();
    if (slot == TLS_OUT_OF_INDEXES) return NULL;
    ObjectBeingCreated* pending = static_cast<ObjectBeingCreated*>(::TlsGetValue(slot));
    // On a mismatch of kind the object stays in the slot, still there for the window it is meant
    // for.
    if (!pending || !pending->object || pending->kind != kind) return NULL;
    void* object = pending->object;
    // Emptied so that only one window can take the object; the record itself is freed by
    // SetObjectBeingCreated with a null object.
    pending->object = NULL;
    return object;
}

void BindObject(HWND window, void* object) { ::SetPropW(window, kObjectProperty, object); }

// NULL for a window with no object bound, which is WindowProc's cue to look in the creation slot.
void* BoundObject(HWND window) { return ::GetPropW(window, kObjectProperty); }

void UnbindObject(HWND window) { ::RemovePropW(window, kObjectProperty); }

HWND ReflectionTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Menus and accelerators carry no window.
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : NULL;
    case WM_PARENTNOTIFY:
        switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
            return reinterpret_cast<HWND>(lParam);
        default:
            // A mouse button went down over a child: the child's id is in
            // the high word.
            return ::GetDlgItem(parent, HIWORD(wParam));
        }
    case WM_DRAWITEM:
        return wParam && lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : NULL;
    case WM_MEASUREITEM:
        // MEASUREITEMSTRUCT carries no window handle, so the child is looked up by its id; a zero
        // wParam means a menu sent the message.
        return wParam && lParam ? ::GetDlgItem(parent, reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID)
                                : NULL;
    case WM_COMPAREITEM:
        return wParam && lParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : NULL;
    case WM_DELETEITEM:
        return wParam && lParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : NULL;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    default:
        return NULL;
    }
}

LRESULT ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // Only a real child of this window hears its notification again.
    HWND child = ReflectionTarget(parent, message, wParam, lParam);
    if (!child || child == parent || !::IsChild(parent, child)) {
        handled = FALSE;
        return 1;
    }
    handled = TRUE;
    const LRESULT result = ::SendMessageW(child, OCM__BASE + message, wParam, lParam);
    // The seven WM_CTLCOLOR messages have consecutive numbers, 0x0132 to 0x0138, so a range test
    // covers them.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC && result == 0) handled = FALSE;
    return result;
}

}  // namespace detail

}  // namespace ATL
