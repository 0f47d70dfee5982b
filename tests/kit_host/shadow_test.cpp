// The drop shadow that follows a top-level host, the message window with
// its sink, and the kit messages a host answers (only from its own thread).
#include <gtest/gtest.h>

#include "host_support.h"
#include "vxwin/vx_msg_wnd.h"
#include "vxwin/vx_skin_base.h"

namespace {

const char kPlainLayout[] =
    "<layer width=\"400\" height=\"300\"><body><rec id=\"1\" pos=\"10,10,60,40\"/></body></layer>";

class CountingShadowHook : public IShadowPaintHook {
public:
    BOOL OnShadowPaint(HDC dc, const RECT* rect) override {
        ++calls;
        lastRect = *rect;
        RECT band = {0, 0, rect->right, 4};
        FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return answer;
    }
    int calls = 0;
    RECT lastRect = {0, 0, 0, 0};
    BOOL answer = FALSE;
};

// A skin of a given picture size that logs every part it is asked to draw.
class PartLoggingSkin : public CVxSkinBase {
public:
    PartLoggingSkin(int width, int height) : m_size{width, height} {}
    BOOL IsClass(const char*) const override { return FALSE; }
    const char* GetTagName() const override { return "partlog"; }
    void Draw(HDC, RECT, DWORD) override {}
    SIZE GetSkinSize() override { return m_size; }
    void DrawPart(HDC dc, const RECT* destination, const RECT* source) override {
        char line[96];
        snprintf(line, sizeof(line), "(%ld,%ld,%ld,%ld) to (%ld,%ld,%ld,%ld)", source->left, source->top,
                 source->right, source->bottom, destination->left, destination->top, destination->right,
                 destination->bottom);
        parts.push_back(line);
        FillRect(dc, destination, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    std::vector<std::string> parts;

private:
    SIZE m_size;
};

// The host's own event for a click on element 1, as its window class hears it.
VxItemNotify ClickOnItemOne(HWND window) {
    VxItemNotify click = {};
    click.header.hwndFrom = window;
    click.header.idFrom = VX_HOST_NOTIFY_ID;
    click.header.code = NM_VX_CLICK;
    click.itemId = 1;
    click.tag = "rec";
    return click;
}

class ShadowAndKitMessages : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }

    // A host 400 x 300 at (100, 100) with a 28-pixel shadow, shown and
    // painted once: its shadow is still to come.
    HWND ShowHostUntilItsFirstPaint(TestHost& host, CountingShadowHook& hook) {
        host.SetShadowSize(28);
        host.SetShadowPaintHook(&hook);
        HWND window = host.Create(NULL);
        EXPECT_NE(window, nullptr);
        MoveWindow(window, 100, 100, 400, 300, FALSE);
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);  // the first presentation
        return window;
    }
    // The same with the shadow that follows it.
    HWND ShowHost(TestHost& host, CountingShadowHook& hook) {
        HWND window = ShowHostUntilItsFirstPaint(host, hook);
        PumpPending();
        return window;
    }
};

}  // namespace

TEST_F(ShadowAndKitMessages, TheShadowSurroundsTheHostAndFollowsIt) {
    TestHost host(nullptr, kPlainLayout);
    CountingShadowHook hook;
    HWND window = ShowHost(host, hook);
    HWND shadow = host.GetShadow().GetWindow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(IsWindowVisible(shadow));
    EXPECT_TRUE(RectIs(WindowRectOf(shadow), 72, 72, 528, 428));
    EXPECT_TRUE(RectIs(hook.lastRect, 0, 0, 456, 356));
    EXPECT_EQ(GetWindow(shadow, GW_OWNER), window);
    EXPECT_TRUE(GetWindowLongW(shadow, GWL_EXSTYLE) & WS_EX_TRANSPARENT);

    // A move moves the shadow along without drawing it again.
    const int renders = hook.calls;
    MoveWindow(window, 200, 150, 400, 300, FALSE);
    EXPECT_TRUE(RectIs(WindowRectOf(shadow), 172, 122, 628, 478));
    EXPECT_EQ(hook.calls, renders);

    // A new size draws it again at the next paint and at the end of sizing.
    MoveWindow(window, 200, 150, 420, 300, TRUE);
    EXPECT_EQ(hook.calls, renders);
    UpdateWindow(window);
    EXPECT_EQ(hook.calls, renders + 1);
    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(hook.calls, renders + 2);
    EXPECT_TRUE(RectIs(hook.lastRect, 0, 0, 476, 356));
}

