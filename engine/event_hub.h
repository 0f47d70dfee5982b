// How engine events travel.
//
// Inside the engine an event goes synchronously, on the raising thread, from
// a module (a VLEventDispatcher) to its listeners (the engine façade). The
// façade hands it to the EngineEventHub, which copies the payload into a
// queue of its own and posts its hidden window on the interface thread a
// message that carries nothing; for each such message the window takes the
// oldest queued event, every window that registered for the id is called,
// in registration order, and the copy is freed. So no window code runs on
// an engine thread, no engine thread waits for a window, and nothing a
// message brings is read: the hub's window is found by any program on the
// desktop, and a message the hub did not post finds either nothing queued
// (and does nothing) or an event that was due anyway.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <set>

#include "engine_events.h"
#include "system/sync_lock.h"

namespace velmarch {

// Engine-side listener; called on whichever thread raised the event.
class VLEventListener {
public:
    virtual ~VLEventListener() {}
    virtual int OnEvent(int eventId, const void* data, int size) = 0;
};

// Base of the engine modules that raise events. Listeners are kept in a set
// (one entry per listener) and are not owned.
class VLEventDispatcher {
public:
    VLEventDispatcher() {}
    virtual ~VLEventDispatcher() {}
    VLEventDispatcher(const VLEventDispatcher&) = delete;
    VLEventDispatcher& operator=(const VLEventDispatcher&) = delete;

    virtual void AddListener(VLEventListener* listener);
    // The façade leaves the modules that outlive it (the backup module) at
    // shutdown, while their workers may still be raising events; hence the
    // lock around the set.
    virtual void RemoveListener(VLEventListener* listener);
    // Calls every listener on the calling thread; returns 1.
    virtual int NotifyEvent(int eventId, const void* data, int size);

private:
    CSyncLock m_lock;
    std::set<VLEventListener*> m_listeners;
};

// Window-side listener; called on the interface thread only. The data
// pointer is valid only during the call: keep a copy to use it later.
class EngineEventListener {
public:
    virtual ~EngineEventListener() {}
    virtual void OnEngineEvent(int eventId, const void* data) {}
};

class EngineEventWnd;

class EngineEventHub {
public:
    // The process-wide hub, built on first use and never destroyed. Its
    // window belongs to the thread of that first use, so the first call must
    // come from the interface thread (the first window's registration).
    static EngineEventHub* GetInstance();

    // A hub of its own with its window on the calling thread. The event
    // window is a kit host made from layout 101 and is message-only
    // (HWND_MESSAGE) by default: owned by whatever window is active when the
    // hub is built, it would end with that window and the hub, which lives
    // to the end of the process, would lose every later event. A parent
    // that cannot take a window leaves the hub without one.
    explicit EngineEventHub(HWND parent = HWND_MESSAGE);
    // Frees the events still queued; call on the window's thread.
    ~EngineEventHub();
    EngineEventHub(const EngineEventHub&) = delete;
    EngineEventHub& operator=(const EngineEventHub&) = delete;

    // Interface thread only. A listener added twice is called twice.
    void AddListener(int eventId, EngineEventListener* listener);
    // Interface thread only: every registration of the listener, for every
    // id, goes. A window calls it before it is destroyed, since its events
    // may still wait in the queue when it ends (a window closed while the
    // engine is starting). Safe from inside a delivery: a removed listener
    // is not called by it any more.
    void RemoveListener(EngineEventListener* listener);
    // Any thread. The event is lost when the hub has no window (none could
    // be made, or it has ended); the events queued when the window ends are
    // freed with it.
    void PostEvent(int eventId, const void* data, int size);

    HWND EventWindow() const;

private:
    friend class EngineEventWnd;
    struct QueuedEvent;

    // Interface thread only, for each message of the hub's window: delivers
    // the oldest queued event and frees it; nothing when none is queued.
    void _DeliverNext();
    // The window ends: later events are dropped, the queued ones freed.
    void _OnWindowEnd();
    // Takes the whole queue (under the lock) and frees it.
    void _FreeQueue();
    static void _FreeEvent(QueuedEvent* event);
    // Drops the entries removed during deliveries, once none is running.
    void _DropRemovedListeners();

    // A removed listener's entry is emptied (NULL) and dropped once no
    // delivery walks the lists.
    std::map<int, std::list<EngineEventListener*> > m_listeners;
    EngineEventWnd* m_window;
    int m_deliveries;

    // The queue, oldest first, and the window its messages go to (null once
    // it has ended), shared with the raising threads.
    CSyncLock m_queueLock;
    QueuedEvent* m_first;
    QueuedEvent* m_last;
    HWND m_target;
};

}  // namespace velmarch
