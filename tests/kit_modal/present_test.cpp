// The modal loop puts on the screen what a message changed before it
// dispatches the next one: the system would paint only once the queue holds
// nothing else, and a stream of posted messages (the engine's events during
// a copy of many small files, a download's progress) holds it back for as
// long as it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../kit_host/host_support.h"
#include "message_map.h"
#include "vxwin/vx_present_pending.h"
#include "window_impl.h"

namespace {

const char kLayout[] =
    "<layer width=\"200\" height=\"100\"><body><rec id=\"1\" pos=\"10,10,60,40\" show=\"0\"/></body></layer>";

const UINT WM_TEST_CHANGE = WM_APP + 1;
const UINT WM_TEST_NEXT = WM_APP + 2;
// Far more posted messages than a paint would ever wait behind.
const int kStreamLength = 300;

class PresentBeforeTheNextMessage : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }
    void TearDown() override {
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        }
    }
};

}  // namespace

TEST_F(PresentBeforeTheNextMessage, AChangeIsPaintedWhilePostedMessagesFollowOneAnother) {
    TestHost host(nullptr, kLayout);
    RecordingPaintHook hook;
    int posted = 0;
    int paintedAt = -1;
    host.onInitDialog = [&] {
        ASSERT_TRUE(host.SetItemPaintHook(1, &hook));
        host.PostMessage(WM_TEST_CHANGE);
    };
    host.onAppMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TEST_CHANGE) {
            // The element shows, and from now on the queue is never empty:
            // each message posts the next.
            host.SetItemVisible(1, TRUE);
            host.PostMessage(WM_TEST_NEXT);
            return 0;
        }
        ++posted;
        if (paintedAt < 0 && !hook.calls.empty()) paintedAt = posted;
        if (paintedAt >= 0 || posted >= kStreamLength)
            host.EndDialog(1);
        else
            host.PostMessage(WM_TEST_NEXT);
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 1u);
    EXPECT_EQ(paintedAt, 1) << "the shown element was painted after " << posted
                            << " posted messages (-1: not while they came)";
    EXPECT_TRUE(SameSequence(hook.calls, {"before 1", "after 1"}));
}

// A stream of posted changes (a download's progress at a fast link, the
// events of a copy of many small files) goes on the screen at most once a
// display frame, not once a message; a person's click in the middle of it is
// on the screen before the next message of the stream runs.
TEST_F(PresentBeforeTheNextMessage, AStreamIsPaintedOnceAFrameWhileAClickShowsAtOnce) {
    const char layout[] =
        "<layer width=\"200\" height=\"100\"><body>"
        "<rec id=\"1\" pos=\"10,10,60,40\">0</rec>"
        "<rec id=\"2\" pos=\"100,10,150,40\"/>"
        "<rec id=\"3\" pos=\"100,60,150,90\" show=\"0\"/>"
        "</body></layer>";
    // Far more messages than a frame's time holds, however slow the machine.
    const int kChanges = 3000;
    const int kClickAt = kChanges / 2;
    TestHost host(nullptr, layout);
    RecordingPaintHook hook;
    int changes = 0;
    int clickedAt = -1;
    bool clickShownAtOnce = false;
    LARGE_INTEGER frequency = {}, started = {}, ended = {};
    QueryPerformanceFrequency(&frequency);
    host.onInitDialog = [&] {
        ASSERT_TRUE(host.SetItemPaintHook(1, &hook));
        ASSERT_TRUE(host.SetItemPaintHook(3, &hook));
        QueryPerformanceCounter(&started);
        host.PostMessage(WM_TEST_NEXT);
    };
    host.onEvent = [&](const VxItemNotify& notify) {
        if (notify.header.code != NM_VX_CLICK || notify.itemId != 2) return;
        clickedAt = changes;
        host.SetItemVisible(3, TRUE);
    };
    host.onAppMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        if (clickedAt >= 0 && changes == clickedAt)
            clickShownAtOnce = std::find(hook.calls.begin(), hook.calls.end(), "before 3") != hook.calls.end();
        if (changes == kChanges) {
            QueryPerformanceCounter(&ended);
            host.EndDialog(1);
            return 0;
        }
        ++changes;
        host.SetItemText(1, std::to_wstring(changes).c_str());
        if (changes == kClickAt) {
            // A person's click on element 2, between two messages of the stream.
            host.PostMessage(WM_MOUSEMOVE, 0, At(120, 20));
            host.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(120, 20));
            host.PostMessage(WM_LBUTTONUP, 0, At(120, 20));
        }
        host.PostMessage(WM_TEST_NEXT);
        return 0;
    };
    EXPECT_EQ(host.DoModal(NULL, NULL), 1u);
    ASSERT_EQ(clickedAt, kClickAt) << "the click was not taken";
    EXPECT_TRUE(clickShownAtOnce) << "the click's change waited behind the stream";
    const long streamPaints = std::count(hook.calls.begin(), hook.calls.end(), "before 1");
    EXPECT_GT(streamPaints, 0) << "the stream never showed while it ran";
    // However fast or slow the machine took the stream: a frame of 16 ms
    // holds one present of it, and the click's present and the stream's
    // first and last come on top.
    const double frames = static_cast<double>(ended.QuadPart - started.QuadPart) * 1000.0 / frequency.QuadPart / 16.0;
    EXPECT_LE(streamPaints, static_cast<long>(frames) + 3)
        << "the stream was painted " << streamPaints << " times for " << kChanges << " changes in " << frames
        << " frames";
}

// A quit waiting when the loop puts its paints on the screen stays for the
// loop that must end: the system hands a waiting quit to a peek whatever
// range of messages it asks for, and a paint peek that took it would leave
// the loop waiting for ever.
TEST_F(PresentBeforeTheNextMessage, AQuitWaitingWhenThePaintsArePresentedStaysInTheQueue) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 10, 10, 80, 40, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    UpdateWindow(window);
    InvalidateRect(window, NULL, TRUE);
    PostQuitMessage(7);
    VxPresentPending();
    MSG quit = {};
    const BOOL waiting = PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    DestroyWindow(window);
    ASSERT_TRUE(waiting) << "the present took the quit out of the queue";
    EXPECT_EQ(quit.wParam, 7u);
}
