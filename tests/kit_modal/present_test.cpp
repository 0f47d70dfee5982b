// The modal loop puts on the screen what a message changed before it
// dispatches the next one: the system would paint only once the queue holds
// nothing else, and a stream of posted messages (the engine's events during
// a copy of many small files, a download's progress) holds it back for as
// long as it lasts.
#include <gtest/gtest.h>

#include "../kit_host/host_support.h"
#include "message_map.h"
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
