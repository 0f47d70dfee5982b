#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include "allocation_counter.h"
#include "engine_events.h"
#include "event_hub.h"
#include "event_recorder.h"
#include "vxwin/vx_kit_messages.h"
#include "message_pump.h"
#include "worker_thread.h"

using velmarch::EngineEventHub;
using velmarch::EngineEventListener;

namespace {

const int kSentinelId = 100;

// A window handle that no longer names a window.
HWND DestroyedWindowHandle() {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    DestroyWindow(window);
    return window;
}

struct ProgressRecord {
    int sequence;
    unsigned char filler[12];
};

struct WorkerPosts {
    EngineEventHub* hub;
    int rounds;
};

// Leaves nothing of the posted int behind: the frame is gone when the
// interface thread reads the event.
void PostInitResultFromOwnFrame(EngineEventHub* hub, int code) { hub->PostEvent(EVT_INIT_RESULT, &code, sizeof(code)); }

DWORD WINAPI PostFromWorker(void* parameter) {
    WorkerPosts* posts = static_cast<WorkerPosts*>(parameter);
    ProgressRecord record;
    for (int i = 0; i < posts->rounds; ++i) {
        record.sequence = i;
        memset(record.filler, i & 0xFF, sizeof(record.filler));
        posts->hub->PostEvent(EVT_DOWNLOAD_PROGRESS, &record, sizeof(record));
        // The module reuses its buffer as soon as the post returns.
        memset(&record, 0xEE, sizeof(record));
        if (i % 10 == 9) PostInitResultFromOwnFrame(posts->hub, i);
    }
    return 0;
}

// What another program could send the hub's window: its message with a
// pointer of the sender's choosing, sent, and posted before and after when
// asked.
struct ForgedEventMessages {
    HWND window;
    LPARAM lParam;
    bool posts;
    HANDLE done;
};

DWORD WINAPI ForgeEventMessages(void* parameter) {
    ForgedEventMessages* forging = static_cast<ForgedEventMessages*>(parameter);
    if (forging->posts) PostMessageW(forging->window, WM_VL_ENGINE_EVENT, EVT_INIT_RESULT, forging->lParam);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(forging->window, WM_VL_ENGINE_EVENT, EVT_INIT_RESULT, forging->lParam, SMTO_NORMAL, 20000,
                        &answer);
    if (forging->posts) PostMessageW(forging->window, WM_VL_ENGINE_EVENT, EVT_INIT_RESULT, forging->lParam);
    SetEvent(forging->done);
    return 0;
}

// Dispatches messages (answering other threads' sends) until the event is
// set; false when the cap was reached first.
bool PumpUntilSignalled(HANDLE event, DWORD capMilliseconds = 30000) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= capMilliseconds) return false;
        MsgWaitForMultipleObjects(1, &event, FALSE, capMilliseconds - elapsed, QS_ALLINPUT);
    }
}

DWORD WINAPI BuildHubOnThisThread(void* parameter) {
    *static_cast<EngineEventHub**>(parameter) = new EngineEventHub();
    return 0;
}

}  // namespace

TEST(EventHub, WorkerEventsArriveOnInterfaceThreadInOrderWithIntactPayloads) {
    EngineEventHub hub;
    ASSERT_NE(hub.EventWindow(), nullptr);
    RecordingListener recorder(sizeof(ProgressRecord));
    hub.AddListener(EVT_DOWNLOAD_PROGRESS, &recorder);
    hub.AddListener(EVT_INIT_RESULT, &recorder);

    WorkerPosts posts = {&hub, 100};
    // The worker and every frame it posted from are gone before delivery.
    ASSERT_TRUE(RunOnNewThread(&PostFromWorker, &posts));
    ASSERT_EQ(recorder.Count(), 0);  // nothing is delivered on the posting thread

    ASSERT_TRUE(PumpUntil([&] { return recorder.Count() >= 110; }));
    int index = 0;
    for (int i = 0; i < 100; ++i) {
        const RecordingListener::Entry& progress = recorder.At(index++);
        EXPECT_EQ(progress.id, EVT_DOWNLOAD_PROGRESS);
        EXPECT_EQ(progress.threadId, GetCurrentThreadId());
        ProgressRecord delivered;
        memcpy(&delivered, progress.bytes, sizeof(delivered));
        EXPECT_EQ(delivered.sequence, i);
        EXPECT_EQ(delivered.filler[11], i & 0xFF);
        if (i % 10 == 9) {
            EXPECT_EQ(recorder.At(index).id, EVT_INIT_RESULT);
            EXPECT_EQ(recorder.IntAt(index), i);
            ++index;
        }
    }
    EXPECT_EQ(recorder.Count(), 110);
}

