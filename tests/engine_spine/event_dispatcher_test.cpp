/*
 * Checks that the dispatcher calls its listeners directly: on the thread that raises the event,
 * before NotifyEvent returns, and with the caller's own pointer. The listener notes its latest
 * call, and a worker raises the event so that the two threads can be told apart. No messages need
 * pumping, unlike with the hub.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "engine_events.h"
#include "event_hub.h"
#include "worker_thread.h"

using velmarch::VLEventDispatcher;
using velmarch::VLEventListener;

namespace {

class CountingListener : public VLEventListener {
public:
    CountingListener() : calls(0), lastId(0), lastData(nullptr), lastSize(0), lastThread(0) {}
    int OnEvent(int eventId, const void* data, int size) override {
        ++calls;
        lastId = eventId;
        lastData = data;
        lastSize = size;
        lastThread = GetCurrentThreadId();
        return 1;
    }
    int calls;
    int lastId;
    const void* lastData;
    int lastSize;
    DWORD lastThread;
};

// Carries the input to the worker and its findings back; the test reads result and threadId after
// the thread is done.
struct RaiseOnWorker {
    VLEventDispatcher* dispatcher;
    const void* data;
    int result;
    DWORD threadId;
};

DWORD WINAPI Raise(void* parameter) {
    RaiseOnWorker* raise = static_cast<RaiseOnWorker*>(parameter);
    raise->threadId = GetCurrentThreadId();
    raise->result = raise->dispatcher->NotifyEvent(EVT_BACKUP_FILE, raise->data, 528);
    return 0;
}

}  // namespace

TEST(EventDispatcher, EachListenerIsCalledOnceOnTheRaisingThreadWithTheCallersBuffer) {
    VLEventDispatcher dispatcher;
    CountingListener first, second;
    dispatcher.AddListener(&first);
    dispatcher.AddListener(&second);
    // A repeated listener and a null one must change nothing: first is still called once.
    dispatcher.AddListener(&first);
    dispatcher.AddListener(nullptr);

    unsigned char buffer[528] = {0};
    RaiseOnWorker raise = {&dispatcher, buffer, 0, 0};
    ASSERT_TRUE(RunOnNewThread(&Raise, &raise));

    // Both listeners return 1, so the dispatcher's answer is not their sum.
    EXPECT_EQ(raise.result, 1);
    for (const CountingListener* listener : {&first, &second}) {
        EXPECT_EQ(listener->calls, 1);
        EXPECT_EQ(listener->lastId, EVT_BACKUP_FILE);
        EXPECT_EQ(listener->lastData, buffer);  // synchronous: no copy on this side
        EXPECT_EQ(listener->lastSize, 528);
        EXPECT_EQ(listener->lastThread, raise.threadId);
    }
}

TEST(EventDispatcher, RemovedListenerIsNoLongerCalled) {
    VLEventDispatcher dispatcher;
    CountingListener kept, removed;
    dispatcher.AddListener(&kept);
    dispatcher.AddListener(&removed);
    dispatcher.RemoveListener(&removed);
    // The second removal finds nothing to remove and must leave the other listener registered.
    dispatcher.RemoveListener(&removed);

    EXPECT_EQ(dispatcher.NotifyEvent(EVT_BACKUP_DONE, nullptr, 0), 1);
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(removed.calls, 0);
}
