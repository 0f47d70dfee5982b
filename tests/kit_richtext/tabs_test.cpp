// The tab control in a host window: the strip's geometry, selection with
// the host's veto (code 5), hover (code 10), the page "cursel" names, hit
// tests through to the current page, titles and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "richtext_support.h"
#include "vxwin/controls/vx_richtext_ex.h"
#include "vxwin/controls/vx_tab_ctrl.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"
#include "vxwin/vx_window_registry.h"

namespace {

// The first %s takes attributes of the control, the second those of the middle tab. The page at
// index i has id 41 + i and its text 51 + i, and the tests rely on this numbering. The img stands
// between two tabs on purpose, to show that it takes no index.
const char kThreePages[] =
    "<tabctrl id=\"40\" class=\"rt_tabs\" pos=\"0,0,-0,-0\" tabheight=\"24\" tabspacing=\"4\" tabpos=\"10\" %s>"
    "<tab title=\"一\" id=\"41\"><richtext id=\"51\" pos=\"0,0,50,20\">WWW</richtext></tab>"
    "<tab title=\"二\" id=\"42\" %s><richtext id=\"52\" pos=\"0,0,50,20\">b</richtext></tab>"
    "<img id=\"49\"/>"
    "<tab title=\"三\" id=\"43\"><richtext id=\"53\" pos=\"20,20,70,40\">c</richtext></tab>"
    "</tabctrl>";

class TabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRichTextTables();
        ASSERT_TRUE(IsWindow(host.window()));
        // Set before a test loads its layout, because the creator makes the elements for the
        // layout's tags.
        dialog.SetControlCreator(&creator);
    }
    // Deletes the dialog's children while the host window is still there to be notified. One test
    // has already sent this message by then, so the dialog must bear it twice.
    void TearDown() override { dialog.SendElementMessage(WM_DESTROY, 0, 0); }

    // The control inside a dialog at (0, 0, 400, 300), placed and in the host.
    CVxTabCtrl* Load(const char* attributes = "tabwidth=\"80\"", const char* middle = "") {
        char xml[2048];
        snprintf(xml, sizeof(xml), kThreePages, attributes, middle);
        // Has room for the longest xml, 2047 characters, and the dlg element around it.
        char layout[2600];
        snprintf(layout, sizeof(layout), "<dlg pos=\"0,0,-0,-0\">%s</dlg>", xml);
        EXPECT_TRUE(LoadFromXml(dialog, layout));
        dialog.SetContainer(host.window());
        WINDOWPOS place = {};
        place.cx = 400;
        place.cy = 300;
        dialog.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
        // Drops what loading and placing reported, so a test counts only the notices it causes
        // itself.
        host.notices.clear();
        CVxTabCtrl* tabs = dynamic_cast<CVxTabCtrl*>(dialog.FindChildByCmdID(40));
        // ASSERT macros need a function returning void, so a missing control is recorded here and
        // the null pointer goes back to the test. A child of another class ends here too, as the
        // cast then gives null.
        if (!tabs) ADD_FAILURE() << "no tab control in " << layout;
        return tabs;
    }
    // The index must name an existing page, since GetTab gives null for others.
    static bool Shown(CVxTabCtrl* tabs, int index) { return tabs->GetTab(index)->IsVisible(FALSE) != FALSE; }

    // Members are destroyed in reverse order, so the dialog goes first, before the creator and the
    // host window it was given. Keep it last.
    NotifyHost host;
    CVxControlCreator creator;
    CVxDialog dialog;
};

TEST_F(TabsTest, PagesAreTheTabChildrenAndOtherChildrenAreIgnored) {
    CVxTabCtrl* tabs = Load();
    ASSERT_TRUE(tabs != NULL);
    ASSERT_EQ(3, tabs->GetTabCount());
    // Index 2 is the third tab although the img comes before it, so the ignored child leaves no
    // gap in the numbering.
    EXPECT_EQ(L"三", tabs->GetTab(2)->GetTitle());
    EXPECT_TRUE(tabs->GetTab(3) == NULL);
    EXPECT_TRUE(tabs->GetTab(-1) == NULL);
    EXPECT_TRUE(dialog.FindChildByCmdID(49) == NULL) << "the img child is not a page";
    EXPECT_EQ(tabs->GetTab(1), tabs->FindChildByCmdID(42));
    EXPECT_EQ(52, tabs->FindChildByCmdID(52)->GetCmdID()) << "found inside a page that is not shown";
    // An unsupported side is refused and changes nothing: the tab's top is still 0 afterwards.
    EXPECT_EQ(E_FAIL, tabs->SetAttribute("tabalign", "bottom", FALSE));
    EXPECT_EQ(0, tabs->GetItemRect(1).top) << "the strip stays on top";
}

