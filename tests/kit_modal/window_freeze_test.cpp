// The test agent's freeze holds the interface thread while a driver reads
// the X screen and compares it with the window's own picture. It must come
// after the loop has put on the screen what the messages before it changed,
// also a stream's picture that the loop holds for the rest of its frame:
// the frozen thread would never present it, and the screen would differ
// from the window's picture by that change.
#include <gtest/gtest.h>

#include "../../ui/demo/window_freeze.h"
#include "../kit_host/host_support.h"
#include "testbed.h"
#include "ui_agent.h"

namespace {

const char kLayout[] =
    "<layer width=\"200\" height=\"100\"><body><rec id=\"1\" pos=\"10,10,60,40\">0</rec></body></layer>";

const UINT WM_TEST_FIRST = WM_APP + 1;
const UINT WM_TEST_SECOND = WM_APP + 2;

// Inside a message's handling: until a request of the agent's waits in the
// queue.
bool WaitForAnAgentRequest(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    MSG message;
    while (!PeekMessageW(&message, NULL, UiAgent::kRunMessage, UiAgent::kRunMessage, PM_NOREMOVE)) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, milliseconds - elapsed, QS_POSTMESSAGE);
    }
    return true;
}

}  // namespace

TEST(WindowFreezeTest, AStreamsPictureHeldForItsFrameIsOnTheScreenBeforeTheFreeze) {
    LoadHostTables();
    ParkTheMouse();
    UiAgent agent;
    TestHost host(nullptr, kLayout);
    HANDLE secondTaken = CreateEventW(NULL, TRUE, FALSE, NULL);
    bool requestBehindTheSecond = false;
    host.onInitDialog = [&] { host.PostMessage(WM_TEST_FIRST); };
    host.onAppMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TEST_FIRST) {
            // A stream's first change after a quiet frame: on the screen at
            // once.
            host.SetItemText(1, L"1");
            host.PostMessage(WM_TEST_SECOND);
        } else if (message == WM_TEST_SECOND) {
            // Its next, within the same frame: the loop holds its picture for
            // the rest of the frame, and the freeze's request comes next.
            host.SetItemText(1, L"2");
            SetEvent(secondTaken);
            requestBehindTheSecond = WaitForAnAgentRequest(20000);
        }
        return 0;
    };
    BOOL frozen = FALSE;
    BOOL paintWaitedWhileFrozen = TRUE;
    agent.Start([&](UiAgent& a) {
        if (WaitForSingleObject(secondTaken, 20000) == WAIT_OBJECT_0) {
            const CStringW path = testbed::FreshFolder(L"window_freeze") + L"\\window.bmp";
            WindowFreeze freeze;
            POINT corner = {0, 0};
            frozen = freeze.Freeze(a, host.m_hWnd, path, &corner);
            // What waits for its paint now is not on the screen the driver
            // reads.
            paintWaitedWhileFrozen = GetUpdateRect(host.m_hWnd, NULL, FALSE);
            freeze.Thaw();
        }
        a.RunOnUi([&] { host.EndDialog(1); });
    });
    EXPECT_EQ(host.DoModal(NULL, NULL), 1u);
    EXPECT_TRUE(agent.Join());
    CloseHandle(secondTaken);
    ASSERT_TRUE(requestBehindTheSecond) << "the freeze's request never came";
    ASSERT_TRUE(frozen) << "the window's picture was not taken";
    EXPECT_FALSE(paintWaitedWhileFrozen) << "the freeze held the thread with a change not yet on the screen";
}