// The shadow's drawing, its window's making and its showing cost more than
// the host's own picture, which reaches the screen only when the thread next
// waits for messages: the first paint ends without them, and the shadow
// comes with the next turn of the queue.
TEST_F(ShadowAndKitMessages, TheFirstPaintEndsBeforeTheShadowIsDrawnAndTheShadowFollowsIt) {
    TestHost host(nullptr, kPlainLayout);
    CountingShadowHook hook;
    HWND window = ShowHostUntilItsFirstPaint(host, hook);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host.GetShadow().GetWindow(), nullptr) << "the shadow's window was made before the first picture";
    EXPECT_EQ(0, hook.calls) << "the first paint drew the shadow before it ended";
    PumpPending();
    HWND shadow = host.GetShadow().GetWindow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(GetWindow(shadow, GW_OWNER), window);
    EXPECT_EQ(1, hook.calls);
    EXPECT_TRUE(IsWindowVisible(shadow));
    EXPECT_TRUE(RectIs(WindowRectOf(shadow), 72, 72, 528, 428));
    // Later pictures show the shadow as it is: nothing more is drawn.
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
    PumpPending();
    EXPECT_EQ(1, hook.calls);
    // A host hidden before the shadow's turn came shows no shadow.
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    ShowWindow(window, SW_HIDE);
    PumpPending();
    EXPECT_FALSE(IsWindowVisible(shadow));
    DestroyWindow(window);
}

TEST_F(ShadowAndKitMessages, AMinimisedHostHidesItsShadowUntilItIsRestored) {
    TestHost host(nullptr, kPlainLayout);
    CountingShadowHook hook;
    HWND window = ShowHost(host, hook);
    HWND shadow = host.GetShadow().GetWindow();
    ASSERT_TRUE(IsWindowVisible(shadow));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(shadow));
    EXPECT_TRUE(RectIs(WindowRectOf(shadow), 72, 72, 528, 428));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(shadow));
}

TEST_F(ShadowAndKitMessages, AChildHostHasNoShadow) {
    TestHost parent(nullptr, kPlainLayout);
    ASSERT_NE(parent.Create(NULL), nullptr);
    TestHost child(nullptr, "<layer width=\"100\" height=\"50\" child=\"1\"><body/></layer>");
    ASSERT_NE(child.Create(parent, 3001), nullptr);
    EXPECT_EQ(child.GetShadow().GetWindow(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 3001);
    EXPECT_FALSE(child.IsLayeredHost());
}

TEST_F(ShadowAndKitMessages, TheHookAloneDrawsUnlessItAsksForTheDefaultShadow) {
    PartLoggingSkin skin(20, 20);
    TestCanvas canvas(100, 80);
    const RECT rect = {0, 0, 100, 80};
    CShadowWnd::DrawShadowFromSkin(canvas.dc(), rect, &skin);
    // A 20-pixel picture gives corners of 9: four corners, then the edges
    // stretched from the one-pixel middle row or column.
    EXPECT_TRUE(SameSequence(skin.parts, {"(0,0,9,9) to (0,0,9,9)", "(11,0,20,9) to (91,0,100,9)",
                                          "(0,11,9,20) to (0,71,9,80)", "(11,11,20,20) to (91,71,100,80)",
                                          "(9,0,10,9) to (9,0,91,9)", "(9,11,10,20) to (9,71,91,80)",
                                          "(0,9,9,10) to (0,9,9,71)", "(11,9,20,10) to (91,9,100,71)"}));
    // The program's skins have no "dlg_shadow": the default draws nothing.
    TestCanvas empty(100, 80);
    CShadowWnd::DrawDefaultShadow(empty.dc(), rect);
    EXPECT_EQ(empty.CountDifferent(0, 0, 0, 100, 80), 0);
}

TEST_F(ShadowAndKitMessages, TheHostAnswersTheKitMessagesFromItsOwnThread) {
    MessageLog log;
    TestHost host(&log, kPlainLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    HWND answer = NULL;
    EXPECT_EQ(SendMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&answer)), 1);
    EXPECT_EQ(answer, window);
    EXPECT_EQ(SendMessageW(window, WM_VX_GET_HOST_WND, 0, 0), 1);
    EXPECT_EQ(SendMessageW(window, WM_VX_QUERY_LAYERED, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(L"说明"), 0), 0);
}

