// The modal loop: placement and foreground, the owner, the end code, quit
// messages inside nested loops, pre-translation for hosted real windows.
#include <gtest/gtest.h>

#include "../kit_host/host_support.h"
#include "message_map.h"
#include "window_impl.h"

namespace {

const char kSmallLayout[] =
    "<layer width=\"200\" height=\"100\"><body><rec id=\"1\" pos=\"10,10,60,40\"/></body></layer>";

const UINT WM_TEST_START = WM_APP + 1;
const UINT WM_TEST_NEXT = WM_APP + 2;
const UINT WM_TEST_FINISH = WM_APP + 3;

class ModalLoop : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }
    void TearDown() override {
        // Nothing of a test's quit messages may be left for the next test.
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        }
    }
};

RECT WorkArea(HWND window) {
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// A plain top-level window on a thread of its own, in the foreground.
struct ForegroundThread {
    HANDLE ready;
    HANDLE finish;
    HWND window;
    DWORD threadId;
};

DWORD WINAPI RunForegroundWindow(void* parameter) {
    ForegroundThread* shared = static_cast<ForegroundThread*>(parameter);
    shared->window = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 600, 80, 40, NULL, NULL,
                                     NULL, NULL);
    SetForegroundWindow(shared->window);
    SetEvent(shared->ready);
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &shared->finish, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) break;
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    DestroyWindow(shared->window);
    return 0;
}

}  // namespace

TEST_F(ModalLoop, WithoutOwnerTheWindowIsCentredOnTheScreenAndInFront) {
    ASSERT_EQ(GetActiveWindow(), nullptr);
    MessageLog log;
    TestHost host(&log, kSmallLayout);
    RECT shown = {0, 0, 0, 0};
    HWND active = NULL;
    HWND window = NULL;
    BOOL visible = FALSE;
    host.onInitDialog = [&] { host.PostMessage(WM_TEST_START); };
    host.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        window = host.m_hWnd;
        shown = WindowRectOf(host.m_hWnd);
        // Other test programs share the display and may take the foreground
        // at any time; the window's own thread keeps it as its active window.
        active = GetActiveWindow();
        visible = IsWindowVisible(host.m_hWnd);
        host.EndDialog(3);
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 3u);
    const RECT work = WorkArea(NULL);
    EXPECT_TRUE(RectIs(shown, (work.left + work.right) / 2 - 100, (work.top + work.bottom) / 2 - 50,
                       (work.left + work.right) / 2 + 100, (work.top + work.bottom) / 2 + 50));
    EXPECT_TRUE(visible);
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(active, window);
    EXPECT_EQ(host.m_hWnd, nullptr);  // destroyed at the end
}

TEST_F(ModalLoop, TheOwnerIsDisabledDuringTheLoopAndEnabledAfterIt) {
    TestHost owner(nullptr, "<layer width=\"400\" height=\"300\"><body/></layer>");
    ASSERT_NE(owner.Create(NULL), nullptr);
    MoveWindow(owner, 100, 100, 400, 300, FALSE);
    owner.ShowWindow(SW_SHOWNA);

    TestHost dialog(nullptr, kSmallLayout);
    BOOL ownerEnabledInside = TRUE;
    RECT shown = {0, 0, 0, 0};
    dialog.onInitDialog = [&] { dialog.PostMessage(WM_TEST_START); };
    dialog.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        ownerEnabledInside = IsWindowEnabled(owner);
        shown = WindowRectOf(dialog.m_hWnd);
        dialog.EndDialog(1);
        return 0;
    };
    EXPECT_EQ(dialog.DoModal(owner, NULL), 1u);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Centred on the owner.
    EXPECT_TRUE(RectIs(shown, 200, 200, 400, 300));
}

TEST_F(ModalLoop, AWindowThatCouldNotBeMadeSaysWhyAndTheNextOneThatIsMadeSaysNothing) {
    TestHost owner(nullptr, "<layer width=\"400\" height=\"300\"><body/></layer>");
    ASSERT_NE(owner.Create(NULL), nullptr);
    const HWND notAWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FF0));
    struct Case {
        const char* what;
        const char* layout;
        UINT layoutId;
        HWND owner;
        DWORD error;
    };
    const Case cases[] = {
        {"a layout id no resource has", nullptr, 64999, owner.m_hWnd, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"an owner that is no window", kSmallLayout, 0, notAWindow, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        TestHost host(nullptr, c.layout, c.layoutId);
        EXPECT_EQ(host.DoModal(c.owner, NULL), 0u) << c.what;
        EXPECT_EQ(host.GetCreationError(), c.error) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
        // Made the next time, it has nothing to say.
        ASSERT_TRUE(host.LoadLayout(kSmallLayout)) << c.what;
        host.onInitDialog = [&] { host.PostMessage(WM_TEST_START); };
        host.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
            host.EndDialog(2);
            return 0;
        };
        EXPECT_EQ(host.DoModal(owner, NULL), 2u) << c.what;
        EXPECT_EQ(host.GetCreationError(), 0u) << c.what;
    }
}

