// While the interface thread handles a message another thread or process
// sent (the system's setting or display change, another program's close
// request), the kit's own sends to its hosts still arrive: a redraw asked
// for there is kept, and a question opened there is answered by a click.
// What another thread sends the hosts itself is still refused, also while
// one of the kit's sends is under way and names the same window, message
// or parameters; and a host whose thread could not have its message hook
// is not taken for a guarded one, says so in the log and takes the kit's
// own sends only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "../kit_host/host_support.h"
#include "system/async_log.h"
#include "testbed.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_wnd.h"
#include "vxwin/vx_host_post_guard.h"
#include "vxwin/vx_kit_send.h"

namespace {

const char kSmallLayout[] =
    "<layer width=\"200\" height=\"100\"><body><rec id=\"1\" pos=\"10,10,60,40\"/></body></layer>";
const char kListLayout[] =
    "<layer width=\"400\" height=\"300\"><body><rec id=\"1\" pos=\"10,10,60,40\"/>"
    "<listwnd id=\"77\" pos=\"100,10,300,210\"/></body></layer>";

// A host whose window class answers the messages the system and other
// programs send a top-level window, with the test's code.
class SystemMessageHost
    : public CVxDialogViewImplEx<SystemMessageHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<SystemMessageHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>>
        Host;

    SystemMessageHost(MessageLog* log, const char* layout) : Host(0), m_log(log) {
        m_creator.log = log;
        SetControlCreator(&m_creator);
        EXPECT_TRUE(LoadLayout(layout));
    }

    BEGIN_MSG_MAP_EX(SystemMessageHost)
        NOTIFY_ID_HANDLER_EX(VX_HOST_NOTIFY_ID, OnHostEvent)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_SETTINGCHANGE, OnSystemMessage)
        MESSAGE_HANDLER_EX(WM_DISPLAYCHANGE, OnSystemMessage)
        MESSAGE_HANDLER_EX(WM_SYSCOMMAND, OnSystemMessage)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

    std::function<LRESULT(UINT)> onSystemMessage;

    CVxWindow* Element(UINT id) { return FindChildByCmdID(id); }

private:
    LRESULT OnHostEvent(LPNMHDR header) {
        const VxItemNotify* notify = reinterpret_cast<const VxItemNotify*>(header);
        if (m_log && header->code == NM_VX_CLICK)
            m_log->Add("host CLICK " + std::to_string(notify->itemId));
        return 0;
    }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) { return TRUE; }
    LRESULT OnSystemMessage(UINT message, WPARAM, LPARAM) {
        if (!onSystemMessage) {
            SetMsgHandled(FALSE);
            return 0;
        }
        const std::function<LRESULT(UINT)> run = onSystemMessage;
        return run(message);
    }

    MessageLog* m_log;
    TestCreator m_creator;
};

DWORD WINAPI RunFunction(void* parameter) {
    (*static_cast<std::function<void()>*>(parameter))();
    return 0;
}

CVxListItem* MakeRow(int id) {
    CVxListItem* row = new CVxListItem;
    row->SetAttribute("height", "30", FALSE);
    row->SetAttribute("id", CStringA(std::to_string(id).c_str()), FALSE);
    row->SetAttribute("crbg", "336699", FALSE);
    return row;
}

class ForeignSend : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }
    void TearDown() override {
        VxSetHookInstaller(NULL);
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        }
    }
};

}  // namespace

