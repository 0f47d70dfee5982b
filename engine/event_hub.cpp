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
// The queue

// One event waiting for delivery. data is the hub's own copy when the
// raiser gave both a pointer and a size; otherwise the raiser's pointer
// value unchanged (null, or a small number such as an error code).
struct EngineEventHub::QueuedEvent {
    int eventId;
    const void* data;
    int size;
    QueuedEvent* next;
};

// ---------------------------------------------------------------------------
// The hidden window that brings the events onto the interface thread: a
// kit host made from layout 101, never shown and without elements. Its
// message carries nothing; each one delivers the oldest queued event.

class EngineEventWnd
    : public CVxDialogViewImplEx<EngineEventWnd, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<EngineEventWnd, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> Host;

    static const UINT kLayoutId = 101;

    explicit EngineEventWnd(EngineEventHub* hub) : Host(kLayoutId), m_hub(hub) {}

    BEGIN_MSG_MAP_EX(EngineEventWnd)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_VL_ENGINE_EVENT, OnEngineEventMessage)
        MESSAGE_HANDLER_EX(WM_NCDESTROY, OnNcDestroy)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

private:
    // Nothing to set up: the window has no elements and is never shown.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) { return TRUE; }
    LRESULT OnEngineEventMessage(UINT, WPARAM, LPARAM) {
        if (m_hub) m_hub->_DeliverNext();
        return 0;
    }
    // The host's own end follows.
    LRESULT OnNcDestroy(UINT, WPARAM, LPARAM) {
        if (m_hub) m_hub->_OnWindowEnd();
        SetMsgHandled(FALSE);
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

EngineEventHub::EngineEventHub(HWND parent)
    : m_window(nullptr), m_deliveries(0), m_first(nullptr), m_last(nullptr), m_target(nullptr) {
    EngineEventWnd* window = new (std::nothrow) EngineEventWnd(this);
    if (!window) return;
    if (!window->Create(parent)) {
        g_log.PrintA("<failed> create engine event window failed, GetLastError = %d", GetLastError());
        delete window;
        return;
    }
    m_window = window;
    m_target = window->m_hWnd;
}

EngineEventHub::~EngineEventHub() {
    // The window's end frees what is queued; a window that went with its
    // thread leaves that to the hub.
    delete m_window;
    _FreeQueue();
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
    {
        CSyncLockGuard guard(&m_queueLock);
        if (!m_target) return;
    }
    if (size < 0) {
        g_log.PrintA("<failed> engine event %d dropped: size %d", eventId, size);
        return;
    }

    QueuedEvent* event = new QueuedEvent;
    event->eventId = eventId;
    event->data = data;
    event->size = size;
    event->next = nullptr;
    if (data && size) {
        BYTE* copy = new BYTE[size];
        memcpy(copy, data, size);
        event->data = copy;
    }
    // Queued and announced under one lock, so that a message that could not
    // be posted takes back its own event, the last one.
    CSyncLockGuard guard(&m_queueLock);
    if (!m_target) {
        _FreeEvent(event);
        return;
    }
    QueuedEvent* const previous = m_last;
    if (previous)
        previous->next = event;
    else
        m_first = event;
    m_last = event;
    if (!PostMessageW(m_target, WM_VL_ENGINE_EVENT, 0, 0)) {
        g_log.PrintA("<failed> post engine event %d failed, GetLastError = %d", eventId, GetLastError());
        m_last = previous;
        if (previous)
            previous->next = nullptr;
        else
            m_first = nullptr;
        _FreeEvent(event);
    }
}

void EngineEventHub::_DeliverNext() {
    QueuedEvent* event = nullptr;
    {
        CSyncLockGuard guard(&m_queueLock);
        event = m_first;
        if (!event) return;
        m_first = event->next;
        if (!m_first) m_last = nullptr;
    }
    std::map<int, std::list<EngineEventListener*> >::iterator found = m_listeners.find(event->eventId);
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
            if (*it) (*it)->OnEngineEvent(event->eventId, event->data);
        if (--m_deliveries == 0) _DropRemovedListeners();
    }
    _FreeEvent(event);
}

void EngineEventHub::_OnWindowEnd() {
    {
        CSyncLockGuard guard(&m_queueLock);
        m_target = nullptr;
    }
    _FreeQueue();
}

void EngineEventHub::_FreeQueue() {
    QueuedEvent* event = nullptr;
    {
        CSyncLockGuard guard(&m_queueLock);
        event = m_first;
        m_first = m_last = nullptr;
    }
    while (event) {
        QueuedEvent* const next = event->next;
        _FreeEvent(event);
        event = next;
    }
}

void EngineEventHub::_FreeEvent(QueuedEvent* event) {
    if (!event) return;
    if (event->data && event->size) delete[] static_cast<const BYTE*>(event->data);
    delete event;
}

}  // namespace velmarch