TEST_F(TabsTest, HiddenPagesTakeNoRoomInTheStrip) {
    CVxTabCtrl* tabs = Load();
    EXPECT_TRUE(RectIs(tabs->GetItemRect(0), 10, 0, 90, 24));
    // Each tab starts one width and one spacing after the one before: 10 + 80 + 4 = 94, and its
    // right edge is 94 + 80 = 174.
    EXPECT_TRUE(RectIs(tabs->GetItemRect(1), 94, 0, 174, 24));
    EXPECT_TRUE(RectIs(tabs->GetItemRect(2), 178, 0, 258, 24));
    EXPECT_TRUE(RectIs(tabs->GetFrameRect(), 0, 24, 400, 300));

    tabs = Load("tabwidth=\"80\"", "hide=\"1\"");
    // The third tab moves up to 94, the place of the hidden one, which gives up its spacing as
    // well as its width. The index stays 2.
    EXPECT_TRUE(RectIs(tabs->GetItemRect(2), 94, 0, 174, 24));
    // On the left side tabpos counts downwards, so the third tab starts at 10 + 2 * 28 = 66. The
    // frame begins after the tab width and framepos, at 80 + 6 = 86.
    tabs = Load("tabwidth=\"80\" tabalign=\"left\" framepos=\"6\"");
    EXPECT_TRUE(RectIs(tabs->GetItemRect(2), 0, 66, 80, 90)) << "down the left, 24 + 4 a step";
    EXPECT_TRUE(RectIs(tabs->GetFrameRect(), 86, 0, 400, 300));
}

// Without a width the tab takes its skin's, and tabs step by that plus the
// spacing instead of piling up.
TEST_F(TabsTest, ATabWidthOfZeroStepsByTheSkinWidth) {
    CVxSkinBase* skin = VxSkinRegistry::Instance().GetSkin("tab_hot");
    ASSERT_TRUE(skin != NULL);
    const SIZE size = skin->GetSkinSize();
    // A skin without width would make the sums below pass even if the tabs piled up.
    ASSERT_GT(size.cx, 0);
    CVxTabCtrl* tabs = Load("tabskin=\"tab_hot\" tabwidth=\"0\"");
    // With a skin 60 wide, for example, the second tab would start at 74 and the third at 138.
    EXPECT_EQ(10 + size.cx + 4, tabs->GetItemRect(1).left);
    EXPECT_EQ(10 + 2 * (size.cx + 4), tabs->GetItemRect(2).left);
}

TEST_F(TabsTest, CurselShowsThePageItNames) {
    struct Case {
        const char* attributes;
        const char* middle;
        int current;
    } cases[] = {
        {"tabwidth=\"80\" cursel=\"2\"", "", 2},
        {"tabwidth=\"80\" cursel=\"1\"", "", 1},
        {"tabwidth=\"80\" cursel=\"1\"", "hide=\"2\"", 0},  // a hidden page gives way to the first visible one
        {"tabwidth=\"80\" cursel=\"9\"", "", 0},            // so does a page that does not exist
        {"tabwidth=\"80\" cursel=\"-1\"", "", 0},
    };
    for (const Case& c : cases) {
        CVxTabCtrl* tabs = Load(c.attributes, c.middle);
        EXPECT_EQ(c.current, tabs->GetCurSel()) << c.attributes << c.middle;
        // Exactly one page may be shown, so the other two are checked as well as the current one.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i == c.current, Shown(tabs, i)) << c.attributes << " page " << i;
    }
}

TEST_F(TabsTest, AHiddenFirstPageMakesTheNextOneCurrent) {
    char xml[] =
        "<dlg pos=\"0,0,-0,-0\"><tabctrl id=\"40\" tabwidth=\"50\" tabheight=\"20\">"
        "<tab hide=\"1\"/><tab/><tab/></tabctrl></dlg>";
    // No container and no size are given here: the load alone must settle which page is current.
    ASSERT_TRUE(LoadFromXml(dialog, xml));
    CVxTabCtrl* tabs = dynamic_cast<CVxTabCtrl*>(dialog.FindChildByCmdID(40));
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_TRUE(Shown(tabs, 1));
    EXPECT_FALSE(Shown(tabs, 0));
}