TEST(EventHub, ListenersAreCalledInRegistrationOrderAndTwiceWhenAddedTwice) {
    struct OrderListener : EngineEventListener {
        OrderListener(char name, char* log, int* length) : name(name), log(log), length(length) {}
        void OnEngineEvent(int, const void*) override { log[(*length)++] = name; }
        char name;
        char* log;
        int* length;
    };
    char log[16] = {0};
    int length = 0;
    OrderListener a('A', log, &length), b('B', log, &length), other('X', log, &length);

    EngineEventHub hub;
    hub.AddListener(EVT_DOWNLOAD_DONE, &a);
    hub.AddListener(EVT_DOWNLOAD_DONE, &b);
    hub.AddListener(EVT_DOWNLOAD_DONE, &a);
    hub.AddListener(EVT_BACKUP_DONE, &other);
    hub.PostEvent(EVT_DOWNLOAD_DONE, nullptr, 0);

    ASSERT_TRUE(PumpUntil([&] { return length >= 3; }));
    PumpPending();
    EXPECT_STREQ(log, "ABA");
}

TEST(EventHub, PayloadIsCopiedOnlyWhenPointerAndSizeAreGiven) {
    static unsigned char buffer[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static int localCode = 42;
    struct Case {
        const char* name;
        const void* data;
        int size;
        bool copied;            // a heap copy was delivered instead of the pointer
        long allocationsMade;   // the record, and the copy when there is one
    } cases[] = {
        {"buffer with size", buffer, 16, true, 2},
        {"nothing", nullptr, 0, false, 1},
        {"error code in the pointer, size 0", EventDataFromValue(87), 0, false, 1},
        {"address with size 0", &localCode, 0, false, 1},
        {"size without a pointer", nullptr, 8, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineEventHub hub;
        RecordingListener recorder(c.copied ? c.size : 0);
        hub.AddListener(EVT_DOWNLOAD_FAILED, &recorder);
        PumpPending();

        const long liveBefore = LiveAllocations();
        const long callsBefore = AllocationCalls();
        hub.PostEvent(EVT_DOWNLOAD_FAILED, c.data, c.size);
        const long callsForPost = AllocationCalls() - callsBefore;
        const bool delivered = PumpUntil([&] { return recorder.Count() == 1; });
        const long liveAfter = LiveAllocations();

        ASSERT_TRUE(delivered);
        EXPECT_EQ(callsForPost, c.allocationsMade);
        EXPECT_EQ(liveAfter, liveBefore);  // the copy and the record were freed, nothing else
        if (c.copied) {
            EXPECT_NE(recorder.At(0).data, c.data);
            EXPECT_EQ(memcmp(recorder.At(0).bytes, c.data, c.size), 0);
        } else {
            EXPECT_EQ(recorder.At(0).data, c.data);
        }
    }
    EXPECT_EQ(localCode, 42);
}

TEST(EventHub, EventWithoutListenerIsStillFreed) {
    EngineEventHub hub;
    RecordingListener sentinel;
    hub.AddListener(kSentinelId, &sentinel);
    unsigned char payload[552] = {0};
    PumpPending();

    const long liveBefore = LiveAllocations();
    hub.PostEvent(EVT_MD5_RESULT, payload, sizeof(payload));
    hub.PostEvent(kSentinelId, nullptr, 0);
    const bool delivered = PumpUntil([&] { return sentinel.Count() == 1; });
    const long liveAfter = LiveAllocations();

    ASSERT_TRUE(delivered);
    EXPECT_EQ(liveAfter, liveBefore);
}

TEST(EventHub, FailedPostFreesCopyAndRecord) {
    // A hub whose window went with the thread that built it: the handle is
    // still held, but posting to it fails.
    EngineEventHub* hub = nullptr;
    ASSERT_TRUE(RunOnNewThread(&BuildHubOnThisThread, &hub));
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->EventWindow(), nullptr);
    ASSERT_FALSE(IsWindow(hub->EventWindow()));

    unsigned char payload[544] = {0};
    const long liveBefore = LiveAllocations();
    const long callsBefore = AllocationCalls();
    hub->PostEvent(EVT_DOWNLOAD_PROGRESS, payload, sizeof(payload));
    const long callsForPost = AllocationCalls() - callsBefore;
    const long liveAfter = LiveAllocations();

    EXPECT_EQ(callsForPost, 2);  // the post was tried with a copy and a record
    EXPECT_EQ(liveAfter, liveBefore);
    delete hub;
}

TEST(EventHub, WithoutWindowEventsAreDroppedWithoutAllocating) {
    struct Case {
        const char* name;
        bool destroyAfterBuilding;
        HWND parent;
    } cases[] = {
        {"window could not be built", false, DestroyedWindowHandle()},
        {"window destroyed", true, HWND_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineEventHub hub(c.parent);
        if (c.destroyAfterBuilding) {
            ASSERT_NE(hub.EventWindow(), nullptr);
            DestroyWindow(hub.EventWindow());
        }
        EXPECT_EQ(hub.EventWindow(), nullptr);

        int code = 0;
        const long callsBefore = AllocationCalls();
        hub.PostEvent(EVT_INIT_RESULT, &code, sizeof(code));
        EXPECT_EQ(AllocationCalls(), callsBefore);
    }
}

TEST(EventHub, ListenerAddedDuringDeliveryHearsOnlyLaterEvents) {
    struct Registrar : EngineEventListener {
        Registrar(EngineEventHub* hub, EngineEventListener* late) : hub(hub), late(late), calls(0) {}
        void OnEngineEvent(int eventId, const void*) override {
            if (calls++ == 0) hub->AddListener(eventId, late);
        }
        EngineEventHub* hub;
        EngineEventListener* late;
        int calls;
    };
    EngineEventHub hub;
    RecordingListener late;
    Registrar registrar(&hub, &late);
    hub.AddListener(EVT_BACKUP_DONE, &registrar);

    hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
    hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return registrar.calls == 2; }));
    PumpPending();
    EXPECT_EQ(late.Count(), 1);
}