TEST_F(ModalLoop, EndDialogFromAPostedClickIsTheAnswer) {
    MessageLog log;
    TestHost host(&log, kSmallLayout);
    host.onInitDialog = [&] {
        host.PostMessage(WM_LBUTTONDOWN, 0, At(20, 20));
        host.PostMessage(WM_LBUTTONUP, 0, At(20, 20));
    };
    host.onEvent = [&](const VxItemNotify& notify) {
        if (notify.header.code != NM_VX_CLICK) return;
        host.EndDialog(5);
        log.Add("click handled");
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 5u);
    EXPECT_TRUE(SameSequence(log.Events(), {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_LBUTTONUP",
                                            "notify CLICK 1 rec", "click handled"}));
}

TEST_F(ModalLoop, ClosingTheWindowEndsTheLoopWithTheCurrentCode) {
    TestHost host(nullptr, kSmallLayout);
    host.onInitDialog = [&] { host.PostMessage(WM_CLOSE); };
    EXPECT_EQ(host.DoModal(NULL, NULL), 0u);
    EXPECT_EQ(host.m_hWnd, nullptr);
}

TEST_F(ModalLoop, AQuitInsideANestedLoopReachesTheOuterLoop) {
    MessageLog log;
    TestHost outer(&log, kSmallLayout);
    TestHost inner(&log, kSmallLayout);
    outer.onInitDialog = [&] { outer.PostMessage(WM_TEST_START); };
    outer.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        log.Add("inner answered " + std::to_string(inner.DoModal(outer, NULL)));
        return 0;
    };
    inner.onInitDialog = [&] { inner.PostMessage(WM_TEST_NEXT); };
    inner.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        PostQuitMessage(7);
        return 0;
    };
    log.Add("outer answered " + std::to_string(outer.DoModal(NULL, NULL)));
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    EXPECT_TRUE(SameSequence(log.Events(), {"inner answered 0", "outer answered 0"}));
}

