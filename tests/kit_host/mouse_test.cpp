// Mouse input turned into element messages and host notifications, as
// message-order tables: what the elements and the window class received, in
// order, compared with what must arrive.
#include <gtest/gtest.h>

#include "host_support.h"
#include "seams/shell_open.h"
#include "seams/window_drag.h"

namespace {

// Header 0-40: 10 plain, 11 a button, 12 plain that takes header presses,
// 13 a radio box. Body from y 40: 1 and 2 side by side, 3 a link, an
// element without id, 5 (the tests disable it) and 6 with a tooltip.
const char kLayout[] =
    "<layer width=\"400\" height=\"200\" resize=\"1\">"
    "<header height=\"40\">"
    "<rec id=\"10\" pos=\"10,10,60,30\"/>"
    "<rec_button id=\"11\" pos=\"70,10,120,30\"/>"
    "<rec id=\"12\" pos=\"130,10,180,30\" headacceptlbtndownmsg=\"1\"/>"
    "<rec_radio id=\"13\" pos=\"190,10,240,30\"/>"
    "</header>"
    "<body>"
    "<rec id=\"1\" pos=\"10,10,60,40\"/>"
    "<rec id=\"2\" pos=\"60,10,110,40\"/>"
    "<rec id=\"3\" pos=\"120,10,170,40\" href=\"https://example.com/page\"/>"
    "<rec pos=\"180,10,230,40\"/>"
    "<rec id=\"5\" pos=\"240,10,290,40\"/>"
    "<rec id=\"6\" pos=\"300,10,350,40\" tip=\"第六项\" class=\"fx_hand\"/>"
    "<rec id=\"7\" pos=\"300,80,350,110\" href=\"calc.exe\"/>"
    "</body></layer>";

// One message to send. For WM_COMMAND x is the command id and y is unused, for WM_MOUSELEAVE both
// are ignored, and otherwise they are the point in the window's client area.
struct Action {
    UINT message;
    int x;
    int y;
};

// The two recorders below are plain functions without a context argument, so they find the log of
// the running test here. It is set in SetUp and null again after TearDown; calling a recorder
// outside that time would dereference null.
MessageLog* g_log = nullptr;

BOOL RecordOpen(LPCWSTR url) {
    // The converted text belongs to a temporary that lives until the end of this statement; the
    // std::string copies it before that.
    g_log->Add("open " + std::string(CW2A(url, CP_UTF8)));
    return TRUE;
}

void RecordDrag(HWND) { g_log->Add("drag"); }

// Puts recorders in place of opening an address and dragging a window, so both show up in the log
// in order with the messages and nothing is really opened or dragged.
class MouseInput : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
        g_log = &m_log;
        SetShellOpenFunction(&RecordOpen);
        SetWindowDragFunction(&RecordDrag);
    }
    void TearDown() override {
        // The recorders are taken out before the log pointer is cleared, so none of them can run
        // with a null log.
        SetShellOpenFunction(NULL);
        SetWindowDragFunction(NULL);
        g_log = nullptr;
    }

    // A fresh host, then the actions sent to it one after the other.
    std::vector<std::string> Run(std::initializer_list<Action> actions, const char* layout = kLayout,
                                 HWND parent = NULL) {
        // The new host is built before the old one is deleted. Pointers to the previous host or
        // its elements are dead after this line, so a test that calls Run twice must fetch them
        // again.
        m_host.reset(new TestHost(&m_log, layout));
        HWND window = m_host->Create(parent);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and Run has to return
        // one.
        EXPECT_NE(window, nullptr);
        // The result is ignored since some layouts passed in have no element 5.
        m_host->EnableItem(5, FALSE);
        // What creating the window and disabling the element logged is dropped; the events
        // returned belong to the actions alone.
        m_log.Clear();
        for (const Action& action : actions) {
            // The id goes in the low word with a high word and lParam of 0, the form in which
            // Enter and Escape reach a window.
            if (action.message == WM_COMMAND)
                SendMessageW(window, WM_COMMAND, MAKEWPARAM(action.x, 0), 0);
            else if (action.message == WM_MOUSELEAVE)
                SendMessageW(window, WM_MOUSELEAVE, 0, 0);
            else
                SendMessageW(window, action.message, 0, At(action.x, action.y));
        }
        // Returned by value, so messages a test sends later go to the log without changing this
        // result.
        return m_log.Events();
    }

    // The log is declared before the host and is therefore destroyed after it, so the host can
    // still write to it while it goes away.
    MessageLog m_log;
    std::unique_ptr<TestHost> m_host;
};