TEST(EventHub, ARemovedListenerHearsNothingMoreOfAnyId) {
    EngineEventHub hub;
    RecordingListener gone, kept;
    hub.AddListener(EVT_BACKUP_DONE, &gone);
    hub.AddListener(EVT_BACKUP_DONE, &kept);
    hub.AddListener(EVT_BACKUP_DONE, &gone);
    hub.AddListener(EVT_RECOVER_DONE, &gone);
    hub.RemoveListener(&gone);
    hub.RemoveListener(nullptr);

    hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
    hub.PostEvent(EVT_RECOVER_DONE, nullptr, 0);
    hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return kept.Count() == 2; }));
    PumpPending();
    EXPECT_EQ(0, gone.Count());
}

// A listener whose call ends another window (or itself) removes it during
// the delivery, even from a delivery nested in its own modal loop: the
// removed one is not called afterwards, the others still are, in order.
TEST(EventHub, ListenersRemovedDuringADeliveryAreNotCalledByIt) {
    struct Remover : EngineEventListener {
        void OnEngineEvent(int eventId, const void*) override {
            ++calls;
            if (calls > 1) return;
            if (nested) {
                hub->PostEvent(EVT_RECOVER_DONE, nullptr, 0);
                PumpUntil([&] { return nestedSeen->Count() > 0; });
            }
            hub->RemoveListener(victim);
            hub->RemoveListener(this);
        }
        EngineEventHub* hub = nullptr;
        EngineEventListener* victim = nullptr;
        RecordingListener* nestedSeen = nullptr;
        bool nested = false;
        int calls = 0;
    };
    for (bool nested : {false, true}) {
        EngineEventHub hub;
        RecordingListener before, victim, after;
        Remover remover;
        remover.hub = &hub;
        remover.victim = &victim;
        remover.nestedSeen = &after;
        remover.nested = nested;
        hub.AddListener(EVT_BACKUP_DONE, &before);
        hub.AddListener(EVT_BACKUP_DONE, &remover);
        hub.AddListener(EVT_BACKUP_DONE, &victim);
        hub.AddListener(EVT_BACKUP_DONE, &after);
        hub.AddListener(EVT_RECOVER_DONE, &victim);
        hub.AddListener(EVT_RECOVER_DONE, &after);

        hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
        ASSERT_TRUE(PumpUntil([&] { return remover.calls == 1; })) << nested;
        PumpPending();
        hub.PostEvent(EVT_BACKUP_DONE, nullptr, 0);
        hub.PostEvent(EVT_RECOVER_DONE, nullptr, 0);
        ASSERT_TRUE(PumpUntil([&] { return before.Count() == 2; })) << nested;
        PumpPending();
        EXPECT_EQ(1, remover.calls) << nested;
        // In the nested case the victim heard the nested event before it was removed.
        EXPECT_EQ(nested ? 1 : 0, victim.Count()) << nested;
        EXPECT_EQ(nested ? 4 : 3, after.Count()) << nested;
    }
}

TEST(EventHub, DestroyedHubFreesEventsNotYetDelivered) {
    // The first window kit host of the process sets up the kit's own
    // process-wide tables, which stay; only what one hub leaves counts.
    { EngineEventHub warmUp; }
    PumpPending();
    const long liveBefore = LiveAllocations();
    {
        EngineEventHub hub;
        RecordingListener recorder;
        hub.AddListener(EVT_BACKUP_FILE, &recorder);
        unsigned char payload[528] = {0};
        for (int i = 0; i < 3; ++i) hub.PostEvent(EVT_BACKUP_FILE, payload, sizeof(payload));
    }
    EXPECT_EQ(LiveAllocations(), liveBefore);
}