TEST_F(ForeignSend, ARedrawAskedForWhileAnotherThreadsSendIsHandledIsKept) {
    SystemMessageHost host(nullptr, kListLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    CVxListWnd* list = dynamic_cast<CVxListWnd*>(host.Element(77));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) list->InsertItem(MakeRow(1000 + i), -1, FALSE);
    list->Relayout(TRUE);
    RecordingPaintHook elementHook, listHook;
    ASSERT_TRUE(host.SetItemPaintHook(1, &elementHook));
    ASSERT_TRUE(host.SetItemPaintHook(77, &listHook));
    TestCanvas canvas(400, 300);

    struct Case {
        const char* name;
        UINT message;  // sent from another thread; 0: the thread's own call, outside any send
        bool row;      // a row of the list asks, through the list's message window
    } cases[] = {
        {"an element, outside any send", 0, false},
        {"an element, in the setting change", WM_SETTINGCHANGE, false},
        {"an element, in the display change", WM_DISPLAYCHANGE, false},
        {"a list's row, outside any send", 0, true},
        {"a list's row, in the setting change", WM_SETTINGCHANGE, true},
        {"a list's row, in the display change", WM_DISPLAYCHANGE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPaintHook& hook = c.row ? listHook : elementHook;
        auto askForRedraw = [&] {
            if (c.row)
                list->GetItem(1)->NotifyInvalidate();
            else
                host.Element(1)->NotifyInvalidate();
        };
        host.onSystemMessage = [&](UINT) -> LRESULT {
            askForRedraw();
            return 0;
        };
        PrintInto(window, canvas);
        elementHook.calls.clear();
        listHook.calls.clear();
        if (c.message) {
            RunOnWorkerWhilePumping([&] { SendMessageW(window, c.message, 0, 0); });
        } else {
            askForRedraw();
        }
        PrintInto(window, canvas);
        EXPECT_FALSE(hook.calls.empty()) << "the redraw asked for was lost";
    }
    host.onSystemMessage = nullptr;
}

// Another program closing the window: the question opens inside its send,
// and a click there is the kit's own send and answers it.
TEST_F(ForeignSend, AQuestionOpenedInsideAnotherThreadsSendIsAnsweredByAClick) {
    MessageLog log;
    SystemMessageHost host(&log, kSmallLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    host.ShowWindow(SW_SHOWNA);

    HANDLE questionShown = CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE questionEnded = CreateEventW(NULL, TRUE, FALSE, NULL);
    HWND question = NULL;
    host.onSystemMessage = [&](UINT message) -> LRESULT {
        if (message != WM_SYSCOMMAND) return 0;
        TestHost box(&log, kSmallLayout);
        box.onInitDialog = [&] {
            question = box.m_hWnd;
            SetEvent(questionShown);
        };
        box.onEvent = [&](const VxItemNotify& notify) {
            if (notify.header.code == NM_VX_CLICK && notify.itemId == 1) box.EndDialog(1);
        };
        const UINT answer = box.DoModal(window, NULL);
        SetEvent(questionEnded);
        return answer;
    };

    // The other threads: one asks for the close and waits for the answer,
    // one clicks OK as a person would (the mouse's messages, through the
    // queue).
    bool endedByTheTest = false;
    std::function<void()> drive = [&] {
        if (WaitForSingleObject(questionShown, 20000) != WAIT_OBJECT_0) return;
        PostMessageW(question, WM_MOUSEMOVE, 0, At(20, 20));
        PostMessageW(question, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
        PostMessageW(question, WM_LBUTTONUP, 0, At(20, 20));
        // A click that is not taken would leave the question open for
        // ever: it is closed then, and the test says so.
        if (WaitForSingleObject(questionEnded, 20000) != WAIT_OBJECT_0) {
            endedByTheTest = true;
            PostMessageW(question, WM_CLOSE, 0, 0);
        }
    };
    HANDLE driver = CreateThread(NULL, 0, &RunFunction, &drive, 0, NULL);
    ASSERT_NE(driver, nullptr);

    LRESULT closeAnswer = -1;
    RunOnWorkerWhilePumping([&] { closeAnswer = SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
    WaitForSingleObject(driver, 30000);
    CloseHandle(driver);

    EXPECT_FALSE(endedByTheTest) << "the click in the question was not taken";
    EXPECT_EQ(1, closeAnswer) << "the question's answer";
    const std::vector<std::string> events = log.Events();
    EXPECT_EQ(1, std::count(events.begin(), events.end(), std::string("notify CLICK 1 rec")))
        << "the person's click, once";
    host.onSystemMessage = nullptr;
    CloseHandle(questionShown);
    CloseHandle(questionEnded);
}

namespace {

// Sends from a thread of its own while this thread answers; TRUE when the
// message was answered (taken or refused) within the time.
bool SendFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool answered = false;
    RunOnWorkerWhilePumping([&] {
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result) != 0;
    });
    return answered;
}

// A window of a thread of its own, as another program's would be: what it
// is sent as a notification it sends on, unchanged, to the host it was
// given, while the sender still waits for its answer.
class RelayOnAnotherThread {
public:
    explicit RelayOnAnotherThread(HWND host) : m_host(host) {
        m_ready = CreateEventW(NULL, TRUE, FALSE, NULL);
        m_thread = CreateThread(NULL, 0, &Run, this, 0, NULL);
        EXPECT_NE(m_thread, nullptr);
        if (m_thread) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_ready, 20000));
        }
    }
    ~RelayOnAnotherThread() {
        if (m_window) PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (m_thread) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_thread, 20000));
            CloseHandle(m_thread);
        }
        CloseHandle(m_ready);
    }
    HWND Window() const { return m_window; }
    // Whether the host answered the relayed notification.
    bool Answered() const { return m_answered; }