TEST_F(TabsTest, TheHostCanRefuseASelection) {
    CVxTabCtrl* tabs = Load();
    host.vetoSelection = TRUE;
    // The point (100, 10) lies in the second tab, which spans 94 to 174.
    tabs->SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(100, 10));
    ASSERT_EQ(1u, host.Of(NM_VX_TAB_SELCHANGE).size());
    const NotifyHost::Notice notice = host.Of(NM_VX_TAB_SELCHANGE)[0];
    // The notice carries the id of the control, not that of the tab pressed, which is given by
    // index.
    EXPECT_EQ(40u, notice.itemId);
    EXPECT_EQ(1, notice.value1) << "the new index";
    EXPECT_EQ(0, notice.value2) << "the current index";
    EXPECT_EQ(host.window(), notice.from);
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_TRUE(Shown(tabs, 0));
    EXPECT_FALSE(Shown(tabs, 1));

    host.vetoSelection = FALSE;
    host.notices.clear();
    tabs->SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(200, 10));
    EXPECT_EQ(2, tabs->GetCurSel());
    EXPECT_TRUE(Shown(tabs, 2));
    EXPECT_FALSE(Shown(tabs, 0));
    RECT content;
    tabs->FindChildByCmdID(53)->GetRect(&content);
    // The text's own position, (20, 20, 70, 40), is moved down by the 24 pixels of the strip.
    EXPECT_TRUE(RectIs(content, 20, 44, 70, 64)) << "the new page is placed in the frame";
    EXPECT_FALSE(host.Of(NM_VX_INVALIDATE).empty());

    host.notices.clear();
    tabs->SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(200, 10));
    // The tabs end at 258, so 300 is in the strip but on none of them.
    tabs->SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(300, 10));
    EXPECT_TRUE(host.Of(NM_VX_TAB_SELCHANGE).empty()) << "a press on the current tab or beside the tabs does nothing";
}

TEST_F(TabsTest, ASelectionWhoseHandlerDeletesTheControlEndsThere) {
    CVxTabCtrl* tabs = Load();
    ASSERT_TRUE(tabs != NULL);
    size_t heard = 0;
    host.onNotify = [&](const NotifyHost::Notice& notice) {
        // Other codes are passed over, so a notice sent during the destruction does not start a
        // second one from in here.
        if (notice.code != NM_VX_TAB_SELCHANGE) return;
        dialog.SendElementMessage(WM_DESTROY, 0, 0);
        // Counted after the destruction, so notices it sends itself are allowed. Anything the
        // control sends once the handler has returned makes the count differ.
        heard = host.notices.size();
    };
    tabs->SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(100, 10));
    // The handler refers to locals of this test, so it must be gone before TearDown sends its own
    // messages. From here on the tabs pointer is dead and must not be used.
    host.onNotify = nullptr;
    EXPECT_TRUE(dialog.GetChildren().empty()) << "the handler ran";
    EXPECT_EQ(heard, host.notices.size()) << "nothing more is heard of the deleted control";
}

TEST_F(TabsTest, HoverIsReportedAsNewAndOld) {
    CVxTabCtrl* tabs = Load();
    // The moves go to tab 1, again tab 1, tab 2, then the current tab 0. They report (1, -1),
    // nothing, (2, 1) and (-1, 2), new before old. The leave that follows finds no hovered tab and
    // reports nothing, which makes three.
    tabs->SendElementMessage(WM_MOUSEMOVE, 0, PointParam(100, 10));
    tabs->SendElementMessage(WM_MOUSEMOVE, 0, PointParam(101, 10));
    tabs->SendElementMessage(WM_MOUSEMOVE, 0, PointParam(200, 10));
    tabs->SendElementMessage(WM_MOUSEMOVE, 0, PointParam(20, 10));
    tabs->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    const std::vector<NotifyHost::Notice> hovers = host.Of(NM_VX_TAB_HOVER);
    ASSERT_EQ(3u, hovers.size()) << "one report per change";
    EXPECT_EQ(1, hovers[0].value1);
    EXPECT_EQ(-1, hovers[0].value2);
    EXPECT_EQ(2, hovers[1].value1);
    EXPECT_EQ(1, hovers[1].value2);
    EXPECT_EQ(-1, hovers[2].value1) << "the current tab is never hovered";
    EXPECT_EQ(2, hovers[2].value2);
    EXPECT_EQ(-1, tabs->GetHoveredTab());
    host.notices.clear();
    tabs->SendElementMessage(WM_MOUSEMOVE, 0, PointParam(100, 10));
    tabs->SendElementMessage(WM_MOUSELEAVE, 0, 0);
    ASSERT_EQ(2u, host.Of(NM_VX_TAB_HOVER).size());
    EXPECT_EQ(-1, host.Of(NM_VX_TAB_HOVER)[1].value1);
    EXPECT_EQ(1, host.Of(NM_VX_TAB_HOVER)[1].value2) << "leaving the control";
}