const UINT MOVE = WM_MOUSEMOVE, DOWN = WM_LBUTTONDOWN, UP = WM_LBUTTONUP, DBL = WM_LBUTTONDBLCLK,
           RDOWN = WM_RBUTTONDOWN, RUP = WM_RBUTTONUP;

}  // namespace

TEST_F(MouseInput, PressMoveOffAndReleaseIsNoClick) {
    // The header takes the first 40 pixels, so y = 60 in the window is y = 20 in the body, inside
    // element 1. The press captures the mouse: the move and the release at (390, 190) still go to
    // element 1, but the move is not notified. The point is outside the element, so the release
    // gives a leave in place of a click.
    EXPECT_TRUE(SameSequence(Run({{MOVE, 20, 60}, {DOWN, 20, 60}, {MOVE, 390, 190}, {UP, 390, 190}}),
                             {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 1 WM_LBUTTONDOWN", "notify LDOWN 1",
                              "elem 1 WM_MOUSEMOVE", "elem 1 WM_LBUTTONUP", "elem 1 WM_MOUSELEAVE",
                              "notify LEAVE 1"}));
    EXPECT_EQ(m_host->GetHoverElement(), 0u);
    EXPECT_FALSE(m_host->HasCaptureFlag());
}

TEST_F(MouseInput, PressAndReleaseOnOneElementIsAClickWithItsTag) {
    // Press and release differ by 10 pixels both ways and still make a click, because the element
    // has to be the same and not the point. The last word of the click is the element's tag in the
    // layout.
    EXPECT_TRUE(SameSequence(Run({{DOWN, 20, 60}, {UP, 30, 70}}),
                             {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_LBUTTONUP", "notify CLICK 1 rec"}));
}

TEST_F(MouseInput, ALinkIsOpenedInsteadOfClickedAndOnlyAWebOrMailAddress) {
    // The open request comes at the place where the click notification would have been, after the
    // element has had its release.
    EXPECT_TRUE(SameSequence(Run({{DOWN, 130, 60}, {UP, 130, 60}}),
                             {"elem 3 WM_LBUTTONDOWN", "notify LDOWN 3", "elem 3 WM_LBUTTONUP",
                              "open https://example.com/page"}));
    // A program name in "href" is handed to nobody, and is no click either.
    EXPECT_TRUE(SameSequence(Run({{DOWN, 310, 130}, {UP, 310, 130}}),
                             {"elem 7 WM_LBUTTONDOWN", "notify LDOWN 7", "elem 7 WM_LBUTTONUP"}));
}

TEST_F(MouseInput, AnElementWithoutIdReportsThePressButNoClick) {
    // The log shows 0 for the missing id. Element and host both get the press, and the release
    // still reaches the element; the host is simply told of no click.
    EXPECT_TRUE(SameSequence(Run({{DOWN, 190, 60}, {UP, 190, 60}}),
                             {"elem 0 WM_LBUTTONDOWN", "notify LDOWN 0", "elem 0 WM_LBUTTONUP"}));
}

TEST_F(MouseInput, ADisabledElementIsReportedButNeitherHoveredNorPressed) {
    // Run has disabled element 5. The host hears of both moves while the element gets no message,
    // and press and release leave no trace at all. The double click is different: it reaches the
    // element and the host in spite of the disabling.
    EXPECT_TRUE(SameSequence(Run({{MOVE, 250, 60}, {MOVE, 260, 60}, {DOWN, 250, 60}, {UP, 250, 60}, {DBL, 250, 60}}),
                             {"notify MOVE 5", "notify MOVE 5", "elem 5 WM_LBUTTONDBLCLK", "notify DBLCLK 5 rec"}));
    EXPECT_FALSE(m_host->Element(5)->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));
}

TEST_F(MouseInput, MovingBetweenAdjacentElementsReportsTheNewOneBeforeTheOldOneLeaves) {
    // The elements meet at x = 60, so there is no empty ground between them. A handler of LEAVE 1
    // has therefore already heard MOVE 2 and must not take the leave to mean that the mouse is
    // over nothing.
    EXPECT_TRUE(SameSequence(Run({{MOVE, 20, 60}, {MOVE, 70, 60}}),
                             {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 2 WM_MOUSEMOVE", "notify MOVE 2",
                              "elem 1 WM_MOUSELEAVE", "notify LEAVE 1"}));
    // The old element's leave comes last but must not wipe out the hover that element 2 has just
    // been given.
    EXPECT_EQ(m_host->GetHoverElement(), m_host->Element(2)->GetHandle());
    EXPECT_TRUE(m_host->Element(2)->GetState() & VX_STATE_HOVER);
    EXPECT_FALSE(m_host->Element(1)->GetState() & VX_STATE_HOVER);
}

TEST_F(MouseInput, LeavingTheWindowReportsTheLastElementOrNone) {
    // With nothing hovered the host is still told that the mouse has gone, with id 0 and without
    // an element message.
    EXPECT_TRUE(SameSequence(Run({{WM_MOUSELEAVE, 0, 0}}), {"notify LEAVE 0"}));
    EXPECT_TRUE(SameSequence(Run({{MOVE, 20, 60}, {WM_MOUSELEAVE, 0, 0}}),
                             {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 1 WM_MOUSELEAVE", "notify LEAVE 1"}));
    // The capture flag goes with the mouse, the capture itself is not released.
    Run({{DOWN, 20, 60}, {WM_MOUSELEAVE, 0, 0}});
    EXPECT_FALSE(m_host->HasCaptureFlag());
    EXPECT_EQ(m_host->GetPushedElement(), 0u);
    EXPECT_FALSE(m_host->Element(1)->GetState() & VX_STATE_PUSHED);
}

// The right button makes no click, just a press and a release. When the release lands on another
// element, neither that one nor the pressed one hears of it.
TEST_F(MouseInput, RightButtonPressAndReleaseOnOneElement) {
    EXPECT_TRUE(SameSequence(Run({{RDOWN, 70, 60}, {RUP, 70, 60}}),
                             {"elem 2 WM_RBUTTONDOWN", "notify RDOWN 2", "elem 2 WM_RBUTTONUP", "notify RUP 2"}));
    EXPECT_TRUE(SameSequence(Run({{RDOWN, 70, 60}, {RUP, 20, 60}}), {"elem 2 WM_RBUTTONDOWN", "notify RDOWN 2"}));
}

TEST_F(MouseInput, EnterAndEscapeAreClicksOnItemsOneAndTwo) {
    // IDOK is 1 and IDCANCEL is 2, the same numbers as the items' ids. No element takes part:
    // there is no element message, and the tag at the end of the line is empty.
    EXPECT_TRUE(SameSequence(Run({{WM_COMMAND, IDOK, 0}, {WM_COMMAND, IDCANCEL, 0}}),
                             {"notify CLICK 1 ", "notify CLICK 2 "}));
}

// At y = 20 the presses fall in the header, and x picks the element: 20 the plain one, 80 the
// button, 140 the one that takes presses. A window with nomove swallows the press, so neither a
// drag nor an element message follows. In a child layer the header has no dragging role and its
// elements are pressed like those of a body.
TEST_F(MouseInput, APressInTheHeaderDragsTheWindowUnlessTheElementTakesIt) {
    struct Case {
        const char* name;
        const char* layout;
        bool childLayer;
        int x;
        std::initializer_list<const char*> expected;
    } cases[] = {
        {"plain element", kLayout, false, 20, {"drag"}},
        {"a button", kLayout, false, 80, {"elem 11 WM_LBUTTONDOWN", "notify LDOWN 11"}},
        {"an element that takes header presses", kLayout, false, 140, {"elem 12 WM_LBUTTONDOWN", "notify LDOWN 12"}},
        {"a window that does not move", "<layer width=\"400\" height=\"200\" nomove=\"1\"><header height=\"40\">"
                                        "<rec id=\"10\" pos=\"10,10,60,30\"/></header></layer>",
         false, 20, {}},
        {"a child layer", "<layer width=\"400\" height=\"200\" child=\"1\"><header height=\"40\">"
                          "<rec id=\"10\" pos=\"10,10,60,30\"/></header></layer>",
         true, 20, {"elem 10 WM_LBUTTONDOWN", "notify LDOWN 10"}},
    };
    // A child layer needs a window to sit in. This host has no log, so it adds nothing to the
    // sequences compared.
    TestHost parent(nullptr, "<layer width=\"500\" height=\"300\"><body/></layer>");
    ASSERT_NE(parent.Create(NULL), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameSequence(Run({{DOWN, c.x, 20}}, c.layout, c.childLayer ? parent.m_hWnd : NULL), c.expected));
        // The host goes before the parent does. Otherwise the parent's end would destroy a child
        // window that the fixture's host still holds.
        m_host.reset();
    }
}

// The double click goes by another list than the single press: a button keeps it for itself, while
// a radio box lets the window have it. Where the window takes it, the first one maximises and the
// second restores; where it does not, the window stays as it is both times.
TEST_F(MouseInput, ADoubleClickInTheHeaderMaximisesAndRestoresAResizableWindow) {
    struct Case {
        const char* name;
        int x;
        bool toggles;
    } cases[] = {
        {"plain element", 20, true},
        {"a radio box, not in the double-click list", 200, true},
        {"a button", 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run({});
        HWND window = m_host->m_hWnd;
        SendMessageW(window, DBL, 0, At(c.x, 20));
        EXPECT_EQ(IsZoomed(window) != FALSE, c.toggles);
        SendMessageW(window, DBL, 0, At(c.x, 20));
        EXPECT_FALSE(IsZoomed(window));
        // The log is compared for the button alone. Both double clicks must have reached it as
        // ordinary ones, with the tag "button" and not the layout's "rec_button".
        if (!c.toggles) {
            EXPECT_TRUE(SameSequence(m_log.Events(), {"elem 11 WM_LBUTTONDBLCLK", "notify DBLCLK 11 button",
                                                      "elem 11 WM_LBUTTONDBLCLK", "notify DBLCLK 11 button"}));
        }
    }
}

TEST_F(MouseInput, TheTooltipTakesTheTextOfTheElementUnderTheMouse) {
    Run({{MOVE, 310, 60}});
    HWND tooltip = m_host->GetToolTip();
    ASSERT_NE(tooltip, nullptr);
    // Zeroed, so that a request that writes nothing leaves an empty string and fails the
    // comparison below.
    wchar_t text[64] = {0};
    TOOLINFOW tool = {};
    // The shorter size is accepted by older versions of the common controls as well, which reject
    // the full structure.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // With this flag the tool is identified by a window handle, here the host window itself. There
    // is one tool for the whole window and its text changes with the element under the mouse, so
    // it is read back by the window and not by the element.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_host->m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_host->m_hWnd);
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"第六项");
}

TEST_F(MouseInput, TheTooltipIsMadeWhenTheMouseFirstComesAndOwnedByTheWindow) {
    // A tooltip is a window of its own: a page that is never pointed at
    // (most are hidden at start) makes none.
    Run({});
    EXPECT_EQ(m_host->GetToolTip(), nullptr);
    // Element 1 has no tip of its own. The first move over the window is enough to make the
    // tooltip.
    Run({{MOVE, 20, 60}});
    HWND tooltip = m_host->GetToolTip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), m_host->m_hWnd);
    // Going on to an element that does have a tip reuses the window that exists.
    SendMessageW(m_host->m_hWnd, WM_MOUSEMOVE, 0, At(310, 60));
    EXPECT_EQ(m_host->GetToolTip(), tooltip) << "one per window";
    // The system destroys owned windows along with their owner. The host has to forget the handle
    // too, or it would go on handing out a dead one.
    DestroyWindow(m_host->m_hWnd);
    EXPECT_FALSE(IsWindow(tooltip)) << "it goes with its window";
    EXPECT_EQ(m_host->GetToolTip(), nullptr);
}

TEST_F(MouseInput, TheCursorFollowsTheElementAndTheBorder) {
    Run({{MOVE, 310, 60}});
    HWND window = m_host->m_hWnd;
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors loaded with a NULL instance are shared, so loading one again gives the same
    // handle and the two can be compared.
    EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_HAND));

    // Off every element, on the left border of the resizable window.
    Run({});
    window = m_host->m_hWnd;
    // WM_NCHITTEST carries screen coordinates, unlike the client points of the mouse messages.
    // With the window at (100, 100), the point (102, 200) is (2, 100) inside it, on the left
    // border, and (102, 102) is (2, 2), in the corner.
    MoveWindow(window, 100, 100, 400, 200, FALSE);
    SendMessageW(window, WM_NCHITTEST, 0, At(102, 200));
    EXPECT_EQ(m_host->GetBorderHitCode(), HTLEFT);
    // The message itself says HTCLIENT, yet the sizing cursor appears: the host goes by the code
    // it stored at the last WM_NCHITTEST. The hit test must therefore come before each
    // WM_SETCURSOR.
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_SIZEWE));
    SendMessageW(window, WM_NCHITTEST, 0, At(102, 102));
    EXPECT_EQ(m_host->GetBorderHitCode(), HTTOPLEFT);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_SIZENWSE));
}