private:
    static DWORD WINAPI Run(void* parameter) {
        RelayOnAnotherThread* self = static_cast<RelayOnAnotherThread*>(parameter);
        static const wchar_t kClass[] = L"ForeignSendRelay";
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = GetModuleHandleW(NULL);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);  // fails harmlessly when a case before made it
        self->m_window = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, windowClass.hInstance,
                                         NULL);
        if (self->m_window) SetWindowLongPtrW(self->m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->m_ready);
        if (!self->m_window) return 1;
        MSG message;
        while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        RelayOnAnotherThread* self = reinterpret_cast<RelayOnAnotherThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NOTIFY && self) {
            DWORD_PTR result = 0;
            self->m_answered =
                SendMessageTimeoutW(self->m_host, WM_NOTIFY, wParam, lParam, SMTO_NORMAL, 10000, &result) != 0;
            return 0;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    const HWND m_host;
    HANDLE m_ready = NULL;
    HANDLE m_thread = NULL;
    HWND m_window = NULL;
    bool m_answered = false;
};

// A message of the host's that is not in the guarded set: a send of it by
// the kit is marked, and the mark stays untaken for the whole send.
const UINT kUnguardedMessage = WM_APP + 1;

// A person's click on element 1 of kSmallLayout, through the queue.
void ClickTheElement(HWND window) {
    PostMessageW(window, WM_MOUSEMOVE, 0, At(20, 20));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    PostMessageW(window, WM_LBUTTONUP, 0, At(20, 20));
    PumpPending();
}

}  // namespace

// Another thread sends the host a click record, by the same window, message
// and parameters as the kit's send under way on the host's thread when
// there is one, as a program that read the record's address could. The
// host's thread answers it while that send waits: inside the handling of
// the kit's click, or while the kit's send to a window of another thread
// waits for its answer. No mark but the innermost, untaken one naming that
// very message may let it in.
TEST_F(ForeignSend, AClickRecordAnotherThreadSendsIsRefusedWhateverKitSendIsUnderWay) {
    enum UnderWay {
        kNothing,             // the host's thread handles nothing else
        kClick,               // a person's click: the kit's record, its mark taken by the host
        kSendToOtherThread,   // the kit's record to a window of another thread, which sends it on
        kUnguardedSend,       // the kit sends the host another message with the record's parameters
        kUnguardedSendInClick // a person's click, in whose handling the kit sends the host another message
    };
    const struct {
        const char* name;
        UnderWay under;
    } cases[] = {
        {"no send of the kit's under way", kNothing},
        {"the host handles the kit's click record, the same one", kClick},
        {"the kit's send of the same record is to a window of another thread", kSendToOtherThread},
        {"the kit's send to the host is of another message with the same parameters", kUnguardedSend},
        {"the kit's click record, while a send of another message is nested in it", kUnguardedSendInClick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        TestHost host(&log, kSmallLayout);
        HWND window = host.Create(NULL);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(VxIsHostWindowGuarded(window));
        host.ShowWindow(SW_SHOWNA);
        const VxItemNotify record = {{window, VX_HOST_NOTIFY_ID, NM_VX_CLICK}, 5, "rec", 0};

        bool sent = false, answered = false;
        int unguardedSends = 0;
        LPARAM clickRecord = 0;
        auto sendACopyOf = [&](LPARAM copied) {
            if (sent) return;  // once: a copy let in runs the handlers again
            sent = true;
            answered = SendFromAnotherThread(window, WM_NOTIFY, VX_HOST_NOTIFY_ID, copied);
        };
        host.onEvent = [&](const VxItemNotify& notify) {
            if (notify.header.code != NM_VX_CLICK || notify.itemId != 1) return;
            clickRecord = reinterpret_cast<LPARAM>(&notify);
            if (c.under == kClick) sendACopyOf(clickRecord);
            if (c.under == kUnguardedSendInClick && !unguardedSends) VxSendKitMessage(window, kUnguardedMessage, 0, 0);
        };
        host.onAppMessage = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != kUnguardedMessage) return 0;
            ++unguardedSends;
            sendACopyOf(c.under == kUnguardedSendInClick ? clickRecord : lParam);
            return 0;
        };

        switch (c.under) {
        case kNothing:
            sendACopyOf(reinterpret_cast<LPARAM>(&record));
            break;
        case kClick:
        case kUnguardedSendInClick:
            ClickTheElement(window);
            break;
        case kSendToOtherThread: {
            RelayOnAnotherThread relay(window);
            ASSERT_NE(relay.Window(), nullptr);
            VxSendKitMessage(relay.Window(), WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&record));
            sent = true;
            answered = relay.Answered();
            break;
        }
        case kUnguardedSend:
            VxSendKitMessage(window, kUnguardedMessage, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&record));
            break;
        }

        EXPECT_TRUE(sent) << "the other thread sent nothing: the kit's send did not come";
        EXPECT_TRUE(answered) << "the host's thread did not answer the other thread while the kit's send waited";
        if (c.under == kUnguardedSend || c.under == kUnguardedSendInClick) {
            EXPECT_EQ(1, unguardedSends) << "the kit's send of a message outside the guarded set";
        }
        const std::vector<std::string> events = log.Events();
        const bool clicked = c.under == kClick || c.under == kUnguardedSendInClick;
        EXPECT_EQ(clicked ? 1 : 0, std::count(events.begin(), events.end(), std::string("notify CLICK 1 rec")))
            << "the person's click is heard once, and the other thread's copy of it not at all";
        EXPECT_EQ(0, std::count(events.begin(), events.end(), std::string("notify CLICK 5 rec")))
            << "the other thread's click record was taken";
        host.onEvent = nullptr;
        host.onAppMessage = nullptr;
    }
}