namespace {

// How long a step of the other thread or of the loop may take: far longer
// than it ever needs, far shorter than the test's own time limit.
const DWORD kStepDeadline = 20000;

// Whether the loop's own GetMessageW took the quit message out (rather than
// the look-ahead seeing it first).
bool g_quitTakenByGetMessage = false;
bool g_inModalLoop = false;
// Set once the loop's look-ahead has met the marker (WM_TEST_NEXT).
HANDLE g_lookAheadPassed = NULL;
// Set by the other thread once its message is in this thread's queue.
HANDLE g_sendQueued = NULL;
bool g_sendArrived = false;

// Watches the modal loop's retrievals. The loop looks at the queue (a peek
// that leaves the message there) before it waits in GetMessageW. When that
// look meets the marker, the marker is taken out of the queue and the other
// thread is told to send; the look ends once the other thread says its
// message is in the queue, so that GetMessageW is the first retrieval to
// meet it and the quit its handler makes. A wait for any sent message is no
// such word: Wine's driver ends it as soon as it has handled a window
// system event of its own, and GetMessageW would then take the window's
// first WM_PAINT, leaving the message to arrive under the next look-ahead,
// which would meet the quit first.
LRESULT CALLBACK WatchQuit(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && g_inModalLoop) {
        if (wParam == PM_REMOVE && message->message == WM_QUIT) g_quitTakenByGetMessage = true;
        if (wParam == PM_NOREMOVE && message->message == WM_TEST_NEXT && g_lookAheadPassed) {
            HANDLE passed = g_lookAheadPassed;
            g_lookAheadPassed = NULL;
            MSG marker;
            PeekMessageW(&marker, message->hwnd, WM_TEST_NEXT, WM_TEST_NEXT, PM_REMOVE);
            SetEvent(passed);
            g_sendArrived = WaitForSingleObject(g_sendQueued, kStepDeadline) == WAIT_OBJECT_0;
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

struct QuitSender {
    HWND host;
    HANDLE inLoop;
    HANDLE lookAheadPassed;
    HANDLE queued;
    bool told;
};

DWORD WINAPI SendQuitRequest(void* parameter) {
    QuitSender* sender = static_cast<QuitSender*>(parameter);
    // The window exists, then the loop has looked at its queue; the send
    // comes either way, so that the loop never waits for ever. Sent without
    // waiting for its answer (the window is another thread's), it is in the
    // window's queue once the call returns.
    WaitForSingleObject(sender->inLoop, kStepDeadline);
    sender->told = WaitForSingleObject(sender->lookAheadPassed, kStepDeadline) == WAIT_OBJECT_0;
    if (sender->host && SendNotifyMessageW(sender->host, WM_TEST_FINISH, 0, 0)) SetEvent(sender->queued);
    return 0;
}

}  // namespace

TEST_F(ModalLoop, AQuitTakenOutOfTheQueueByTheLoopIsPostedAgain) {
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &WatchQuit, NULL, GetCurrentThreadId());
    ASSERT_TRUE(hook != NULL);
    TestHost host(nullptr, kSmallLayout);
    QuitSender sender = {NULL, CreateEventW(NULL, TRUE, FALSE, NULL), CreateEventW(NULL, TRUE, FALSE, NULL),
                         CreateEventW(NULL, TRUE, FALSE, NULL), false};
    host.onInitDialog = [&] {
        sender.host = host.m_hWnd;
        host.PostMessage(WM_TEST_NEXT);  // the marker the loop's look-ahead meets
        SetEvent(sender.inLoop);
    };
    // Sent from the other thread while the loop waits: the quit is made
    // inside the loop's own wait.
    host.onAppMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TEST_FINISH) PostQuitMessage(9);
        return 0;
    };
    g_lookAheadPassed = sender.lookAheadPassed;
    g_sendQueued = sender.queued;
    g_quitTakenByGetMessage = false;
    g_sendArrived = false;
    HANDLE thread = CreateThread(NULL, 0, &SendQuitRequest, &sender, 0, NULL);
    ASSERT_TRUE(thread != NULL);
    g_inModalLoop = true;
    EXPECT_EQ(0u, host.DoModal(NULL, NULL));
    g_inModalLoop = false;
    g_lookAheadPassed = NULL;
    g_sendQueued = NULL;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kStepDeadline)) << "the other thread's send ended";
    CloseHandle(thread);
    CloseHandle(sender.inLoop);
    CloseHandle(sender.lookAheadPassed);
    CloseHandle(sender.queued);
    UnhookWindowsHookEx(hook);

    EXPECT_TRUE(sender.told) << "the loop's look-ahead met the marker within " << kStepDeadline << " ms";
    EXPECT_TRUE(g_sendArrived) << "the other thread's message was in the queue within " << kStepDeadline << " ms";
    EXPECT_TRUE(g_quitTakenByGetMessage) << "the loop's GetMessageW took the quit";
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is in the queue again";
    EXPECT_EQ(quit.wParam, 9u);
}

TEST_F(ModalLoop, TheForegroundLockTimeOutIsGivenBackAndNoInputStaysAttached) {
    DWORD original = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &original, 0));
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(123456), 0));

    ForegroundThread other = {CreateEventW(NULL, TRUE, FALSE, NULL), CreateEventW(NULL, TRUE, FALSE, NULL), NULL, 0};
    HANDLE thread = CreateThread(NULL, 0, &RunForegroundWindow, &other, 0, &other.threadId);
    WaitForSingleObject(other.ready, INFINITE);

    TestHost host(nullptr, kSmallLayout);
    HWND activeInside = NULL;
    HWND window = NULL;
    host.onInitDialog = [&] { host.PostMessage(WM_TEST_START); };
    host.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        window = host.m_hWnd;
        activeInside = GetActiveWindow();
        host.EndDialog(2);
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 2u);
    DWORD after = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0);
    EXPECT_EQ(after, 123456u);
    EXPECT_EQ(activeInside, window);
    // Detaching input that is not attached fails: nothing was left attached.
    EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), other.threadId, FALSE));

    SetEvent(other.finish);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(other.ready);
    CloseHandle(other.finish);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(original)), 0);
}

namespace {

// A real window hosted in the dialog; it logs what reaches it.
class LoggingChild : public ATL::CWindowImpl<LoggingChild, ATL::CWindow, ATL::CWinTraits<WS_CHILD | WS_VISIBLE, 0>> {
public:
    LoggingChild(MessageLog* log, const char* name, bool takesForwardedKeyDown)
        : m_log(log), m_name(name), m_takes(takesForwardedKeyDown) {}