TEST_F(MouseInput, DisablingTheHoveredElementTakesItsHoverAway) {
    Run({{MOVE, 20, 60}});
    ASSERT_TRUE(m_host->Element(1)->GetState() & VX_STATE_HOVER);
    EXPECT_TRUE(m_host->EnableItem(1, FALSE));
    // No mouse message comes in between; the hover goes with the disabling itself.
    EXPECT_FALSE(m_host->Element(1)->GetState() & VX_STATE_HOVER);
    EXPECT_TRUE(m_host->Element(1)->IsDisabled(FALSE));
    // There is no item 99, and the call says so with FALSE.
    EXPECT_FALSE(m_host->EnableItem(99, FALSE));
}

TEST_F(MouseInput, ANotificationHandlerThatDeletesTheElementsEndsTheSequenceCleanly) {
    m_host.reset(new TestHost(&m_log, kLayout));
    ASSERT_NE(m_host->Create(NULL), nullptr);
    // The window class loads another layout on the press: the pushed element
    // is gone before its release.
    m_host->onEvent = [&](const VxItemNotify& notify) {
        // The new layout has an element with the same id at the same place, so the release falls
        // on a living element 1. It still gets nothing, because the press belonged to the deleted
        // one; going by id or position would report a click here.
        if (notify.header.code == NM_VX_LBUTTON_DOWN)
            m_host->LoadLayout("<layer width=\"400\" height=\"200\"><body><rec id=\"1\" pos=\"10,10,60,40\"/></body></layer>");
    };
    m_log.Clear();
    SendMessageW(m_host->m_hWnd, DOWN, 0, At(20, 60));
    SendMessageW(m_host->m_hWnd, UP, 0, At(20, 60));
    EXPECT_TRUE(SameSequence(m_log.Events(), {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1"}));
    EXPECT_EQ(m_host->GetPushedElement(), 0u);
}

// A second point on the same element is passed on again without a leave. On a change of element
// the old one is told first, the reverse of the hover order. The end goes to the element tracked
// last and stops the tracking, so the second end, 78, finds nobody. The host's own notifications
// take no part in this.
TEST_F(MouseInput, PointTrackingFollowsTheElementUnderThePoint) {
    Run({});
    HWND window = m_host->m_hWnd;
    SendMessageW(window, WM_VX_TRACK_POINT, At(20, 60), 0);
    SendMessageW(window, WM_VX_TRACK_POINT, At(25, 60), 0);
    SendMessageW(window, WM_VX_TRACK_POINT, At(70, 60), 0);
    SendMessageW(window, WM_VX_TRACK_END, 77, 0);
    SendMessageW(window, WM_VX_TRACK_END, 78, 0);
    EXPECT_TRUE(SameSequence(m_log.Events(),
                             {"elem 1 TRACK_POINT " + std::to_string(At(20, 60)),
                              "elem 1 TRACK_POINT " + std::to_string(At(25, 60)), "elem 1 TRACK_LEAVE",
                              "elem 2 TRACK_POINT " + std::to_string(At(70, 60)), "elem 2 TRACK_END 77"}));
}

// An element whose own message or state change runs the window class's code
// (a control's report, a slider's end of drag), and that code deletes every
// element: the host touches the element no more and reports nothing more of
// it, whichever step it was in.
struct DeletedInItsOwnStep {
    const char* what;
    // Sent before the element is armed, so these steps run normally. The expected events include
    // theirs.
    std::vector<Action> before;
    // A case sets either this message or the state bit below and leaves the other at 0: the
    // reaction runs when the element receives the message, or when it loses the state.
    UINT reactTo;
    DWORD reactToLosing;
    Action last;
    std::vector<std::string> expected;
};

// The place of "layout reloaded" shows how far the host had come. At the release over the element
// the pushed state goes first, so WM_LBUTTONUP is not sent any more. When the mouse moves on,
// LEAVE 1 is dropped after the reload; when it leaves the window, or the button is released
// elsewhere, LEAVE 1 still follows, as that line needs nothing but the id.
TEST_F(MouseInput, AnElementDeletedByItsOwnMessageOrStateChangeIsTouchedNoMore) {
    const DeletedInItsOwnStep cases[] = {
        {"its move", {}, WM_MOUSEMOVE, 0, {MOVE, 20, 60}, {"elem 1 WM_MOUSEMOVE", "layout reloaded"}},
        {"its leave when the mouse moves on",
         {{MOVE, 20, 60}},
         WM_MOUSELEAVE,
         0,
         {MOVE, 70, 60},
         {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 2 WM_MOUSEMOVE", "notify MOVE 2", "elem 1 WM_MOUSELEAVE",
          "layout reloaded"}},
        {"its hover going when the mouse moves on",
         {{MOVE, 20, 60}},
         0,
         VX_STATE_HOVER,
         {MOVE, 70, 60},
         {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 2 WM_MOUSEMOVE", "notify MOVE 2", "layout reloaded"}},
        {"its leave when the mouse leaves the window",
         {{MOVE, 20, 60}},
         WM_MOUSELEAVE,
         0,
         {WM_MOUSELEAVE, 0, 0},
         {"elem 1 WM_MOUSEMOVE", "notify MOVE 1", "elem 1 WM_MOUSELEAVE", "layout reloaded", "notify LEAVE 1"}},
        {"its press ending when the mouse leaves the window",
         {{DOWN, 20, 60}},
         0,
         VX_STATE_PUSHED,
         {WM_MOUSELEAVE, 0, 0},
         {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_MOUSELEAVE", "layout reloaded", "notify LEAVE 1"}},
        {"its press ending at the release",
         {{DOWN, 20, 60}},
         0,
         VX_STATE_PUSHED,
         {UP, 20, 60},
         {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "layout reloaded"}},
        {"its hover going at a release elsewhere",
         {{DOWN, 20, 60}},
         0,
         VX_STATE_HOVER,
         {UP, 70, 60},
         {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_LBUTTONUP", "layout reloaded", "notify LEAVE 1"}},
    };
    for (const DeletedInItsOwnStep& c : cases) {
        SCOPED_TRACE(c.what);
        Run({});
        HWND window = m_host->m_hWnd;
        for (const Action& action : c.before) SendMessageW(window, action.message, 0, At(action.x, action.y));
        // Fetched after the preparing actions and good until the reaction runs, which deletes the
        // object it points to.
        RecordingElement* element = dynamic_cast<RecordingElement*>(m_host->Element(1));
        ASSERT_TRUE(element != NULL);
        element->reactTo = c.reactTo;
        element->reactToLosing = c.reactToLosing;
        // Captures the fixture and not the element, since the element does not survive the load.
        element->reaction = [this]() {
            m_host->LoadLayout("<layer width=\"400\" height=\"200\"><body><rec id=\"9\" pos=\"300,100,350,140\"/>"
                               "</body></layer>");
            m_log.Add("layout reloaded");
        };
        SendMessageW(window, c.last.message, 0, At(c.last.x, c.last.y));
        EXPECT_TRUE(SameSequence(m_log.Events(), c.expected));
        // Element 9 exists in the new layout alone, so finding it proves that the reaction took
        // place. It lies away from the points used here and gets no messages.
        EXPECT_TRUE(m_host->Element(9) != NULL);
        EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to a deleted element";
    }
}

// A container relays a move to every child under the point; a child whose
// move runs the window class's code that deletes the container ends the
// relay there.
TEST_F(MouseInput, AContainerDeletedByItsChildsMoveRelaysNoMore) {
    // This layout has no header, so the container begins at y = 100 of the window and the point
    // (20, 110) is (10, 10) inside it. That lies in both children, which overlap there, so element
    // 22 is next in the relay after 21.
    Run({},
        "<layer width=\"400\" height=\"200\"><body><rec_dlgbtn id=\"20\" pos=\"10,100,110,140\">"
        "<rec id=\"21\" pos=\"0,0,50,40\"/><rec id=\"22\" pos=\"0,0,100,40\"/></rec_dlgbtn></body></layer>");
    RecordingElement* first = dynamic_cast<RecordingElement*>(m_host->Element(21));
    // Element 22 must exist, or its silence below would prove nothing.
    ASSERT_TRUE(first != NULL && m_host->Element(22) != NULL);
    first->reactTo = WM_MOUSEMOVE;
    first->reaction = [this]() {
        m_host->LoadLayout("<layer width=\"400\" height=\"200\"><body/></layer>");
        m_log.Add("layout reloaded");
    };
    SendMessageW(m_host->m_hWnd, MOVE, 0, At(20, 110));
    EXPECT_TRUE(SameSequence(m_log.Events(), {"elem 21 WM_MOUSEMOVE", "layout reloaded"}));
    EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to the deleted container";
}

// The window class's handler of a host event deletes the window object
// itself (a page dropping itself on its own button): neither the host nor
// the window layer touches the object afterwards.
TEST_F(MouseInput, AWindowObjectDeletedByItsOwnEventHandlerIsTouchedNoMore) {
    const struct {
        const char* what;
        UINT code;
        std::vector<Action> actions;
    } cases[] = {
        {"a click", NM_VX_CLICK, {{MOVE, 20, 60}, {DOWN, 20, 60}, {UP, 20, 60}}},
        {"a move", NM_VX_MOUSE_MOVE, {{MOVE, 20, 60}}},
        {"a release elsewhere", NM_VX_MOUSE_LEAVE, {{DOWN, 20, 60}, {UP, 70, 60}}},
        {"the mouse leaving the window", NM_VX_MOUSE_LEAVE, {{MOVE, 20, 60}, {WM_MOUSELEAVE, 0, 0}}},
        {"a press", NM_VX_LBUTTON_DOWN, {{DOWN, 20, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost* host = new Tombstoned<TestHost>(&m_log, kLayout);
        HWND window = host->Create(NULL);
        ASSERT_NE(window, nullptr);
        bool deleted = false;
        // The flag is set before the delete, so an event raised while the object is going away
        // returns at once and does not delete it twice.
        host->onEvent = [&](const VxItemNotify& notify) {
            if (notify.header.code != c.code || deleted) return;
            deleted = true;
            delete host;
        };
        for (const Action& action : c.actions) {
            // The object may be gone after an earlier action, and its window with it; the rest of
            // the actions then have no receiver.
            if (!IsWindow(window)) break;
            SendMessageW(window, action.message, 0, action.message == WM_MOUSELEAVE ? 0 : At(action.x, action.y));
        }
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to the deleted window object";
    }
}

// Losing the capture ends the press like a cancelled one. If the pushed element were kept, the
// next press would still belong to element 1 and element 2 could not be pressed.
TEST_F(MouseInput, APressWhoseCaptureIsLostLeavesTheNextPressFree) {
    struct Case {
        const char* name;
        std::function<void(HWND)> loseCapture;
    } cases[] = {
        {"the system cancels the press", [](HWND window) { SendMessageW(window, WM_CANCELMODE, 0, 0); }},
        {"another window takes the capture",
         [](HWND) {
             // A hidden window is enough: SetCapture takes the mouse away from the host, and the
             // system tells the host so. Releasing and destroying at once leaves no capture behind
             // for the press that follows.
             HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
             SetCapture(other);
             ReleaseCapture();
             DestroyWindow(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run({{DOWN, 20, 60}});
        HWND window = m_host->m_hWnd;
        // Without a capture to lose, the checks below would hold for nothing.
        ASSERT_EQ(GetCapture(), window);
        c.loseCapture(window);
        EXPECT_FALSE(m_host->HasCaptureFlag());
        EXPECT_FALSE(m_host->Element(1)->GetState() & VX_STATE_PUSHED);
        m_log.Clear();
        // The hover of element 1 outlived the lost press, so its leave comes with this move, after
        // element 2 has reported.
        SendMessageW(window, WM_MOUSEMOVE, 0, At(70, 60));
        SendMessageW(window, WM_LBUTTONDOWN, 0, At(70, 60));
        EXPECT_EQ(m_host->GetPushedElement(), m_host->Element(2)->GetHandle());
        EXPECT_TRUE(SameSequence(m_log.Events(),
                                 {"elem 2 WM_MOUSEMOVE", "notify MOVE 2", "elem 1 WM_MOUSELEAVE", "notify LEAVE 1",
                                  "elem 2 WM_LBUTTONDOWN", "notify LDOWN 2"}));
        // Ends the second press, so that the next case does not start with the mouse captured.
        SendMessageW(window, WM_LBUTTONUP, 0, At(70, 60));
    }
}

// Left and right button share one capture. The right release on element 2 must not give it up
// while the left button is still down, or the left release could miss the window.
TEST_F(MouseInput, ARightButtonReleasedDuringALeftPressKeepsTheCapture) {
    Run({{DOWN, 20, 60}, {RDOWN, 70, 60}, {RUP, 70, 60}});
    HWND window = m_host->m_hWnd;
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(m_host->HasCaptureFlag());
    m_log.Clear();
    SendMessageW(window, WM_LBUTTONUP, 0, At(20, 60));
    // The left press came through the right one untouched: its release is a full click on element
    // 1, and that is the moment the capture ends.
    EXPECT_TRUE(SameSequence(m_log.Events(), {"elem 1 WM_LBUTTONUP", "notify CLICK 1 rec"}));
    EXPECT_NE(GetCapture(), window);
    EXPECT_FALSE(m_host->HasCaptureFlag());
}