TEST_F(TabsTest, HitTestsPassThroughToTheCurrentPage) {
    CVxTabCtrl* tabs = Load();
    const DWORD page0Child = tabs->FindChildByCmdID(51)->GetHandle();
    // The text covers (0, 24, 50, 44) in the dialog, its own rectangle below the strip.
    EXPECT_EQ(page0Child, dialog.HitTest(10, 30, TRUE));
    EXPECT_EQ(tabs->GetTab(0)->GetHandle(), dialog.HitTest(200, 200, TRUE)) << "the page where it has no child";
    EXPECT_EQ(tabs->GetHandle(), dialog.HitTest(200, 10, TRUE)) << "the strip is the control's";
    host.vetoSelection = FALSE;
    tabs->SelectTab(2);
    EXPECT_EQ(tabs->FindChildByCmdID(53)->GetHandle(), dialog.HitTest(30, 50, TRUE));
    // The same point hit the text of page 0 before the selection. That text still has its
    // rectangle, but its page is no longer shown.
    EXPECT_EQ(tabs->GetTab(2)->GetHandle(), dialog.HitTest(10, 30, TRUE)) << "the hidden page's child is not hit";
}

TEST_F(TabsTest, PagesCreateTheLayoutsExtendedTags) {
    ASSERT_TRUE(LoadFromXml(dialog, "<dlg pos=\"0,0,-0,-0\"><tabctrl id=\"40\"><tab>"
                                "<richtextex id=\"60\">x</richtextex><rundrect id=\"61\"/></tab></tabctrl></dlg>"));
    // The class is checked as well as the id, because a plain rich text made for this tag would
    // have the id too. The creator was given to the dialog only, not to the page.
    EXPECT_TRUE(dynamic_cast<CVxRichTextEx*>(dialog.FindChildByCmdID(60)) != NULL);
    EXPECT_TRUE(dialog.FindChildByCmdID(61) != NULL);
}

// A title too long for its tab is drawn inside the tab and ends in an
// ellipsis: the last ink of the drawn title is three dots on the baseline,
// not the cut strokes of a letter.
TEST_F(TabsTest, ALongTitleIsDrawnEndingInAnEllipsis) {
    // H is made of full-height strokes, so every letter left in the title is clearly taller than a
    // dot.
    ASSERT_TRUE(LoadFromXml(dialog, "<dlg pos=\"0,0,-0,-0\"><tabctrl id=\"40\" class=\"rt_tabs\" pos=\"0,0,-0,-0\" "
                                    "tabwidth=\"60\" tabheight=\"24\" tabtext=\"FF0000\">"
                                    "<tab title=\"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\"/><tab title=\"H\"/></tabctrl></dlg>"));
    dialog.SetContainer(host.window());
    WINDOWPOS place = {};
    place.cx = 400;
    place.cy = 300;
    dialog.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
    CVxTabCtrl* tabs = dynamic_cast<CVxTabCtrl*>(dialog.FindChildByCmdID(40));
    ASSERT_TRUE(tabs != NULL);
    const RECT tab = tabs->GetItemRect(0);
    ASSERT_TRUE(RectIs(tab, 0, 0, 60, 24));

    TestCanvas canvas(400, 300, 0xFFFFFFFF);
    SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    ASSERT_TRUE(tabs->RedrawRegion(canvas.dc(), NULL));
    // Ink of each column of the first tab: its height, from the topmost to
    // the lowest inked row.
    int tallest = 0, lowest = 0;
    std::vector<int> height(60, 0);
    for (int x = 0; x < 60; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 24; ++y) {
            if (canvas.Rgb(x, y) == 0xFFFFFF) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        // A column without ink keeps height 0, and such columns separate the runs counted below.
        if (top < 0) continue;
        height[x] = bottom - top + 1;
        tallest = std::max(tallest, height[x]);
        lowest = std::max(lowest, bottom);
    }
    ASSERT_GT(tallest, 4) << "the title is drawn";
    // Only the four columns next to the tab are checked, as the second tab draws its own title
    // further right.
    EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 60, 0, 64, 24)) << "nothing of it beyond its tab";
    // From the right: three runs of short ink (the dots), then a letter.
    int x = 59, dots = 0;
    // Each round skips blank columns and then takes one run of inked ones, keeping its greatest
    // height. If the tab runs out of ink first, dots stays under 3 and the last check fails.
    while (x >= 0 && dots < 3) {
        while (x >= 0 && height[x] == 0) --x;
        if (x < 0) break;
        int runHeight = 0;
        while (x >= 0 && height[x] > 0) runHeight = std::max(runHeight, height[x--]);
        // With letters 10 pixels high a dot may be up to 5 high, while a letter's stroke, at 10,
        // fails.
        EXPECT_LE(runHeight * 2, tallest) << "dot " << dots + 1 << " from the right is a dot, not a letter";
        ++dots;
    }
    EXPECT_EQ(3, dots);
}

