// What must not hurt the list: a host that deletes the rows while it
// handles one of their events, messages sent to the list's message window
// from another thread or posted to it, and links in rows that are not web
// addresses.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "list_fixture.h"
#include "seams/shell_open.h"
#include "tombstone.h"

namespace {

// Addresses handed to RecordOpen, in the order they came. It lives at file scope because the
// opener is installed as a plain function pointer, which carries no context; SetUp empties it so
// that a test sees its own links alone.
std::vector<std::wstring> g_opened;

// Takes the place of the shell call: it copies the text, so the caller's pointer need not outlive
// the call, and answers TRUE as if the address had been opened.
BOOL RecordOpen(LPCWSTR url) {
    g_opened.push_back(url);
    return TRUE;
}

class ListSafetyTest : public ListFixture {
protected:
    // The base comes first, because Fill needs the list it creates.
    void SetUp() override {
        ListFixture::SetUp();
        Fill(20);
        g_opened.clear();
        SetShellOpenFunction(&RecordOpen);
    }
    // The recorder is taken out before the base class destroys the list, the reverse of the order
    // in SetUp.
    void TearDown() override {
        SetShellOpenFunction(NULL);
        ListFixture::TearDown();
    }
    // Here row is an index, and pos counts from the row's own corner: "10,5,50,25" in row 1, which
    // starts at list y 30, covers x 10 to 50 and y 35 to 55. The layout afterwards gives the child
    // that rectangle, without which the mouse could not hit it.
    RowChild* AddChild(int row, const char* attributes) {
        RowChild* child = new RowChild;
        CStringA xml;
        xml.Format("<testrowchild %s/>", attributes);
        EXPECT_TRUE(LoadFromXml(*child, xml));
        Row(row)->AddChild(child);
        list->Relayout(TRUE);
        return child;
    }
    // Deletes every row when the host hears the event.
    void DeleteRowsOn(int event) {
        // The deletion runs inside the notification, so the rows vanish while the code that
        // reported the event is still at work on them. The event is captured by value since the
        // handler outlives this call; it stays installed until a test replaces it.
        host.onNotify = [this, event](const Notice& notice, LPARAM) {
            if (notice.code == NM_VX_LIST_EVENT && notice.list.event == event) list->DeleteAllItems();
        };
    }
};

TEST_F(ListSafetyTest, RowsDeletedWhileTheirPressIsReportedAreLetGo) {
    DeleteRowsOn(RowLButtonDown);
    // List y 45 lies in row 1, which spans 30 to 60.
    Mouse(WM_MOUSEMOVE, 50, 45);
    Mouse(WM_LBUTTONDOWN, 50, 45);
    EXPECT_EQ(0, list->GetItemCount());
    // The rest of the gesture arrives when its row is already gone. A pressed or hovered row still
    // remembered by the list would be used here.
    Mouse(WM_MOUSEMOVE, 50, 60);
    Mouse(WM_LBUTTONUP, 50, 60);
    Mouse(WM_MOUSELEAVE, 0, 0);
    const std::vector<int> events = host.ListEvents();
    ASSERT_EQ(2u, events.size()) << "nothing more about rows that are gone";
    EXPECT_EQ(RowHover, events[0]);
    EXPECT_EQ(RowLButtonDown, events[1]);
    EXPECT_FALSE(list->GetScrollBar()->IsVisible(FALSE));

    Fill(20);  // the list goes on working
    // With the handler still in place the next press would delete the new rows, and no click could
    // follow.
    host.onNotify = nullptr;
    Mouse(WM_MOUSEMOVE, 50, 75);
    Mouse(WM_LBUTTONDOWN, 50, 75);
    Mouse(WM_LBUTTONUP, 50, 75);
    // The host was not cleared, so the two events from before are still in its record; only the
    // last one is of interest.
    EXPECT_EQ(RowClick, host.ListEvents().back());
}

TEST_F(ListSafetyTest, EveryEventMayDeleteTheRows) {
    const int events[] = {RowHover, RowLButtonDown, RowClick, RowLeave, RowDoubleClick, RowRButtonDown,
                          RowRButtonUp, ChildHover, ChildLButtonDown, ChildClick, ChildLeave, ChildDoubleClick,
                          ChildRButtonDown, ChildRButtonUp};
    for (int event : events) {
        // SetUp has already put in 20 rows. Without this the first round would run with 40, and
        // the final count of 0 would say less about the round at hand.
        list->DeleteAllItems();
        Fill(20);
        AddChild(1, "id=\"9\" pos=\"10,5,50,25\"");
        host.Clear();
        DeleteRowsOn(event);
        // Every kind of mouse message over the child, and off it.
        Mouse(WM_MOUSEMOVE, 20, 40);
        Mouse(WM_MOUSEMOVE, 21, 40);
        Mouse(WM_LBUTTONDOWN, 21, 40);
        Mouse(WM_LBUTTONUP, 21, 40);
        Mouse(WM_LBUTTONDBLCLK, 21, 40);
        list->SendElementMessage(WM_RBUTTONDOWN, MK_RBUTTON, HostPoint(21, 40));
        list->SendElementMessage(WM_RBUTTONUP, 0, HostPoint(21, 40));
        // The three ways off: x 200 is still row 1 but beside the child, y 100 is row 3, and the
        // last message leaves the list altogether. They give the leave events their turn.
        Mouse(WM_MOUSEMOVE, 200, 40);
        Mouse(WM_MOUSEMOVE, 200, 100);
        Mouse(WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(0, list->GetItemCount()) << event;
        const std::vector<int> seen = host.ListEvents();
        // An event that the script of messages never brings about would leave the rows in place
        // and fail the count above; this check and the next one also show which event was heard
        // last.
        ASSERT_FALSE(seen.empty()) << event;
        EXPECT_EQ(event, seen.back()) << "the deleting event is the last one heard";
    }
}

// A target that, as a slider does, runs the host's code when it loses a
// state bit; a tombstone when deleted, so that any later use of it shows.
template <class Base>
class LosingReacts : public Base {
public:
    // The base changes the state first, so the reaction sees the bit already gone. The old state
    // is kept in a local because the object may no longer exist after run(), and nothing below
    // that call may touch a member. The test looks at the bits asked to go, whether or not they
    // were set.
    DWORD ModifyState(DWORD add, DWORD remove) override {
        const DWORD before = Base::ModifyState(add, remove);
        if ((remove & reactToLosing) && reaction) {
            // A copy: the target and its reaction may be gone when it returns.
            const std::function<void()> run = reaction;
            run();
        }
        return before;
    }
    // Runs after the destructors in place of the normal release and hands the block to Bury, so
    // that a later write to it can be counted by DisturbedTombstones.
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }

    // Zero matches no bit, so a new target stays quiet while it is loaded and inserted, until the
    // test sets both fields.
    DWORD reactToLosing = 0;
    std::function<void()> reaction;
};

TEST_F(ListSafetyTest, ATargetWhoseStateChangeDeletesTheRowsIsTouchedNoMore) {
    struct Step {
        UINT message;
        // List coordinates, as Mouse takes them.
        int x, y;
    };
    // In the steps, (21, 40) is on the child in row 1, (200, 40) on the same row beside it, and
    // (200, 100) on row 3. Each sequence makes the target lose the named bit at its last step.
    const struct {
        const char* what;
        bool child;  // a row's child, else the row itself
        DWORD bit;
        std::vector<Step> steps;
    } cases[] = {
        {"a child's press ends at the release", true, VX_STATE_PUSHED,
         {{WM_MOUSEMOVE, 21, 40}, {WM_LBUTTONDOWN, 21, 40}, {WM_LBUTTONUP, 21, 40}}},
        {"a child's hover goes when the mouse moves on", true, VX_STATE_HOVER,
         {{WM_MOUSEMOVE, 21, 40}, {WM_MOUSEMOVE, 200, 40}}},
        {"a child's hover goes when the mouse leaves the list", true, VX_STATE_HOVER,
         {{WM_MOUSEMOVE, 21, 40}, {WM_MOUSELEAVE, 0, 0}}},
        {"a child's hover goes at a release elsewhere", true, VX_STATE_HOVER,
         {{WM_MOUSEMOVE, 21, 40}, {WM_LBUTTONDOWN, 21, 40}, {WM_LBUTTONUP, 200, 40}}},
        {"a row's press ends at the release", false, VX_STATE_PUSHED,
         {{WM_MOUSEMOVE, 200, 40}, {WM_LBUTTONDOWN, 200, 40}, {WM_LBUTTONUP, 200, 40}}},
        {"a row's press ends when the mouse leaves the list", false, VX_STATE_PUSHED,
         {{WM_MOUSEMOVE, 200, 40}, {WM_LBUTTONDOWN, 200, 40}, {WM_MOUSELEAVE, 0, 0}}},
        {"a row's hover goes when the mouse moves on", false, VX_STATE_HOVER,
         {{WM_MOUSEMOVE, 200, 40}, {WM_MOUSEMOVE, 200, 100}}},
        {"a row's hover goes when the mouse leaves the list", false, VX_STATE_HOVER,
         {{WM_MOUSEMOVE, 200, 40}, {WM_MOUSELEAVE, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->DeleteAllItems();
        Fill(20);
        // The two kinds of target are unrelated template classes, so the common code below reaches
        // their fields through pointers. These point into the target and are dead once the
        // reaction has deleted it.
        std::function<void()>* reaction = NULL;
        DWORD* bit = NULL;
        if (c.child) {
            LosingReacts<RowChild>* child = new LosingReacts<RowChild>;
            ASSERT_TRUE(LoadFromXml(*child, "<testrowchild id=\"9\" pos=\"10,5,50,25\"/>"));
            Row(1)->AddChild(child);
            reaction = &child->reaction;
            bit = &child->reactToLosing;
        } else {
            LosingReacts<CVxListItem>* row = new LosingReacts<CVxListItem>;
            row->SetAttribute("height", "30", FALSE);
            row->SetAttribute("id", "1999", FALSE);
            // The special row has to be at index 1, where y 40 hits it: one plain row goes before
            // it and 18 after it, which makes 20 again. Ids start over at 1000 with each Fill, so
            // 1999 belongs to this row alone.
            list->DeleteAllItems();
            Fill(1);
            list->InsertItem(row, -1, FALSE);
            Fill(18);
            reaction = &row->reaction;
            bit = &row->reactToLosing;
        }
        list->Relayout(TRUE);
        host.Clear();
        size_t heard = 0;
        bool deleted = false;
        *bit = c.bit;
        *reaction = [&]() {
            list->DeleteAllItems();
            deleted = true;
            // Counted after the deletion has returned, so events sent during it are allowed; one
            // sent later makes the final count larger than this.
            heard = host.ListEvents().size();
        };
        for (const Step& step : c.steps) Mouse(step.message, step.x, step.y);
        // Without this a sequence that never took the bit away would pass the event and tombstone
        // checks for nothing.
        EXPECT_TRUE(deleted);
        EXPECT_EQ(0, list->GetItemCount());
        EXPECT_EQ(heard, host.ListEvents().size()) << "nothing more is heard of rows that are gone";
        EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to a deleted target";
    }
}

TEST_F(ListSafetyTest, TheMessageWindowIgnoresSendsFromOtherThreads) {
    HWND messageWindow = list->GetMessageWindow();
    ASSERT_TRUE(IsWindow(messageWindow));
    wchar_t title[32] = {};
    GetWindowTextW(messageWindow, title, 32);
    EXPECT_STREQ(L"vxmsgwnd", title);
    EXPECT_FALSE(IsWindowVisible(messageWindow));

    // The list's own thread is answered through the host.
    HWND answer = NULL;
    // A send within one thread calls the window procedure directly, so the handle is already
    // written through the pointer when the call returns.
    EXPECT_EQ(1, SendMessageW(messageWindow, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&answer)));
    EXPECT_EQ(host.window(), answer);
    EXPECT_EQ(1, host.hostWindowQueries);

    // Another thread is not: nothing reaches the host, nothing is written.
    HWND foreign = NULL;
    // The request is filled in with the handle of a live row and a real rectangle, so that an
    // unknown element cannot be the reason for dropping it.
    VxInvalidateNotify redraw = {};
    redraw.header.code = NM_VX_INVALIDATE;
    redraw.element = Row(0)->GetHandle();
    redraw.rect = MakeRect(0, 0, 10, 10);
    host.Clear();
    // Threads share their memory, so the pointers passed here are valid in the window's own thread
    // as well. An answer would therefore show up in foreign.
    OtherThread::Run([&]() {
        SendMessageW(messageWindow, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&foreign));
        SendMessageW(messageWindow, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(L"from outside"), 0);
        SendMessageW(messageWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&redraw));
    });
    EXPECT_TRUE(foreign == NULL);
    // The 1 is the query made by the list's own thread above; the count is expected to survive the
    // Clear in between.
    EXPECT_EQ(1, host.hostWindowQueries);
    EXPECT_TRUE(host.tooltips.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ListSafetyTest, MessagesPostedToTheMessageWindowNeverReachIt) {
    HWND messageWindow = list->GetMessageWindow();
    HWND written = NULL;
    host.Clear();
    // Success only means that the message was queued, not that anyone handled it.
    ASSERT_TRUE(PostMessageW(messageWindow, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&written)));
    ASSERT_TRUE(PostMessageW(messageWindow, WM_VX_UPDATE_TOOLTIP, reinterpret_cast<WPARAM>(L"posted"), 0));
    ASSERT_TRUE(PostMessageW(messageWindow, WM_CLOSE, 0, 0));
    OtherThread::Run([&]() {
        PostMessageW(messageWindow, WM_VX_GET_HOST_WND, 0, reinterpret_cast<LPARAM>(&written));
    });
    // The queue must be emptied before the checks. Messages still waiting in it would let them
    // pass without having been tried.
    PumpMessages();
    EXPECT_TRUE(written == NULL);
    EXPECT_EQ(0, host.hostWindowQueries);
    EXPECT_TRUE(host.tooltips.empty());
    EXPECT_TRUE(IsWindow(messageWindow)) << "a posted close does not take the window away";

    // The rows still reach the host through it.
    Mouse(WM_MOUSEMOVE, 50, 45);
    EXPECT_FALSE(host.ListEvents().empty());
}

TEST_F(ListSafetyTest, AChildsLinkOpensOnlyForWebAddresses) {
    // The children sit in rows 1 to 4, each at 5 to 25 below its row's top, so the clicks at y 40,
    // 70, 100 and 130 each land 10 pixels down in one of them.
    AddChild(1, "id=\"11\" pos=\"10,5,50,25\" href=\"https://example.com/下载\"");
    AddChild(2, "id=\"12\" pos=\"10,5,50,25\" href=\"C:\\Windows\\notepad.exe\"");
    AddChild(3, "id=\"13\" pos=\"10,5,50,25\" href=\"javascript:alert(1)\"");
    AddChild(4, "id=\"14\" pos=\"10,5,50,25\" href=\"http://example.com/a\"");
    for (int y : {40, 70, 100, 130}) {
        Mouse(WM_MOUSEMOVE, 20, y);
        Mouse(WM_LBUTTONDOWN, 20, y);
        Mouse(WM_LBUTTONUP, 20, y);
    }
    // Of the four clicks only the https and the http address arrive, in click order; the file path
    // and the script are not passed to the opener.
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_EQ(L"https://example.com/下载", g_opened[0]);
    EXPECT_EQ(L"http://example.com/a", g_opened[1]);
    // This covers the two refused links too: they neither open nor report a click.
    for (const Notice& notice : host.NoticesOf(NM_VX_LIST_EVENT))
        EXPECT_NE(ChildClick, notice.list.event) << "a link is opened instead of reporting a click";
}

}  // namespace
