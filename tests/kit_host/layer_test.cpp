// "layer" layouts: the window styles each attribute makes, the sizes, the
// placement of the three roots, the border zones.
#include <gtest/gtest.h>

#include <string>

#include "guarded_text.h"
#include "host_support.h"
#include "tinyxml.h"
#include "vxwin/vx_layer_layout.h"
#include "system/xml_depth_guard.h"

namespace {

// The parsed document is a local and is gone when this returns, so the title and frame name that
// the tests compare afterwards must live in the settings object itself. Text without a root
// element leaves the settings exactly as their constructor made them.
VxLayerSettings SettingsOf(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml, NULL, TIXML_ENCODING_UTF8);
    VxLayerSettings settings;
    if (document.RootElement()) VxReadLayerSettings(*document.RootElement(), &settings);
    return settings;
}

// Fixture for the tests that make real windows. The tests that read settings, border codes or
// nesting depth use plain TEST, since they need no window and no host tables.
class LayerWindows : public ::testing::Test {
protected:
    void SetUp() override {
        LoadHostTables();
        ParkTheMouse();
    }
};

}  // namespace

// The two style words are compared whole, so a bit too many fails as well as a missing one.
// Against the plain layer, resize adds 0x00050000 to the style, layered adds 0x00080000 and appwin
// 0x00040000 to the extended style, and noborder trades 0x300 for 0x88 there. A child layer has
// fixed words of its own, which layered does not change either.
TEST(LayerSettings, EachAttributeMakesItsStyles) {
    struct Case {
        const char* layer;
        DWORD style;
        DWORD exStyle;
        BOOL movable;
        BOOL resizable;
    } cases[] = {
        {"<layer/>", 0x800A0000, 0x00010300, TRUE, FALSE},
        {"<layer resize=\"1\"/>", 0x800F0000, 0x00010300, TRUE, TRUE},
        {"<layer child=\"1\"/>", 0x46010000, 0x00010000, TRUE, FALSE},
        {"<layer child=\"1\" layered=\"1\"/>", 0x46010000, 0x00010000, TRUE, FALSE},
        {"<layer layered=\"1\"/>", 0x800A0000, 0x00090300, TRUE, FALSE},
        {"<layer noborder=\"1\"/>", 0x800A0000, 0x00010088, TRUE, FALSE},
        {"<layer appwin=\"1\"/>", 0x800A0000, 0x00050300, TRUE, FALSE},
        {"<layer nomove=\"1\"/>", 0x800A0000, 0x00010300, FALSE, FALSE},
        // A child layer never reads the popup's attributes.
        {"<layer child=\"1\" resize=\"1\" noborder=\"1\" nomove=\"1\"/>", 0x46010000, 0x00010000, TRUE, FALSE},
        // Numbers are decimal; anything else counts as 0.
        {"<layer resize=\"yes\" appwin=\" 1\"/>", 0x800A0000, 0x00010300, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const VxLayerSettings settings = SettingsOf(c.layer);
        EXPECT_EQ(settings.style, c.style);
        EXPECT_EQ(settings.exStyle, c.exStyle);
        EXPECT_EQ(settings.movable, c.movable);
        EXPECT_EQ(settings.resizable, c.resizable);
    }
}

// The attributes arrive as UTF-8. The title is compared as wide text, the frame name as narrow
// text.
TEST(LayerSettings, TitleSizesAndFrameAreRead) {
    const VxLayerSettings settings = SettingsOf(
        "<layer title=\"重装系统\" frame=\"start_page\" width=\"650\" height=\"450\" min_width=\"600\" "
        "min_height=\"x\" holdsize=\"1\"/>");
    EXPECT_STREQ(settings.title, L"重装系统");
    EXPECT_STREQ(settings.frameSkin, "start_page");
    EXPECT_EQ(settings.width, 650);
    EXPECT_EQ(settings.height, 450);
    EXPECT_EQ(settings.minWidth, 600);
    // "x" is no number, so the minimum height becomes 0 and the layer is still read.
    EXPECT_EQ(settings.minHeight, 0);
    EXPECT_TRUE(settings.holdSize);
}

// With a 300 by 200 window, x = 2 still lies in the left zone and x = 4 no longer does; on the
// right 297 is inside the zone. A point near two edges gets the corner code: (0, 198) is bottom
// left, not left or bottom. A window that is not resizable, or is a child, answers HTCLIENT even
// at (2, 100).
TEST(LayerSettings, BorderZonesOfAResizableWindow) {
    const int w = 300, h = 200;
    struct Case {
        int x, y;
        BOOL resizable;
        BOOL child;
        int code;
    } cases[] = {
        {2, 100, TRUE, FALSE, HTLEFT},          {2, 2, TRUE, FALSE, HTTOPLEFT},
        {297, 2, TRUE, FALSE, HTTOPRIGHT},      {150, 0, TRUE, FALSE, HTTOP},
        {150, 199, TRUE, FALSE, HTBOTTOM},      {0, 198, TRUE, FALSE, HTBOTTOMLEFT},
        {299, 199, TRUE, FALSE, HTBOTTOMRIGHT}, {298, 100, TRUE, FALSE, HTRIGHT},
        {4, 4, TRUE, FALSE, HTCLIENT},          {150, 100, TRUE, FALSE, HTCLIENT},
        {2, 100, FALSE, FALSE, HTCLIENT},       {2, 100, TRUE, TRUE, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") resizable " << c.resizable << " child "
                                        << c.child);
        EXPECT_EQ(VxBorderHitTest(c.x, c.y, w, h, c.resizable, c.child), c.code);
    }
    // Without a width there is no border to hit: (2, 2) would be the top left corner of a window
    // with a real size, but gives HTCLIENT here.
    EXPECT_EQ(VxBorderHitTest(2, 2, 0, 200, TRUE, FALSE), HTCLIENT);
}

// A minimum moves the right and bottom edges and leaves the top left corner where it was. The
// given rectangle 10,20,110,70 is 100 by 50; raised to 400 by 120 it ends at 410,140. One of 500
// by 200 is above both minimums and stays as given.
TEST_F(LayerWindows, MinimumSizesRaiseTheLayerSizeAndAGivenRectangle) {
    const char* layout = "<layer width=\"300\" height=\"100\" min_width=\"400\" min_height=\"120\"><body/></layer>";
    struct Case {
        const char* name;
        bool withRect;
        RECT rect;
        RECT expected;
    } cases[] = {
        {"layer size", false, {0, 0, 0, 0}, {0, 0, 400, 120}},
        {"given rectangle", true, {10, 20, 110, 70}, {10, 20, 410, 140}},
        {"given rectangle large enough", true, {10, 20, 510, 220}, {10, 20, 510, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(nullptr, layout);
        // NULL asks for the layer's own size, 300 by 100, which the minimums then raise to 400 by
        // 120.
        HWND window = host.Create(NULL, 0, c.withRect ? &c.rect : NULL);
        ASSERT_NE(window, nullptr);
        const RECT r = WindowRectOf(window);
        EXPECT_TRUE(RectIs(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, r.right - r.left);  // the whole window is client area
    }
}

// The footer stands before the body in the text, yet is placed below it: the kind of root decides,
// not the order. Header and footer take their heights first and the body gets what is left, from
// 40 to 200 - 30 = 170.
TEST_F(LayerWindows, RootsAreStackedHeaderBodyFooter) {
    TestHost host(nullptr,
                  "<layer width=\"300\" height=\"200\"><header height=\"40\"/><footer height=\"30\"/>"
                  "<body/></layer>");
    ASSERT_NE(host.Create(NULL), nullptr);
    EXPECT_TRUE(RectIs(RectOf(&host.GetHeader()), 0, 0, 300, 40));
    EXPECT_TRUE(RectIs(RectOf(&host.GetBody()), 0, 40, 300, 170));
    EXPECT_TRUE(RectIs(RectOf(&host.GetFooter()), 0, 170, 300, 200));
}

// The word is accepted in upper, lower and mixed case, one spelling for each row. As soon as a
// body or a footer exists as well, a full header has height 0 instead of covering the 200 pixels.
TEST_F(LayerWindows, AFullHeaderFillsTheWindowOnlyWhenItIsAlone) {
    struct Case {
        const char* name;
        const char* layout;
        RECT header;
    } cases[] = {
        {"alone", "<layer width=\"300\" height=\"200\"><header height=\"FULL\"/></layer>", {0, 0, 300, 200}},
        {"with a body", "<layer width=\"300\" height=\"200\"><header height=\"full\"/><body/></layer>",
         {0, 0, 300, 0}},
        {"with a footer", "<layer width=\"300\" height=\"200\"><header height=\"Full\"/><footer height=\"20\"/></layer>",
         {0, 0, 300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(nullptr, c.layout);
        ASSERT_NE(host.Create(NULL), nullptr);
        const RECT header = RectOf(&host.GetHeader());
        EXPECT_TRUE(RectIs(header, c.header.left, c.header.top, c.header.right, c.header.bottom));
    }
}

TEST_F(LayerWindows, HoldSizeKeepsTheLayerSizeWhateverItIsGiven) {
    TestHost host(nullptr, "<layer width=\"650\" height=\"450\" holdsize=\"1\"><body/></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    // The call asks for 200 by 100. The position is taken and the size is put back to 650 by 450,
    // so holdsize fixes the size without pinning the window to its place.
    MoveWindow(window, 30, 40, 200, 100, FALSE);
    const RECT r = WindowRectOf(window);
    EXPECT_EQ(r.right - r.left, 650);
    EXPECT_EQ(r.bottom - r.top, 450);
    EXPECT_EQ(r.left, 30);
}

// Maximising is turned into centring here. The size stays, the maximised style bit is not left
// behind, and the middle of the window falls on the middle of the work area. The 150 and 100 below
// are half of 300 and 200: in a work area 1920 wide starting at 0, the left edge would be 960 -
// 150 = 810.
TEST_F(LayerWindows, AWindowThatCannotBeSizedStaysItsSizeWhenMaximisedAndIsCentred) {
    TestHost host(nullptr, "<layer width=\"300\" height=\"200\"><body/></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    // Starts from a corner, so that a centred position afterwards can come from the maximising
    // alone.
    MoveWindow(window, 10, 10, 300, 200, FALSE);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    const RECT r = WindowRectOf(window);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE);
    // GetMonitorInfoW fails unless the structure's size is filled in beforehand.
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_EQ(r.left, (monitor.rcWork.left + monitor.rcWork.right) / 2 - 150);
    EXPECT_EQ(r.top, (monitor.rcWork.top + monitor.rcWork.bottom) / 2 - 100);
}

TEST_F(LayerWindows, AResizableWindowMaximisesToTheWorkAreaAndNotBelowItsLayout) {
    TestHost host(nullptr, "<layer width=\"300\" height=\"200\" resize=\"1\"><body/></layer>");
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    // The structure starts as zeros and the message is sent directly, so the values checked below
    // were written by the window while it handled the message. The window is not really maximised
    // here.
    MINMAXINFO info = {};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_EQ(info.ptMaxSize.x, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(info.ptMaxSize.y, monitor.rcWork.bottom - monitor.rcWork.top);
    // The layout gives no minimum, so the layer's own width and height serve as the smallest size
    // the user can drag to.
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 200);
}

TEST_F(LayerWindows, ALayoutLoadedIntoALiveWindowReplacesAndPlacesTheElements) {
    TestHost host(nullptr, "<layer width=\"300\" height=\"200\"><body><rec id=\"1\" pos=\"0,0,10,10\"/></body></layer>");
    ASSERT_NE(host.Create(NULL), nullptr);
    CVxWindow* first = host.Element(1);
    ASSERT_NE(first, nullptr);
    // The handle is kept in place of the pointer: loading a layout deletes the old elements, and a
    // number can still be looked up in the registry afterwards without touching the dead object.
    const DWORD firstHandle = first->GetHandle();

    ASSERT_TRUE(host.LoadLayout(
        "<layer width=\"300\" height=\"200\"><header height=\"50\"/><body><rec id=\"2\" pos=\"5,6,25,16\"/></body></layer>"));
    EXPECT_EQ(VxWindowRegistry::Instance().GetWindow(firstHandle), nullptr);
    EXPECT_EQ(host.Element(1), nullptr);
    // Positions count from the top left corner of the root. The new header is 50 high, so the body
    // begins at y = 50 and 5,6,25,16 becomes 5,56,25,66. Correct numbers here mean the roots were
    // placed by the load itself, with no resizing in between.
    EXPECT_TRUE(RectIs(RectOf(host.Element(2)), 5, 56, 25, 66));
}

// Text that does not parse and text with a root other than "layer" end alike: the load returns
// false, the host does not count as loaded, and Create then returns NULL.
TEST_F(LayerWindows, ARejectedLayoutMakesNoWindow) {
    struct Case {
        const char* name;
        const char* layout;
    } cases[] = {
        {"not XML", "<layer width="},
        {"another root", "<dialog width=\"10\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(nullptr, NULL);
        EXPECT_FALSE(host.LoadLayout(c.layout));
        EXPECT_FALSE(host.IsLayoutLoaded());
        EXPECT_EQ(host.Create(NULL), nullptr);
    }
    TestHost missing(nullptr, NULL, 59999);
    EXPECT_EQ(missing.Create(NULL), nullptr);
}

namespace {

// A layer whose body holds `levels` containers, each in the one before.
std::string NestedLayout(int levels) {
    // The layer and the body are open around the containers as well, so the innermost element has
    // levels + 2 open elements above it. The closing tags match the opening ones in number, which
    // keeps the text well formed at any depth.
    std::string text = "<layer width=\"300\" height=\"200\"><body>";
    for (int i = 0; i < levels; ++i) text += "<dlg pos=\"0,0,-0,-0\">";
    text += "<rec id=\"1\" pos=\"0,0,10,10\"/>";
    for (int i = 0; i < levels; ++i) text += "</dlg>";
    return text + "</body></layer>";
}

}  // namespace

// The limit is 2 in each row. An element written as <c/> does not count, as nothing can be nested
// in it: <a><b><c/></b></a> is 2 deep, and with <c></c> it is 3. A closing tag takes its level
// away again, so elements side by side do not add up. In <?x><a><b><c>?> the declaration ends
// after x, and the three tags behind it count though none is closed.
TEST(LayoutDepth, OnlyElementsThatTheParserNestsCount) {
    struct Case {
        const char* text;
        BOOL deeper;  // than 2
    } cases[] = {
        {"<a><b/></a>", FALSE},
        {"<a><b><c/></b></a>", FALSE},
        {"<a><b><c></c></b></a>", TRUE},
        {"<a></a><b><c/></b>", FALSE},
        // Not elements: comments, CDATA, declarations, text.
        {"<?xml version=\"1.0\"?><a><!-- <b><c><d> --><b/></a>", FALSE},
        {"<a><b><![CDATA[<c><d>]]></b></a>", FALSE},
        {"<!DOCTYPE a><a>1 &lt; 2<b/></a>", FALSE},
        // A quoted value is read whole, whatever it holds.
        {"<a x=\"/>\"><b y='/>'><c/></b></a>", FALSE},
        {"<a x = \"<b><c>\"><b/></a>", FALSE},
        {"<a x=\"/>\"><b y=\"/>\"><c z=\"/>\"></c></b></a>", TRUE},
        // A quote that opens no value ends the parse there: nothing nests.
        {"<a \"><b><c>\"></c></b></a>", FALSE},
        // What the parser reads as markup ends at the first '>'.
        {"<?x><a><b><c>?>", TRUE},
        {"<1 x=\"><a><b><c>\">", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The guard answers whether the text stays within the limit and the table says whether it
        // goes beyond, hence the negation. Comparing with FALSE turns the BOOL into a bool of the
        // same type.
        EXPECT_EQ(!XmlDepthWithin(c.text, TIXML_ENCODING_UTF8, 2), c.deeper != FALSE);
    }
    // No text has no depth, so NULL is within any limit and the guard does not read through it.
    EXPECT_TRUE(XmlDepthWithin(NULL, TIXML_ENCODING_UTF8, 2));
}

// Sixty containers make 62 open elements with the layer and the body. This guards the other side
// of the limit: it must not be set so low that it turns such a layout away.
TEST_F(LayerWindows, ALayoutNestedDeeperThanRealOnesStillLoadsAndShows) {
    TestHost host(nullptr, NULL);
    EXPECT_TRUE(host.LoadLayout(NestedLayout(60).c_str()));
    ASSERT_NE(host.Create(NULL), nullptr);
    EXPECT_NE(host.Element(1), nullptr);
}

TEST_F(LayerWindows, ALayoutNestedBeyondTheLimitIsRefusedAndTheProcessLives) {
    // Each level is a recursion of the parser and of the kit: this depth
    // ended the process silently. Every test runs in a process of its own,
    // so the crash would show here alone.
    TestHost host(nullptr, NULL);
    const std::string deep = NestedLayout(20000);
    // A layout that is too deep is refused like any other bad one, with a false result and no
    // window, and the host object stays usable for the calls that follow.
    EXPECT_FALSE(host.LoadLayout(deep.c_str()));
    EXPECT_FALSE(host.IsLayoutLoaded());
    EXPECT_EQ(host.Create(NULL), nullptr);
}

// A layout text that ends inside a UTF-8 sequence, with an unreadable page
// right after its terminator: refused, and nothing past its end is read
// (TinyXML itself would step over the terminator into that page).
TEST_F(LayerWindows, ALayoutCutInsideAUtf8SequenceIsRefusedAndNothingBeyondIsRead) {
    // The first text has two bytes of a three-byte sequence, the other two have the lead byte of a
    // four-byte one alone. A reader that trusts the lead byte steps 3 or 4 bytes ahead and so
    // passes the terminator. The cuts lie in an element's text, in an attribute value, and after
    // an ordinary letter.
    const char* const cut[] = {"<layer width=\"300\"><body><rec id=\"1\">\xE4\xB8",
                               "<layer title=\"\xF0", "<layer><body><rec id=\"1\">x\xF0"};
    for (const char* text : cut) {
        SCOPED_TRACE(text);
        // The guarded copy has to be what the host gets. Behind the literal itself there may be
        // readable bytes, and a read past its end would go unnoticed.
        const testbed::GuardedBytes guarded(text, true);
        ASSERT_TRUE(guarded.Data());
        TestHost host(nullptr, NULL);
        EXPECT_FALSE(host.LoadLayout(guarded.Data()));
        EXPECT_FALSE(host.IsLayoutLoaded());
        EXPECT_EQ(host.Create(NULL), nullptr);
    }
    // The counterpart with all three bytes of the sequence, in the same kind of guarded memory. It
    // loads, so the refusals above come from the cut and not from the guard page or from text
    // outside ASCII.
    const testbed::GuardedBytes whole("<layer width=\"300\" height=\"200\"><body><rec id=\"1\" pos=\"10,10,60,40\">"
                                      "\xE4\xB8\xAD</rec></body></layer>",
                                      true);
    TestHost host(nullptr, NULL);
    EXPECT_TRUE(host.LoadLayout(whole.Data()));
    ASSERT_NE(host.Create(NULL), nullptr);
    EXPECT_NE(host.Element(1), nullptr);
}

// Create on a host that already has a window destroys the first window and hands the same elements
// to the second. Nothing is parsed again.
TEST_F(LayerWindows, AHostLoadedFromTextIsCreatedAgainWithItsElements) {
    MessageLog log;
    TestHost host(&log, "<layer width=\"300\" height=\"200\"><body><rec id=\"1\" pos=\"10,10,60,40\">kept</rec>"
                        "</body></layer>");
    HWND first = host.Create(NULL);
    ASSERT_NE(first, nullptr);
    const DWORD element = host.Element(1)->GetHandle();
    // Changed at run time so that the elements kept can be told from elements read anew: parsing
    // the layout again would bring back "kept".
    ASSERT_TRUE(host.SetItemText(1, L"changed"));

    HWND second = host.Create(NULL);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(host.Element(1), nullptr);
    EXPECT_EQ(host.Element(1)->GetHandle(), element);
    EXPECT_EQ(host.Element(1)->GetContainer(), second);
    EXPECT_STREQ(host.GetItemText(1), L"changed");
    log.Clear();
    // The layout has no header, so window and body coordinates are the same and (20, 20) lies in
    // the element at 10,10,60,40. The click shows that the moved element still gets input and
    // still reports to the host.
    SendMessageW(second, WM_LBUTTONDOWN, 0, At(20, 20));
    SendMessageW(second, WM_LBUTTONUP, 0, At(20, 20));
    EXPECT_TRUE(SameSequence(log.Events(),
                             {"elem 1 WM_LBUTTONDOWN", "notify LDOWN 1", "elem 1 WM_LBUTTONUP", "notify CLICK 1 rec"}));

    DestroyWindow(second);
    EXPECT_STREQ(host.GetItemText(1), L"changed") << "the elements stay with the object";
}

namespace {

// A layout with a header, a body and a footer; one of them holds two real
// windows in a "rec_dlg", a "dlg" that becomes a sealed tombstone when
// deleted. Placed when the window is made and when the layout is loaded
// into a live window, each real window reports its first move (code 2).
std::string RealWindowsLayout(const std::string& root) {
    // The root named by the argument gets the real windows and the other two get one plain
    // element, so all three roots exist whichever is chosen. With the header chosen, the body and
    // the footer are still to be placed when the report comes. The windows end at y = 25 and fit
    // even the footer of 30.
    const std::string windows =
        "<rec_dlg pos=\"0,0,-0,-0\"><realwnd id=\"501\" pos=\"5,5,50,25\"/><realwnd id=\"502\" pos=\"60,5,100,25\"/>"
        "</rec_dlg>";
    const std::string plain = "<rec pos=\"5,5,10,10\"/>";
    return "<layer width=\"300\" height=\"200\"><header height=\"60\">" + (root == "header" ? windows : plain) +
           "</header><body>" + (root == "body" ? windows : plain) + "</body><footer height=\"30\">" +
           (root == "footer" ? windows : plain) + "</footer></layer>";
}
// It holds no real windows, so loading it causes no move report of its own. Id 9 does not occur in
// the other layout, which makes it the sign that this one is in place.
const char kPlainLayout[] =
    "<layer width=\"300\" height=\"200\"><body><rec id=\"9\" pos=\"5,5,50,50\"/></body></layer>";

}  // namespace

// The window class's handler of a real window's move report deletes the
// window object or loads another layout, while the host places its roots
// (as its window is made, or as a layout is loaded into it): nothing of the
// deleted objects is touched afterwards, and no element of the old layout
// reports again.
TEST_F(LayerWindows, AMoveReportWhoseHandlerDeletesTheHostOrReloadsItsLayoutEndsThePlacement) {
    enum Handler { kDeleteHost, kReload };
    enum Moment { kCreate, kLoadIntoWindow };
    const struct {
        const char* what;
        Handler handler;
        Moment moment;
    } cases[] = {
        {"the host deleted while its window is made", kDeleteHost, kCreate},
        {"the layout reloaded while its window is made", kReload, kCreate},
        {"the host deleted while a layout is loaded into its window", kDeleteHost, kLoadIntoWindow},
        {"the layout reloaded while a layout is loaded into its window", kReload, kLoadIntoWindow},
    };
    // Three roots times four cases give twelve runs, each with its own host and log. The root
    // decides how much of the placement is still ahead when the handler strikes.
    for (const char* root : {"header", "body", "footer"}) {
        const std::string layout = RealWindowsLayout(root);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", the real windows in the " << root);
            // The counter goes on from run to run, so the value before is kept and compared with
            // the one after.
            const long touchesBefore = testbed::SealedTombstoneTouches();
            MessageLog log;
            TestHost* host = new Tombstoned<TestHost>(&log, c.moment == kCreate ? layout.c_str() : kPlainLayout);
            HWND window = NULL;
            if (c.moment == kLoadIntoWindow) {
                // This first window is made from the plain layout and before the handler is set,
                // so the handler first runs during the load further down.
                window = host->Create(NULL);
                ASSERT_NE(window, nullptr);
            }
            bool handled = false;
            host->onRealWindowMoved = [&](const VxRealWndNotify&) {
                // The handler acts once. A later report would still show in the log, where the
                // comparison below would catch it.
                if (handled) return;
                handled = true;
                if (c.handler == kDeleteHost) {
                    delete host;
                    host = NULL;
                } else {
                    ASSERT_TRUE(host->LoadLayout(kPlainLayout));
                }
                log.Add("handled");
            };
            // Drops what making the first window logged; the sequence checked below then starts
            // with the step under test.
            log.Clear();
            if (c.moment == kCreate) {
                window = host->Create(NULL);
                // A reload in the middle of Create does not make it fail: the host still exists,
                // so the window is returned. NULL comes back when the host was deleted.
                EXPECT_EQ(window == NULL, c.handler == kDeleteHost) << "a window only for the host that still is";
            } else {
                host->LoadLayout(layout.c_str());
            }
            EXPECT_TRUE(handled);
            // Window 502 sits beside 501 in the same container and would be next to report. Its
            // absence shows that the loop over the children stopped, not just the loop over the
            // roots.
            EXPECT_TRUE(SameSequence(log.Events(), {"moved 501", "handled"})) << "no report after the handler's";
            // Much of this runs inside the window's procedure, where the
            // system takes a fault and goes on: the touches are counted as
            // they fault.
            EXPECT_EQ(touchesBefore, testbed::SealedTombstoneTouches()) << "nothing touched a deleted object";
            EXPECT_EQ(0, testbed::DisturbedTombstones());
            // The handler sets the pointer to NULL when it deletes the host, so this part runs for
            // the reload cases.
            if (host) {
                ASSERT_NE(host->Element(9), nullptr) << "the reloaded layout";
                EXPECT_TRUE(RectIs(RectOf(host->Element(9)), 5, 5, 50, 50));
                // The handler refers to locals of this loop, so it is taken off before the host is
                // destroyed.
                host->onRealWindowMoved = nullptr;
                delete host;
            }
            // If the host was deleted during Create, the handle is NULL and this holds by itself.
            // In the other runs it shows that the window went together with its object.
            EXPECT_FALSE(IsWindow(window));
        }
    }
}