namespace {

HHOOK WINAPI RefuseHook(int, HOOKPROC, HINSTANCE, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return NULL;
}

volatile LONG g_hooksInstalled = 0;

HHOOK WINAPI CountedHook(int type, HOOKPROC procedure, HINSTANCE module, DWORD threadId) {
    InterlockedIncrement(&g_hooksInstalled);
    return SetWindowsHookExW(type, procedure, module, threadId);
}

}  // namespace

// No system gives a reason to refuse the hook; the installer stands in for
// one that does. The hosts (one with a list, whose message window has a
// guard of its own) are made on a thread of their own, which has no hook
// yet.
TEST_F(ForeignSend, AHostWhoseThreadGetsNoHookIsNotTakenForGuardedAndSaysSo) {
    const CStringW folder = testbed::FreshFolder(L"kit_modal_hook");
    const CStringW logPath = folder + L"\\kit.log";
    g_log.OverrideEnableSetting(1);
    ASSERT_TRUE(g_log.Start(logPath));

    std::function<void()> work = [&] {
        VxSetHookInstaller(&RefuseHook);
        MessageLog log;
        // The host and its list's message window both go without the hook.
        TestHost unguarded(&log, kListLayout);
        HWND window = unguarded.Create(NULL);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(VxIsHostWindowGuarded(window)) << "a window without its hook was marked as guarded";
        CVxListWnd* list = dynamic_cast<CVxListWnd*>(unguarded.FindChildByCmdID(77));
        ASSERT_NE(list, nullptr);
        HWND listWindow = list->GetMessageWindow();
        ASSERT_NE(listWindow, nullptr);

        // Posted kit messages reach their procedures: they take none of them.
        static const VxItemNotify posted = {{NULL, VX_HOST_NOTIFY_ID, NM_VX_CLICK}, 7, "rec", 0};
        HWND slot = reinterpret_cast<HWND>(0x1234);
        HWND listSlot = reinterpret_cast<HWND>(0x1234);
        PostMessageW(window, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&posted));
        PostMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&slot));
        PostMessageW(listWindow, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&listSlot));
        PumpPending();
        EXPECT_EQ(slot, reinterpret_cast<HWND>(0x1234)) << "a posted host query wrote its answer";
        EXPECT_EQ(listSlot, reinterpret_cast<HWND>(0x1234)) << "a host query posted to the list was answered";
        // The kit's own sends still arrive: a click is heard.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
        SendMessageW(window, WM_LBUTTONUP, 0, At(20, 20));
        const std::vector<std::string> events = log.Events();
        EXPECT_EQ(0, std::count(events.begin(), events.end(), std::string("notify CLICK 7 rec")))
            << "a posted click record was taken";
        EXPECT_EQ(1, std::count(events.begin(), events.end(), std::string("notify CLICK 1 rec")))
            << "the kit's own click was refused";

        // With the hook to be had again, the next window of the thread has it.
        VxSetHookInstaller(&CountedHook);
        TestHost later(nullptr, kSmallLayout);
        HWND laterWindow = later.Create(NULL);
        ASSERT_NE(laterWindow, nullptr);
        EXPECT_EQ(1, g_hooksInstalled) << "the thread's hook was not tried again";
        EXPECT_TRUE(VxIsHostWindowGuarded(laterWindow));
    };
    HANDLE thread = CreateThread(NULL, 0, &RunFunction, &work, 0, NULL);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
    CloseHandle(thread);

    ASSERT_TRUE(g_log.Flush(10000));
    const CStringA written = testbed::ReadFileBytes(logPath);
    EXPECT_NE(-1, written.Find("host window")) << "the log says nothing of the host's missing hook: "
                                               << written.GetString();
    EXPECT_NE(-1, written.Find("list message window")) << "the log says nothing of the list's missing hook: "
                                                       << written.GetString();
}