    BEGIN_MSG_MAP(LoggingChild)
        MESSAGE_HANDLER(WM_FORWARDMSG, OnForward)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
        MESSAGE_HANDLER(WM_KEYUP, OnKey)
    END_MSG_MAP()

private:
    LRESULT OnForward(UINT, WPARAM, LPARAM lParam, BOOL&) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        m_log->Add(m_name + " forwarded " + MessageName(message->message));
        return m_takes && message->message == WM_KEYDOWN ? 1 : 0;
    }
    LRESULT OnKey(UINT message, WPARAM, LPARAM, BOOL&) {
        m_log->Add(m_name + " " + MessageName(message));
        return 0;
    }

    MessageLog* m_log;
    std::string m_name;
    bool m_takes;
};

}  // namespace

TEST_F(ModalLoop, KeysForAHostedWindowAreFirstOfferedToTheHostsChildThatHoldsTheFocus) {
    MessageLog log;
    TestHost host(nullptr, kSmallLayout);
    LoggingChild direct(&log, "child", true);
    LoggingChild inner(&log, "grandchild", false);
    host.onInitDialog = [&] { host.PostMessage(WM_TEST_START); };
    host.onAppMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TEST_START) {
            RECT rect = {0, 0, 100, 50};
            direct.Create(host, &rect, NULL, 0, 0, 100);
            inner.Create(direct, &rect, NULL, 0, 0, 101);
            inner.SetFocus();
            // Keyboard messages go to the focus window.
            inner.PostMessage(WM_KEYDOWN, VK_F5, 0);
            inner.PostMessage(WM_PAINT);
            inner.PostMessage(WM_KEYUP, VK_F5, 0);
            host.PostMessage(WM_TEST_FINISH);
        } else {
            host.EndDialog(4);
        }
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 4u);
    // The key-down was taken by the direct child; the key-up was not and
    // went on to the focus window; the paint was never offered.
    EXPECT_TRUE(SameSequence(log.Events(),
                             {"child forwarded WM_KEYDOWN", "child forwarded WM_KEYUP", "grandchild WM_KEYUP"}));
}

TEST_F(ModalLoop, TheElementsOutliveTheModalLoopAndServeTheNextOne) {
    MessageLog log;
    TestHost host(&log, "<layer width=\"200\" height=\"100\"><body><rec id=\"1\" pos=\"10,10,60,40\">before</rec>"
                        "</body></layer>");
    host.onInitDialog = [&] { host.PostMessage(WM_TEST_START); };
    host.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        host.SetItemText(1, L"typed in the window");
        host.EndDialog(4);
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 4u);
    EXPECT_EQ(host.m_hWnd, nullptr);
    // What the window held is read after it has gone.
    EXPECT_STREQ(host.GetItemText(1), L"typed in the window");

    // The same object shows again, with the same elements, in a new window.
    host.onInitDialog = [&] {
        host.PostMessage(WM_LBUTTONDOWN, 0, At(20, 20));
        host.PostMessage(WM_LBUTTONUP, 0, At(20, 20));
    };
    host.onEvent = [&](const VxItemNotify& notify) {
        if (notify.header.code == NM_VX_CLICK) host.EndDialog(6);
    };
    log.Clear();
    EXPECT_EQ(host.DoModal(NULL, NULL), 6u);
    EXPECT_TRUE(SameSequence(log.Events(),
                             {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_LBUTTONUP", "notify CLICK 1 rec"}));
    EXPECT_STREQ(host.GetItemText(1), L"typed in the window");
}

TEST_F(ModalLoop, AHostDeletedByItsOwnHandlerWhileItIsMadeOrRunIsTouchedNoMore) {
    TestHost owner(nullptr, "<layer width=\"400\" height=\"300\"><body/></layer>");
    ASSERT_NE(owner.Create(NULL), nullptr);
    struct Case {
        const char* name;
        bool modal;
        // Where the window class deletes the object.
        bool inInitDialog;
    } cases[] = {
        {"Create, while the window initialises", false, true},
        {"DoModal, while the window initialises", true, true},
        {"DoModal, in a click handler of the loop", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        TestHost* host = new Tombstoned<TestHost>(&log, kSmallLayout);
        bool deleted = false;
        if (c.inInitDialog) {
            host->onInitDialog = [&] {
                deleted = true;
                delete host;
            };
        } else {
            host->onInitDialog = [&] {
                host->PostMessage(WM_LBUTTONDOWN, 0, At(20, 20));
                host->PostMessage(WM_LBUTTONUP, 0, At(20, 20));
            };
            host->onEvent = [&](const VxItemNotify& notify) {
                if (notify.header.code != NM_VX_CLICK) return;
                host->EndDialog(5);
                deleted = true;
                delete host;
            };
        }
        if (c.modal)
            EXPECT_EQ(host->DoModal(owner, NULL), 0u);
        else
            EXPECT_EQ(host->Create(NULL), nullptr);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is given back";
        EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to the deleted object";
    }
}
