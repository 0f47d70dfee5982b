// The window layer: binding a window to its object at creation, the end of
// a window (WM_NCDESTROY, OnFinalMessage), message maps with their handled
// flag, chaining, registered messages and the reflection of notifications.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "message_map.h"
#include "message_sequence.h"
#include "window_impl.h"

using testbed::MessageLog;
using testbed::MessageName;
using testbed::SameSequence;

namespace {

// WM_USER is 0x0400, so these messages start at 0x040A. They must stay distinct, because the maps
// below tell them apart by number alone and some expected logs spell the number out.
const UINT WM_TEST_CLOSE_INSIDE = WM_USER + 10;
const UINT WM_TEST_OUTER = WM_USER + 11;
const UINT WM_TEST_INNER = WM_USER + 12;
const UINT WM_TEST_BASE = WM_USER + 13;
const UINT WM_TEST_BOTH = WM_USER + 14;
const UINT WM_TEST_NONE = WM_USER + 15;
// The system hands out this number at run time, so it is no compile-time constant, and a map entry
// has to compare against the variable.
const UINT kRegisteredMessage = RegisterWindowMessageW(L"Brenvox.WindowLayerTest.Registered");

// A popup that logs the messages a test names and OnFinalMessage.
class RecordingWindow
    : public CWindowImpl<RecordingWindow, CWindow, CWinTraits<WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW>> {
public:
    // The log is borrowed, not owned. It must outlive the window, since OnFinalMessage still
    // writes to it at the very end; the tests declare the log first for that reason.
    RecordingWindow(MessageLog* log, std::set<UINT> recorded) : m_log(log), m_recorded(recorded) {}

    // The range entry must stand first. It sees each message and declines it, so the search goes
    // on to the close entry and then to the default handling.
    BEGIN_MSG_MAP(RecordingWindow)
        MESSAGE_RANGE_HANDLER(0, 0xFFFF, OnAnyMessage)
        MESSAGE_HANDLER(WM_TEST_CLOSE_INSIDE, OnCloseInside)
    END_MSG_MAP()

    void OnFinalMessage(HWND window) override {
        // This runs after the window is gone, so the old handle is available only as the argument.
        // The member is copied to show that it was cleared before this call.
        m_log->Add("final");
        m_finalWindow = window;
        m_handleAtFinal = m_hWnd;
    }

    HWND m_firstMessageHandle = NULL;
    HWND m_finalWindow = NULL;
    // Starts at 1, which is no result the tests expect, so a NULL found later proves that the
    // handler ran and saw a cleared handle.
    HWND m_handleAtFinal = reinterpret_cast<HWND>(1);
    HWND m_handleAfterInnerDestroy = reinterpret_cast<HWND>(1);

private:
    LRESULT OnAnyMessage(UINT message, WPARAM, LPARAM, BOOL& handled) {
        // Only the first message finds this empty. If the object were bound to its window later
        // than that message, the value would differ from the handle Create returns.
        if (!m_firstMessageHandle) m_firstMessageHandle = m_hWnd;
        if (m_recorded.count(message)) m_log->AddMessage(message);
        // Declining is what keeps the window working: if WM_NCCREATE or WM_NCCALCSIZE were kept
        // here with 0, the default procedure would never see them, and a 0 for WM_NCCREATE makes
        // the creation fail.
        handled = FALSE;
        return 0;
    }
    LRESULT OnCloseInside(UINT, WPARAM, LPARAM, BOOL&) {
        m_log->Add("close begin");
        // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so both are handled
        // inside this handler. The object must survive that, because the next lines still use its
        // members.
        DestroyWindow();
        m_handleAfterInnerDestroy = m_hWnd;
        m_log->Add("close end");
        return 0;
    }

    MessageLog* m_log;
    std::set<UINT> m_recorded;
};

class OtherWindow : public CWindowImpl<OtherWindow, CWindow, CWinTraits<WS_POPUP, 0>> {
public:
    BEGIN_MSG_MAP(OtherWindow)
    END_MSG_MAP()
};

// With style 0 the traits decide the style; any other value replaces them. The caller keeps the
// object and has to destroy the window.
HWND CreatePopup(RecordingWindow& window, DWORD style = 0) {
    RECT rect = {10, 10, 110, 60};
    return window.Create(NULL, &rect, L"recording", style);
}

}  // namespace