TEST_F(ShadowAndKitMessages, SendsFromAnotherThreadOrForAnElementOfAnotherHostAreRefused) {
    TestHost host(nullptr, kPlainLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    TestHost other(nullptr, kPlainLayout);
    ASSERT_NE(other.Create(NULL), nullptr);
    RecordingPaintHook hook;
    ASSERT_TRUE(host.SetItemPaintHook(1, &hook));
    TestCanvas canvas(400, 300);

    CVxWindow* own = host.Element(1);
    CVxWindow* foreign = other.Element(1);
    struct Case {
        const char* name;
        bool fromWorker;
        DWORD element;
        bool redrawn;
    } cases[] = {
        {"own element, own thread", false, own->GetHandle(), true},
        {"own element, another thread", true, own->GetHandle(), false},
        {"another host's element", false, foreign->GetHandle(), false},
        {"no element", false, 0xFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintInto(window, canvas);
        hook.calls.clear();
        VxInvalidateNotify notify = {};
        notify.header.idFrom = 1;
        notify.header.code = NM_VX_INVALIDATE;
        notify.element = c.element;
        notify.rect = RectOf(own);
        auto send = [&] { SendMessageW(window, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&notify)); };
        if (c.fromWorker)
            RunOnWorkerWhilePumping(send);
        else
            send();
        PrintInto(window, canvas);
        EXPECT_EQ(!hook.calls.empty(), c.redrawn);
    }

    // The pointer-carrying kit messages: nothing is written or read for
    // another thread.
    HWND answer = reinterpret_cast<HWND>(0x1234);
    LRESULT result = -1;
    RunOnWorkerWhilePumping([&] {
        result = SendMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&answer));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer, reinterpret_cast<HWND>(0x1234));

    // A host event from another thread never reaches the window class.
    MessageLog log;
    TestHost listening(&log, kPlainLayout);
    HWND listeningWindow = listening.Create(NULL);
    const VxItemNotify click = ClickOnItemOne(listeningWindow);
    RunOnWorkerWhilePumping([&] {
        SendMessageW(listeningWindow, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&click));
    });
    SendMessageW(listeningWindow, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(SameSequence(log.Events(), {"notify CLICK 1 rec"}));
}

TEST_F(ShadowAndKitMessages, PostedKitMessagesNeverReachTheHost) {
    // Posted ones are dispatched by the thread's own loops, where they look
    // like the thread's own sends: they are dropped before dispatch.
    MessageLog log;
    TestHost host(&log, kPlainLayout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_MOUSEMOVE, 0, At(20, 20));  // makes the tooltip
    HWND tooltip = host.GetToolTip();
    ASSERT_NE(tooltip, nullptr);
    log.Clear();

    static const wchar_t kPostedTip[] = L"posted";
    HWND slot = reinterpret_cast<HWND>(0x1234);
    const VxItemNotify click = ClickOnItemOne(window);
    RunOnWorkerWhilePumping([&] {
        PostMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&slot));
        PostMessageW(window, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(kPostedTip), 0);
        PostMessageW(window, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&click));
    });
    // Posted by the interface thread itself, too.
    PostMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&slot));
    PumpPending();

    EXPECT_EQ(slot, reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(log.Events().empty());
    wchar_t text[64] = {0};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STRNE(text, kPostedTip);
    // The host's own work through the queue still arrives.
    EXPECT_EQ(SendMessageW(window, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&slot)), 1);
    EXPECT_EQ(slot, window);
}

namespace {

class SinkRecorder : public IProcessMsgBack {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM, BOOL* handled) override {
        if (message == WM_APP + 1) return 42;
        if (message == WM_APP + 2) seenDeclined = true;
        *handled = FALSE;
        return 7;
    }
    bool seenDeclined = false;
};

}  // namespace

TEST_F(ShadowAndKitMessages, TheMessageWindowHandsEveryMessageToItsSink) {
    SinkRecorder sink;
    CVxMsgWnd window;
    ASSERT_NE(window.Create(NULL, NULL, L"vxmsgwnd"), nullptr);
    EXPECT_EQ(window.GetStyle() & 0x6CF0000u, 0x6CF0000u);
    EXPECT_EQ(window.SendMessage(WM_APP + 1), 0);  // no sink yet: the default answer
    window.SetMsgSink(&sink);
    EXPECT_EQ(window.SendMessage(WM_APP + 1), 42);
    EXPECT_EQ(window.SendMessage(WM_APP + 2), 0);  // declined: the default procedure's answer
    EXPECT_TRUE(sink.seenDeclined);
    window.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"列表"));
    EXPECT_STREQ(window.GetWindowText(), L"列表");
    window.DestroyWindow();
}