// A window that ends with events still queued for it frees them then: the
// hub, which lives to the end of the process, would otherwise keep them.
TEST(EventHub, EventsQueuedForAnEventWindowThatEndsAreFreedWithIt) {
    { EngineEventHub warmUp; }
    PumpPending();
    // The blocks the window's end frees, with that many events queued.
    auto freedByTheWindowsEnd = [](int events) -> long {
        EngineEventHub hub;
        RecordingListener recorder;
        hub.AddListener(EVT_BACKUP_FILE, &recorder);
        PumpPending();
        unsigned char payload[528] = {0};
        for (int i = 0; i < events; ++i) hub.PostEvent(EVT_BACKUP_FILE, payload, sizeof(payload));
        const long before = LiveAllocations();
        EXPECT_TRUE(DestroyWindow(hub.EventWindow()));
        const long freed = before - LiveAllocations();
        PumpPending();
        EXPECT_EQ(0, recorder.Count());
        return freed;
    };
    const long bare = freedByTheWindowsEnd(0);
    EXPECT_EQ(bare + 6, freedByTheWindowsEnd(3)) << "the three copies and their records go with the window";
}

// The hub's window is a message-only window that any program on the desktop
// finds and posts or sends to. What its message carries is never read: a
// record of the sender's own making, in the form engine events once
// travelled in, is neither delivered nor freed, and an address nothing is
// mapped at is not touched. A message with no event waiting does nothing;
// the engine's events around the forgeries arrive each once, in order.
TEST(EventHub, AMessageTheHubDidNotPostIsNeitherReadNorFreed) {
    struct FormerRecord {
        const void* data;
        int size;
    };
    static const int kForgedCode = 77;
    // The sender's record stays the sender's: were it freed here, the count
    // of live blocks would show it (and it is never freed a second time).
    FormerRecord* record = new FormerRecord{&kForgedCode, 0};

    EngineEventHub hub;
    RecordingListener recorder(sizeof(int));
    hub.AddListener(EVT_INIT_RESULT, &recorder);
    PumpPending();
    const HWND window = hub.EventWindow();
    ASSERT_NE(window, nullptr);

    auto forgeFromAnotherThread = [&](LPARAM lParam, bool posts) {
        ForgedEventMessages forging = {window, lParam, posts, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        HANDLE thread = CreateThread(nullptr, 0, &ForgeEventMessages, &forging, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_TRUE(PumpUntilSignalled(forging.done)) << "the forging thread's sends were not answered";
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(forging.done);
        // Its posts are in this thread's queue by now.
        PumpPending();
    };

    const long liveBefore = LiveAllocations();
    PostInitResultFromOwnFrame(&hub, 1);
    forgeFromAnotherThread(reinterpret_cast<LPARAM>(record), false);
    PostInitResultFromOwnFrame(&hub, 2);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count() >= 2; })) << "the engine's own events";
    PumpPending();
    ASSERT_EQ(2, recorder.Count()) << "the forged record was delivered";
    EXPECT_EQ(1, recorder.IntAt(0));
    EXPECT_EQ(2, recorder.IntAt(1));
    EXPECT_EQ(liveBefore, LiveAllocations()) << "the sender's record was freed";

    // Posted from this thread too, and with an address nothing is mapped at.
    PostMessageW(window, WM_VL_ENGINE_EVENT, EVT_INIT_RESULT, reinterpret_cast<LPARAM>(record));
    forgeFromAnotherThread(0x41414141, true);
    PostInitResultFromOwnFrame(&hub, 3);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count() >= 3; })) << "the engine's event after the forgeries";
    PumpPending();
    EXPECT_EQ(3, recorder.Count());
    EXPECT_EQ(3, recorder.IntAt(2));
    EXPECT_EQ(liveBefore, LiveAllocations());
}

TEST(EventHub, TheEventWindowIsAKitHostThatNoOtherWindowOwns) {
    EngineEventHub hub;
    HWND window = hub.EventWindow();
    ASSERT_NE(window, nullptr);
    // Only a kit host answers the kit's host query, with itself.
    HWND answer = NULL;
    EXPECT_EQ(SendMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&answer)), 1);
    EXPECT_EQ(answer, window);
    // Message-only and unowned: no other window's end takes it along.
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    wchar_t className[64] = {0};
    GetClassNameW(window, className, 64);
    // Message-only windows of other test programs may share the class name.
    HWND found = NULL;
    while ((found = FindWindowExW(HWND_MESSAGE, found, className, NULL)) != NULL && found != window) {
    }
    EXPECT_EQ(found, window);
    EXPECT_FALSE(IsWindowVisible(window));
}