// A "cursel" set at run time shows that page, as at load: the page it
// names when it exists and is not hidden, else the first visible one,
// placed in the frame and redrawn.
TEST_F(TabsTest, CurselSetAtRunTimeShowsThePageItNames) {
    struct Case {
        const char* middle;
        const char* cursel;
        int current;
    } const cases[] = {
        {"", "2", 2},
        {"", "1", 1},
        {"hide=\"1\"", "1", 0},  // a hidden page gives way to the first visible one
        {"", "9", 0},
        {"", "-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursel " << c.cursel << " " << c.middle);
        // Starts from cursel 1, so the case that sets 1 again names the page already shown and
        // must still redraw.
        CVxTabCtrl* tabs = Load("tabwidth=\"80\" cursel=\"1\"", c.middle);
        ASSERT_TRUE(tabs != NULL);
        // An index that names no page is accepted too: it selects the fallback instead of
        // returning an error.
        EXPECT_EQ(S_OK, tabs->SetAttribute("cursel", c.cursel, FALSE));
        EXPECT_EQ(c.current, tabs->GetCurSel());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i == c.current, Shown(tabs, i)) << "page " << i;
        EXPECT_FALSE(host.Of(NM_VX_INVALIDATE).empty()) << "the control is redrawn";
        EXPECT_TRUE(host.Of(NM_VX_TAB_SELCHANGE).empty()) << "as at load, the host is not asked";
        // Page 2 was not shown at load, so its place and its hits must come from the change made
        // here.
        if (c.current == 2) {
            RECT content;
            tabs->FindChildByCmdID(53)->GetRect(&content);
            EXPECT_TRUE(RectIs(content, 20, 44, 70, 64)) << "the page is placed in the frame";
            EXPECT_EQ(tabs->FindChildByCmdID(53)->GetHandle(), dialog.HitTest(30, 50, TRUE)) << "and hit";
        }
    }
}

TEST_F(TabsTest, TheStripAndTheCurrentPagePaint) {
    CVxTabCtrl* tabs = Load("tabwidth=\"80\" tabtext=\"FF0000\" cursel=\"0\"");
    TestCanvas canvas(400, 300, 0xFFFFFFFF);
    SetBkMode(canvas.dc(), TRANSPARENT);
    EXPECT_TRUE(tabs->RedrawRegion(canvas.dc(), NULL));
    int red = 0;
    // Columns 10 to 257 are those of the three tabs. The second comparison weighs green first, and
    // blue matters only where green is exactly 0x60, so it keeps strong reds and leaves out pale
    // edge pixels.
    for (int x = 10; x < 258; ++x)
        for (int y = 0; y < 24; ++y)
            if ((canvas.Rgb(x, y) >> 16) > 0xC0 && (canvas.Rgb(x, y) & 0xFFFF) < 0x6060) ++red;
    EXPECT_GT(red, 10) << "the titles in tabtext";
    EXPECT_GT(canvas.CountDifferent(0xFFFFFF, 0, 24, 60, 50), 0) << "the current page's text";
}

}  // namespace
