#include "event_hub.h"

#include <string.h>

#include <new>

#include "system/async_log.h"
#include "vxwin/vx_dialog_view.h"

namespace velmarch {

// ---------------------------------------------------------------------------
// Engine side

void VLEventDispatcher::AddListener(VLEventListener* listener) {
    if (!listener) return;
    CSyncLockGuard guard(&m_lock);
    m_listeners.insert(listener);
}

void VLEventDispatcher::RemoveListener(VLEventListener* listener) {
    CSyncLockGuard guard(&m_lock);
    m_listeners.erase(listener);
}

int VLEventDispatcher::NotifyEvent(int eventId, const void* data, int size) {
    // Listeners only post a message, so holding the lock across the calls
    // never waits on a window.
    CSyncLockGuard guard(&m_lock);
    for (std::set<VLEventListener*>::const_iterator it = m_listeners.begin(); it != m_listeners.end(); ++it)
        (*it)->OnEvent(eventId, data, size);
    return 1;
}

// ---------------------------------------------------------------------------
// The hidden window that brings posted events onto the interface thread: a
// kit host made from layout 101, never shown and without elements.

class EngineEventWnd
    : public CVxDialogViewImplEx<EngineEventWnd, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<EngineEventWnd, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> Host;

    static const UINT kLayoutId = 101;

    explicit EngineEventWnd(EngineEventHub* hub) : Host(kLayoutId), m_hub(hub) {}

    BEGIN_MSG_MAP_EX(EngineEventWnd)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_VL_ENGINE_EVENT, OnEngineEventMessage)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

private:
    // Nothing to set up: the window has no elements and is never shown.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) { return TRUE; }
    LRESULT OnEngineEventMessage(UINT, WPARAM wParam, LPARAM lParam) {
        if (m_hub) m_hub->_DispatchEvent(static_cast<int>(wParam), reinterpret_cast<EngineEventPayload*>(lParam));
        return 0;
    }

    EngineEventHub* m_hub;
};

// ---------------------------------------------------------------------------
// The hub

EngineEventHub* EngineEventHub::GetInstance() {
    static EngineEventHub* hub = new EngineEventHub();
    return hub;
}

EngineEventHub::EngineEventHub(HWND parent) : m_window(nullptr), m_deliveries(0) {
    EngineEventWnd* window = new (std::nothrow) EngineEventWnd(this);
    if (!window) return;
    if (!window->Create(parent)) {
        g_log.PrintA("<failed> create engine event window failed, GetLastError = %d", GetLastError());
        delete window;
        return;
    }
    m_window = window;
}

EngineEventHub::~EngineEventHub() {
    if (!m_window) return;
    // Posted events that nobody will deliver any more still own their copies.
    MSG message;
    while (m_window->m_hWnd &&
           PeekMessageW(&message, m_window->m_hWnd, WM_VL_ENGINE_EVENT, WM_VL_ENGINE_EVENT, PM_REMOVE))
        _FreePayload(reinterpret_cast<EngineEventPayload*>(message.lParam));
    delete m_window;
}

HWND EngineEventHub::EventWindow() const { return m_window ? m_window->m_hWnd : nullptr; }

void EngineEventHub::AddListener(int eventId, EngineEventListener* listener) {
    if (!listener) return;
    m_listeners[eventId].push_back(listener);
}

void EngineEventHub::RemoveListener(EngineEventListener* listener) {
    if (!listener) return;
    for (std::map<int, std::list<EngineEventListener*> >::iterator entry = m_listeners.begin();
         entry != m_listeners.end(); ++entry) {
        for (std::list<EngineEventListener*>::iterator it = entry->second.begin(); it != entry->second.end(); ++it)
            if (*it == listener) *it = nullptr;
    }
    if (m_deliveries == 0) _DropRemovedListeners();
}

void EngineEventHub::_DropRemovedListeners() {
    for (std::map<int, std::list<EngineEventListener*> >::iterator entry = m_listeners.begin();
         entry != m_listeners.end(); ++entry)
        entry->second.remove(nullptr);
}

void EngineEventHub::PostEvent(int eventId, const void* data, int size) {
    HWND target = EventWindow();
    if (!target) return;
    if (size < 0) {
        g_log.PrintA("<failed> engine event %d dropped: size %d", eventId, size);
        return;
    }

    EngineEventPayload* payload = new EngineEventPayload;
    payload->data = data;
    payload->size = size;
    if (data && size) {
        BYTE* copy = new BYTE[size];
        memcpy(copy, data, size);
        payload->data = copy;
    }
    if (!PostMessageW(target, WM_VL_ENGINE_EVENT, static_cast<WPARAM>(eventId), reinterpret_cast<LPARAM>(payload))) {
        g_log.PrintA("<failed> post engine event %d failed, GetLastError = %d", eventId, GetLastError());
        _FreePayload(payload);
    }
}

void EngineEventHub::_DispatchEvent(int eventId, EngineEventPayload* payload) {
    if (!payload) return;
    std::map<int, std::list<EngineEventListener*> >::iterator found = m_listeners.find(eventId);
    if (found != m_listeners.end()) {
        // A listener may register others while it is being called; those
        // hear from the next event on, so only the ones present now are called.
        // Entries stay in place while a delivery runs (removal only empties
        // them), so the walk's iterators stay valid even through deliveries
        // nested in a listener's modal loop.
        std::list<EngineEventListener*>& listeners = found->second;
        size_t count = listeners.size();
        ++m_deliveries;
        for (std::list<EngineEventListener*>::iterator it = listeners.begin(); count > 0; ++it, --count)
            if (*it) (*it)->OnEngineEvent(eventId, payload->data);
        if (--m_deliveries == 0) _DropRemovedListeners();
    }
    _FreePayload(payload);
}

void EngineEventHub::_FreePayload(EngineEventPayload* payload) {
    if (!payload) return;
    if (payload->data && payload->size) delete[] static_cast<const BYTE*>(payload->data);
    delete payload;
}

}  // namespace velmarch