TEST(WindowLayer, TheObjectReceivesEveryMessageFromTheFirst) {
    MessageLog log;
    RecordingWindow window(&log, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE});
    // An overlapped window gets WM_GETMINMAXINFO before WM_NCCREATE.
    HWND handle = CreatePopup(window, WS_OVERLAPPEDWINDOW);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.m_hWnd, handle);
    // Equality here means that m_hWnd was set before the very first message reached the map, not
    // merely by the time Create returned.
    EXPECT_EQ(window.m_firstMessageHandle, handle);
    EXPECT_TRUE(SameSequence(log.Events(), {"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE"}));
    window.DestroyWindow();
}

TEST(WindowLayer, EndOfTheWindowClearsTheHandleAndCallsOnFinalMessageLast) {
    struct Case {
        const char* name;
        bool fromInsideAMessage;
        std::initializer_list<const char*> expected;
    } cases[] = {
        {"DestroyWindow from outside", false, {"WM_DESTROY", "WM_NCDESTROY", "final"}},
        // OnFinalMessage waits for the outermost message of the window.
        {"DestroyWindow inside a handler", true, {"close begin", "WM_DESTROY", "WM_NCDESTROY", "close end", "final"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        RecordingWindow window(&log, {WM_DESTROY, WM_NCDESTROY});
        HWND handle = CreatePopup(window);
        ASSERT_NE(handle, nullptr);
        if (c.fromInsideAMessage) {
            // SendMessageW returns only when the handler and all that follows it are done, so the
            // log is complete here. "close end" before "final" shows that the object was not given
            // up while its handler was still running.
            SendMessageW(handle, WM_TEST_CLOSE_INSIDE, 0, 0);
            EXPECT_EQ(window.m_handleAfterInnerDestroy, nullptr);  // cleared at WM_NCDESTROY already
        } else {
            EXPECT_TRUE(DestroyWindow(handle));
        }
        EXPECT_TRUE(SameSequence(log.Events(), c.expected));
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_EQ(window.m_hWnd, nullptr);
        EXPECT_EQ(window.m_finalWindow, handle);
        EXPECT_EQ(window.m_handleAtFinal, nullptr);
    }
}

TEST(WindowLayer, AnObjectDeletedWithItsWindowAliveTakesTheWindowAlongUnheard) {
    MessageLog log;
    // Made on the heap so that the test chooses the moment the object dies while its window still
    // exists.
    RecordingWindow* window = new RecordingWindow(&log, {WM_DESTROY, WM_NCDESTROY});
    HWND handle = CreatePopup(*window);
    ASSERT_NE(handle, nullptr);
    delete window;
    EXPECT_FALSE(IsWindow(handle));
    // Not even WM_DESTROY may be logged. When the base class destructor runs, the members of
    // RecordingWindow, among them m_recorded, are already destroyed, so a message reaching its map
    // would use dead data.
    EXPECT_TRUE(SameSequence(log.Events(), {}));
}

namespace {

const UINT WM_TEST_DELETE_SELF = WM_USER + 16;

// Lives in a buffer of the test's own: deleting it fills the buffer with a
// pattern instead of freeing it, so any write the window layer makes to the
// object after its handler deleted it shows in the buffer.
struct LivesInTestBuffer {
    // Only declared here, since the bodies need g_windowBuffer, which is defined further down.
    // Both window classes inherit the pair, so a plain new and delete on them uses the buffer.
    static void* operator new(size_t size);
    static void operator delete(void* memory);
};

class SelfDeletingWindow : public CWindowImpl<SelfDeletingWindow, CWindow, CWinTraits<WS_POPUP, 0>>,
                           public LivesInTestBuffer {
public:
    BEGIN_MSG_MAP(SelfDeletingWindow)
        MESSAGE_HANDLER(WM_TEST_DELETE_SELF, OnDeleteSelf)
    END_MSG_MAP()

    void OnFinalMessage(HWND) override { ++finalMessages; }
    // Static, because a counter inside the object would be overwritten by the pattern.
    // SelfDeletingWindowEx counts here as well, so one check serves both classes.
    static int finalMessages;

private:
    LRESULT OnDeleteSelf(UINT, WPARAM nested, LPARAM, BOOL&) {
        // With wParam 1 the deletion happens one message deeper.
        if (nested) return SendMessage(WM_TEST_DELETE_SELF, 0, 0);
        // From here on no member may be touched, so the handler returns a constant. In the nested
        // case the outer handler likewise only passes on the 7 it got from the inner SendMessage,
        // as its object is gone by then.
        delete this;
        return 7;
    }
};

// The same in the WTL form the program's windows use: the map keeps a
// handled flag of its own in the object.
class SelfDeletingWindowEx : public CWindowImpl<SelfDeletingWindowEx, CWindow, CWinTraits<WS_POPUP, 0>>,
                             public LivesInTestBuffer {
public:
    BEGIN_MSG_MAP_EX(SelfDeletingWindowEx)
        MESSAGE_HANDLER_EX(WM_TEST_DELETE_SELF, OnDeleteSelf)
    END_MSG_MAP()

    void OnFinalMessage(HWND) override { ++SelfDeletingWindow::finalMessages; }

private:
    LRESULT OnDeleteSelf(UINT, WPARAM nested, LPARAM) {
        if (nested) return SendMessage(WM_TEST_DELETE_SELF, 0, 0);
        delete this;
        return 7;
    }
};

// There is one buffer, so only one such object may exist at a time; the loop below makes the next
// one after the last has deleted itself. An object larger than 1024 bytes fails the size check in
// operator new.
alignas(16) unsigned char g_windowBuffer[1024];
const unsigned char kFreedPattern = 0xDD;
int SelfDeletingWindow::finalMessages = 0;

void* LivesInTestBuffer::operator new(size_t size) {
    EXPECT_LE(size, sizeof(g_windowBuffer));
    return g_windowBuffer;
}
// This runs after the destructors, so whatever they wrote is covered by the pattern. The whole
// buffer is filled, not just the object's part, so that the check can compare every byte.
void LivesInTestBuffer::operator delete(void*) { memset(g_windowBuffer, kFreedPattern, sizeof(g_windowBuffer)); }

bool BufferUntouchedSinceDelete() {
    for (unsigned char byte : g_windowBuffer)
        if (byte != kFreedPattern) return false;
    return true;
}

// The window object deletes itself in its own handler, or one message deeper.
template <class Window>
void ExpectDeletedByItsOwnHandlerAndNeverTouched() {
    // With 0 the handler deletes the object itself. With 1 it first sends the same message with 0,
    // so the object dies in the inner call while the window layer still has two calls to unwind.
    for (WPARAM nested : {0, 1}) {
        SCOPED_TRACE(nested ? "deleted one message deeper" : "deleted by the message's own handler");
        SelfDeletingWindow::finalMessages = 0;
        Window* window = new Window;
        RECT rect = {10, 10, 60, 60};
        HWND handle = window->Create(NULL, &rect, L"self-deleting");
        ASSERT_NE(handle, nullptr);
        // The answer is 7 in both rounds, so the result must reach the sender without being read
        // from or stored in the deleted object.
        EXPECT_EQ(7, SendMessageW(handle, WM_TEST_DELETE_SELF, nested, 0));
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_TRUE(BufferUntouchedSinceDelete());
        // OnFinalMessage would be a virtual call on a deleted object, so the count has to stay 0
        // although the window itself was destroyed.
        EXPECT_EQ(0, SelfDeletingWindow::finalMessages);
    }
}

}  // namespace

TEST(WindowLayer, AnObjectDeletedByItsOwnHandlerIsNeverTouchedAgain) {
    ExpectDeletedByItsOwnHandlerAndNeverTouched<SelfDeletingWindow>();
}

TEST(WindowLayer, AnObjectDeletedByItsOwnHandlerIsNeverTouchedAgainByAWtlMap) {
    ExpectDeletedByItsOwnHandlerAndNeverTouched<SelfDeletingWindowEx>();
}

TEST(WindowLayer, OneClassPerImplementationRegisteredOnFirstCreate) {
    MessageLog log;
    RecordingWindow first(&log, {}), second(&log, {});
    OtherWindow other;
    ASSERT_NE(CreatePopup(first), nullptr);
    ASSERT_NE(CreatePopup(second), nullptr);
    ASSERT_NE(other.Create(NULL), nullptr);

    const ATOM firstClass = static_cast<ATOM>(GetClassLongW(first, GCW_ATOM));
    // GetClassLongW answers 0 on failure. Without this check two failed calls would compare equal
    // below and look like a shared class.
    EXPECT_NE(firstClass, 0);
    EXPECT_EQ(GetClassLongW(second, GCW_ATOM), firstClass);
    EXPECT_NE(GetClassLongW(other, GCW_ATOM), firstClass);
    // The class is registered by the layer, not by the test, so these are its defaults. Without
    // CS_DBLCLKS a window gets no double-click messages.
    const DWORD classStyle = GetClassLongW(first, GCL_STYLE);
    EXPECT_EQ(classStyle & (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), DWORD(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(first, GCLP_HCURSOR)), LoadCursorW(NULL, IDC_ARROW));
    first.DestroyWindow();
    second.DestroyWindow();
    other.DestroyWindow();
}

TEST(WindowLayer, TraitsGiveTheStylesUnlessCreateNamesItsOwn) {
    MessageLog log;
    RecordingWindow byTraits(&log, {}), byCaller(&log, {});
    ASSERT_NE(CreatePopup(byTraits), nullptr);
    // The caller's style replaces that of the traits and is not added to it: WS_BORDER appears and
    // WS_CLIPCHILDREN is gone. The checks mask the style because the system sets bits of its own,
    // such as WS_CLIPSIBLINGS.
    ASSERT_NE(CreatePopup(byCaller, WS_POPUP | WS_BORDER), nullptr);
    EXPECT_EQ(byTraits.GetStyle() & (WS_POPUP | WS_CLIPCHILDREN | WS_BORDER), DWORD(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_TRUE(byTraits.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(byCaller.GetStyle() & (WS_POPUP | WS_CLIPCHILDREN | WS_BORDER), DWORD(WS_POPUP | WS_BORDER));
    byTraits.DestroyWindow();
    byCaller.DestroyWindow();
}

namespace {

// A window created while another one is being created: each binds its own.
class NestingWindow : public CWindowImpl<NestingWindow, CWindow, CWinTraits<WS_POPUP, 0>> {
public:
    // The inner window records only its two creation messages, so the later comparison shows that
    // none was lost or delivered to the outer object.
    explicit NestingWindow(MessageLog* innerLog) : m_inner(innerLog, {WM_NCCREATE, WM_CREATE}) {}

    BEGIN_MSG_MAP(NestingWindow)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()

    RecordingWindow m_inner;
    HWND m_innerHandle = NULL;

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        RECT rect = {0, 0, 20, 20};
        // The outer window's handle is already usable as a parent here, since m_hWnd is set before
        // WM_CREATE is handled. WS_CHILD has to be given because the traits of RecordingWindow
        // would make a popup; 7 is the child's id.
        m_innerHandle = m_inner.Create(m_hWnd, &rect, L"inner", WS_CHILD, 0, 7);
        return 0;
    }
};

}  // namespace

TEST(WindowLayer, AWindowCreatedDuringAnothersCreationBindsItsOwnObject) {
    MessageLog innerLog;
    NestingWindow outer(&innerLog);
    HWND outerHandle = outer.Create(NULL);
    ASSERT_NE(outerHandle, nullptr);
    ASSERT_NE(outer.m_innerHandle, nullptr);
    EXPECT_EQ(outer.m_hWnd, outerHandle);
    EXPECT_EQ(outer.m_inner.m_hWnd, outer.m_innerHandle);
    EXPECT_EQ(GetParent(outer.m_innerHandle), outerHandle);
    EXPECT_EQ(GetDlgCtrlID(outer.m_innerHandle), 7);
    EXPECT_TRUE(SameSequence(innerLog.Events(), {"WM_NCCREATE", "WM_CREATE"}));
    // The system destroys the child along with the outer window, and the child's own WM_NCDESTROY
    // is what clears the handle in m_inner.
    outer.DestroyWindow();
    // The child went with its parent, and its object heard of it.
    EXPECT_EQ(outer.m_inner.m_hWnd, nullptr);
}

namespace {

// WTL-style map: each handler may decline; WM_TEST_OUTER sends WM_TEST_INNER
// to the same window from inside its handler.
class FlagWindow : public CWindowImpl<FlagWindow, CWindow, CWinTraits<WS_POPUP, 0>> {
public:
    explicit FlagWindow(MessageLog* log) : m_log(log) {}

    // WM_TEST_OUTER is listed twice on purpose. The second entry is reached only if OnOuter
    // declines, which makes the flag's final value visible in the log and in the result.
    BEGIN_MSG_MAP_EX(FlagWindow)
        MESSAGE_HANDLER_EX(WM_TEST_OUTER, OnOuter)
        MESSAGE_HANDLER_EX(WM_TEST_INNER, OnInner)
        MESSAGE_HANDLER_EX(WM_TEST_OUTER, OnOuterFallback)
    END_MSG_MAP()

    bool m_outerKeeps = true;
    bool m_innerKeeps = true;

private:
    LRESULT OnOuter(UINT, WPARAM, LPARAM) {
        m_log->Add("outer");
        // The answer is decided before the nested message, which must not
        // change it.
        if (!m_outerKeeps) SetMsgHandled(FALSE);
        // This runs the same map on the same object, so the inner message sets the same handled
        // flag. The map has to put the outer value back before it looks at the flag again.
        SendMessage(WM_TEST_INNER);
        return 1;
    }
    LRESULT OnInner(UINT, WPARAM, LPARAM) {
        m_log->Add("inner");
        if (!m_innerKeeps) SetMsgHandled(FALSE);
        return 2;
    }
    LRESULT OnOuterFallback(UINT, WPARAM, LPARAM) {
        m_log->Add("outer fallback");
        return 99;
    }

    MessageLog* m_log;
};

}  // namespace

// The mixed cases are the telling ones. If the inner flag leaked out, outer declining with inner
// keeping would skip the fallback and give 1 instead of 99, and outer keeping with inner declining
// would run the fallback and give 99 instead of 1.
TEST(WindowLayer, HandledFlagIsSavedAndRestoredAroundNestedMessages) {
    struct Case {
        bool outerKeeps;
        bool innerKeeps;
        std::initializer_list<const char*> expected;
        LRESULT result;
    } cases[] = {
        {true, true, {"outer", "inner"}, 1},
        {true, false, {"outer", "inner"}, 1},
        {false, true, {"outer", "inner", "outer fallback"}, 99},
        {false, false, {"outer", "inner", "outer fallback"}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer keeps " << c.outerKeeps << ", inner keeps " << c.innerKeeps);
        MessageLog log;
        FlagWindow window(&log);
        window.m_outerKeeps = c.outerKeeps;
        window.m_innerKeeps = c.innerKeeps;
        ASSERT_NE(window.Create(NULL), nullptr);
        EXPECT_EQ(window.SendMessage(WM_TEST_OUTER), c.result);
        EXPECT_TRUE(SameSequence(log.Events(), c.expected));
        window.DestroyWindow();
    }
}

namespace {

// A mix-in map, chained from the window's own (its name has a comma).
template <class T, int Answer>
class ChainedMap {
public:
    BEGIN_MSG_MAP_EX(ChainedMap)
        MESSAGE_HANDLER_EX(WM_TEST_BASE, OnBase)
        MESSAGE_HANDLER_EX(WM_TEST_BOTH, OnBase)
    END_MSG_MAP()

    MessageLog* m_chainLog = nullptr;

private:
    // Serves both entries, so the message name in the log tells which one matched. The answer
    // comes from the template argument, 2 for ChainingWindow, and so differs from the 1 and 3 of
    // the window's own handlers.
    LRESULT OnBase(UINT message, WPARAM, LPARAM) {
        m_chainLog->Add("base " + MessageName(message));
        return Answer;
    }
};

class ChainingWindow : public CWindowImpl<ChainingWindow, CWindow, CWinTraits<WS_POPUP, 0>>,
                       public ChainedMap<ChainingWindow, 2> {
public:
    // The chained map has its own log pointer, which starts as null and is used unchecked in
    // OnBase, so it must be set before the window can receive messages.
    explicit ChainingWindow(MessageLog* log) : m_log(log) { m_chainLog = log; }

    // The preprocessor splits ChainedMap<ChainingWindow, 2> at its comma into two macro arguments,
    // so this map compiles only as long as CHAIN_MSG_MAP accepts both and joins them again.
    BEGIN_MSG_MAP_EX(ChainingWindow)
        MESSAGE_HANDLER_EX(WM_TEST_BOTH, OnBoth)
        MESSAGE_HANDLER_EX(kRegisteredMessage, OnRegistered)
        CHAIN_MSG_MAP(ChainedMap<ChainingWindow, 2>)
    END_MSG_MAP()

    bool m_bothKeeps = true;

private:
    LRESULT OnBoth(UINT, WPARAM, LPARAM) {
        m_log->Add("derived both");
        // Declining sends the search on to the chained map, whose answer then replaces the 1
        // returned here.
        if (!m_bothKeeps) SetMsgHandled(FALSE);
        return 1;
    }
    LRESULT OnRegistered(UINT, WPARAM, LPARAM) {
        m_log->Add("derived registered");
        return 3;
    }

    MessageLog* m_log;
};

}  // namespace

TEST(WindowLayer, OwnEntriesComeFirstThenTheChainedMapThenTheDefault) {
    // The test messages have no system name and are logged as numbers: WM_TEST_BASE is 0x0400 +
    // 13, or 0x040D, and WM_TEST_BOTH is 0x040E. The message nobody handles ends in the default
    // procedure, which answers 0.
    struct Case {
        const char* name;
        UINT message;
        bool derivedKeeps;
        std::initializer_list<const char*> expected;
        LRESULT result;
    } cases[] = {
        {"only the base has it", WM_TEST_BASE, true, {"base 0x040D"}, 2},
        {"derived takes it", WM_TEST_BOTH, true, {"derived both"}, 1},
        {"derived declines", WM_TEST_BOTH, false, {"derived both", "base 0x040E"}, 2},
        {"a registered message", kRegisteredMessage, true, {"derived registered"}, 3},
        {"nobody has it", WM_TEST_NONE, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        ChainingWindow window(&log);
        window.m_bothKeeps = c.derivedKeeps;
        ASSERT_NE(window.Create(NULL), nullptr);
        EXPECT_EQ(window.SendMessage(c.message), c.result);
        EXPECT_TRUE(SameSequence(log.Events(), c.expected));
        window.DestroyWindow();
    }
}

namespace {

// The map has no handlers of its own. A notification is sent back to the child it came from, with
// OCM__BASE added to its number, and the child's answer becomes the parent's.
class ReflectingParent : public CWindowImpl<ReflectingParent, CWindow, CWinTraits<WS_POPUP, 0>> {
public:
    BEGIN_MSG_MAP(ReflectingParent)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};

// A child control that logs what comes back to it.
class ReflectedChild : public CWindowImpl<ReflectedChild, CWindow, CWinTraits<WS_CHILD | WS_VISIBLE, 0>> {
public:
    explicit ReflectedChild(MessageLog* log) : m_log(log) {}

    // The range spans the reflected numbers this test needs: WM_NOTIFY (0x004E), WM_COMMAND
    // (0x0111) and WM_CTLCOLORSTATIC (0x0138) all lie below WM_PARENTNOTIFY (0x0210).
    BEGIN_MSG_MAP(ReflectedChild)
        MESSAGE_RANGE_HANDLER(OCM__BASE, OCM__BASE + WM_PARENTNOTIFY, OnReflected)
    END_MSG_MAP()

    LRESULT m_brush = 0;

private:
    LRESULT OnReflected(UINT message, WPARAM, LPARAM, BOOL&) {
        // Taking the base off again gives the original message, so the log shows its ordinary
        // name.
        m_log->Add("reflected " + MessageName(message - OCM__BASE));
        // Only the colour message answers with the brush, which may be 0. Everything else answers
        // 5, a value the default handling would not give, so a 5 at the parent proves that the
        // child was asked.
        return message == OCM_CTLCOLORSTATIC ? m_brush : 5;
    }

    MessageLog* m_log;
};

}  // namespace

TEST(WindowLayer, ChildNotificationsAreReflectedAndAColourAnswerOfZeroIsUnhandled) {
    ReflectingParent parent;
    ASSERT_NE(parent.Create(NULL), nullptr);
    MessageLog log;
    ReflectedChild child(&log);
    RECT rect = {0, 0, 30, 30};
    ASSERT_NE(child.Create(parent, &rect, NULL, 0, 0, 41), nullptr);
    HDC dc = GetDC(child);
    const HBRUSH ownBrush = CreateSolidBrush(RGB(1, 2, 3));
    // Calling the default procedure directly goes past the parent's map and gives the brush the
    // system would choose. That is the answer expected when the child offers none.
    const LRESULT systemAnswer =
        DefWindowProcW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child.m_hWnd));
    // Were this 0, the last case could not tell the system's answer from the child's own 0.
    ASSERT_NE(systemAnswer, 0);

    // WM_NOTIFY carries only a pointer to this structure, and the sender is read from its first
    // field, so it must stay alive while the cases run.
    NMHDR header = {child.m_hWnd, 41, NM_CLICK};
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT childBrush;
        std::initializer_list<const char*> expected;
        LRESULT result;
    } cases[] = {
        {"command from the child", WM_COMMAND, MAKEWPARAM(41, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd), 0,
         {"reflected WM_COMMAND"}, 5},
        {"command from a menu", WM_COMMAND, MAKEWPARAM(41, 0), 0, 0, {}, 0},
        {"notification from the child", WM_NOTIFY, 41, reinterpret_cast<LPARAM>(&header), 0,
         {"reflected WM_NOTIFY"}, 5},
        {"colour with a brush", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(child.m_hWnd), reinterpret_cast<LRESULT>(ownBrush), {"reflected WM_CTLCOLORSTATIC"},
         reinterpret_cast<LRESULT>(ownBrush)},
        {"colour without a brush", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(child.m_hWnd), 0, {"reflected WM_CTLCOLORSTATIC"}, systemAnswer},
    };
    // The menu command has the same id, 41, but an lParam of 0. The sender is found by its window
    // handle and not by its id, so nothing is reflected and the default answer 0 comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole log, so what the creation or an earlier case left in it has
        // to go first.
        log.Clear();
        child.m_brush = c.childBrush;
        EXPECT_EQ(SendMessageW(parent, c.message, c.wParam, c.lParam), c.result);
        EXPECT_TRUE(SameSequence(log.Events(), c.expected));
    }
    // The device context belongs to the child's window, so it is released before the parent's
    // destruction takes that window along.
    ReleaseDC(child, dc);
    DeleteObject(ownBrush);
    parent.DestroyWindow();
}

// A creation that fails leaves the system's reason for its caller to read,
// as CreateWindowExW does: the layer's own clean-up after it must not wipe
// it out.
TEST(WindowLayer, AFailedCreationLeavesTheSystemsReason) {
    struct Case {
        const char* what;
        HWND parent;
        DWORD style;
        DWORD error;
    };
    const Case cases[] = {
        {"a child window without a parent", NULL, WS_CHILD, ERROR_TLW_WITH_WSCHILD},
        {"a parent that is no window", reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FF0)), WS_CHILD,
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        MessageLog log;
        RecordingWindow window(&log, {});
        RECT rect = {0, 0, 20, 20};
        // Cleared so that an error left by an earlier call or case cannot pass for the reason of
        // this failure.
        SetLastError(0);
        EXPECT_EQ(window.Create(c.parent, &rect, L"failing", c.style), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // A failed creation must not leave the object bound to a handle, or later calls through it
        // would act on a window that does not exist.
        EXPECT_EQ(window.m_hWnd, nullptr) << c.what;
    }
}
