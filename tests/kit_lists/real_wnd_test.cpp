// Hosted real windows: the host's child window with the element's id is
// kept over the element (one made later too), reported after every move
// (code 2), shown and
// hidden with the element as far as its containers are visible, hidden
// (not destroyed) with the element, and painted with it ("realwnd2"); in a
// layered host "realwndex" also keeps a popup over the element.
#include <gtest/gtest.h>

#include "host_support.h"
#include "tombstone.h"
#include "vxwin/controls/vx_real_wnd.h"
#include "vxwin/controls/vx_tab_ctrl.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"

namespace {

const int kPageId = 501;

class RealWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadListTables();
        panel.SetControlCreator(&creator);
    }
    void TearDown() override { panel.SendElementMessage(WM_DESTROY, 0, 0); }
    // The panel of a layout, in the host, and its first element.
    CVxWindow* LoadPanel(const char* xml) {
        EXPECT_TRUE(LoadFromXml(panel, xml));
        panel.SetContainer(host.window());
        return panel.GetChildren().empty() ? NULL : panel.GetChildren()[0];
    }

    TestHost host{640, 480, 77};
    CVxControlCreator creator;
    CVxDialog panel;
    CountingChild page{host.window(), kPageId, TRUE};
};

TEST_F(RealWndTest, TheWindowFollowsTheElementWithOneReportPerChange) {
    CVxRealWnd element;
    ASSERT_TRUE(LoadFromXml(element, "<realwnd id=\"501\" pos=\"10,20,-10,-20\"/>"));
    element.SetContainer(host.window());
    EXPECT_EQ(page.window(), element.GetRealWindow());

    PlaceIn(element, 400, 300);
    EXPECT_TRUE(RectIs(page.Placement(), 10, 20, 390, 280));
    std::vector<Notice> moves = host.NoticesOf(NM_VX_REALWND_MOVED);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(501u, moves[0].moved.id);
    EXPECT_TRUE(RectIs(moves[0].moved.rect, 10, 20, 390, 280));
    EXPECT_EQ(host.window(), moves[0].from);
    EXPECT_EQ(77u, moves[0].idFrom);

    PlaceIn(element, 400, 300);  // the same place: no report
    EXPECT_EQ(1u, host.NoticesOf(NM_VX_REALWND_MOVED).size());

    PlaceIn(element, 500, 300);  // the host grew
    EXPECT_TRUE(RectIs(page.Placement(), 10, 20, 490, 280));
    moves = host.NoticesOf(NM_VX_REALWND_MOVED);
    ASSERT_EQ(2u, moves.size());
    EXPECT_TRUE(RectIs(moves[1].moved.rect, 10, 20, 490, 280));
    EXPECT_TRUE(IsWindowVisible(page.window()));
}

TEST_F(RealWndTest, AMissingWindowStillReportsTheMove) {
    CVxRealWnd element;
    ASSERT_TRUE(LoadFromXml(element, "<realwnd id=\"999\" pos=\"0,0,-0,-0\"/>"));
    element.SetContainer(host.window());
    Place(element, 0, 0, 100, 100);
    element.SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    element.SendElementMessage(WM_DESTROY, 0, 0);
    EXPECT_EQ(1u, host.NoticesOf(NM_VX_REALWND_MOVED).size());
}

TEST_F(RealWndTest, TheWindowShowsOnlyWhenEveryContainerIsVisible) {
    // A hidden container with the page in it, as a layout gives them.
    CVxWindow* element = LoadPanel("<dlg show=\"0\"><realwnd id=\"501\" pos=\"0,0,-0,-0\"/></dlg>");
    ASSERT_TRUE(element != NULL);
    ASSERT_STREQ("realwnd", element->GetTagName());

    panel.ShowRealWindows(TRUE);  // as the host does once it has made its window
    EXPECT_FALSE(IsWindowVisible(page.window())) << "its container is hidden";
    element->SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_FALSE(IsWindowVisible(page.window())) << "its container is still hidden";
    EXPECT_TRUE(element->IsVisible(FALSE));

    panel.SendElementMessage(WM_SHOWWINDOW, TRUE, 0);  // the container's real windows follow it
    EXPECT_TRUE(IsWindowVisible(page.window()));
    panel.SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(page.window()));

    panel.SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    element->SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(page.window()));
}

TEST_F(RealWndTest, AnElementLoadedHiddenKeepsItsPageHidden) {
    CVxWindow* element = LoadPanel("<dlg><realwnd id=\"501\" show=\"0\" pos=\"0,0,-0,-0\"/></dlg>");
    ASSERT_TRUE(element != NULL);
    panel.ShowRealWindows(TRUE);
    EXPECT_FALSE(IsWindowVisible(page.window()));
    element->SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(page.window()));
}

// The host's window made after the elements were placed (a page made once
// the first picture is on the screen) is put on its element when the host
// shows its real windows, shown or hidden as the element is.
TEST_F(RealWndTest, AWindowMadeAfterItsElementWasPlacedTakesThatPlace) {
    ASSERT_TRUE(LoadPanel("<dlg><realwnd id=\"502\" pos=\"10,20,-10,-20\"/>"
                          "<realwnd id=\"503\" show=\"0\" pos=\"10,20,-10,-20\"/></dlg>") != NULL);
    for (CVxWindow* element : panel.GetChildren()) PlaceIn(*element, 400, 300);
    CountingChild shown{host.window(), 502, TRUE}, hidden{host.window(), 503, TRUE};
    panel.ShowRealWindows(TRUE);
    EXPECT_TRUE(RectIs(shown.Placement(), 10, 20, 390, 280));
    EXPECT_TRUE(IsWindowVisible(shown.window()));
    EXPECT_TRUE(RectIs(hidden.Placement(), 10, 20, 390, 280));
    EXPECT_FALSE(IsWindowVisible(hidden.window()));
}

TEST_F(RealWndTest, DestroyingTheElementHidesTheWindowAndLeavesIt) {
    CVxRealWnd* element = new CVxRealWnd;
    ASSERT_TRUE(LoadFromXml(*element, "<realwnd id=\"501\" pos=\"0,0,-0,-0\"/>"));
    element->SetContainer(host.window());
    element->SendElementMessage(WM_DESTROY, 0, 0);
    delete element;
    EXPECT_TRUE(IsWindow(page.window()));
    EXPECT_FALSE(IsWindowVisible(page.window()));
}

TEST_F(RealWndTest, TheSecondKindPaintsItsWindowWithTheElement) {
    CVxRealWnd2 element;
    ASSERT_TRUE(LoadFromXml(element, "<realwnd2 id=\"501\" pos=\"0,0,-0,-0\"/>"));
    element.SetContainer(host.window());
    PumpMessages();
    const int before = page.paints;
    TestCanvas canvas(10, 10);
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(before + 1, page.paints);

    CVxRealWnd plain;
    ASSERT_TRUE(LoadFromXml(plain, "<realwnd id=\"501\" pos=\"0,0,-0,-0\"/>"));
    plain.SetContainer(host.window());
    plain.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(before + 1, page.paints) << "the plain kind paints nothing";
    EXPECT_FALSE(plain.NeedRedrawWhenStateChange());
}

TEST_F(RealWndTest, TheExtendedKindInAPlainHostIsThePlainKind) {
    CVxRealWndEx element;
    ASSERT_TRUE(LoadFromXml(element, "<realwndex id=\"501\" pos=\"0,0,-0,-0\"/>"));
    Place(element, 0, 0, 100, 100);  // no host yet: nothing happens
    RECT rect;
    element.GetRect(&rect);
    EXPECT_TRUE(IsRectEmpty(&rect));

    element.SetContainer(host.window());
    Place(element, 5, 5, 100, 100);
    EXPECT_TRUE(RectIs(page.Placement(), 5, 5, 105, 105));
    EXPECT_EQ(1u, host.NoticesOf(NM_VX_REALWND_MOVED).size());
    element.SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(page.window()));
}

TEST_F(RealWndTest, TheExtendedKindInALayeredHostKeepsItsPopupOverTheElement) {
    host.layered = TRUE;
    SetWindowPos(host.window(), NULL, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                 host.window(), NULL, GetModuleHandleW(NULL), NULL);
    ASSERT_TRUE(popup != NULL);
    {
        CVxRealWndEx element;
        ASSERT_TRUE(LoadFromXml(element, "<realwndex id=\"501\" pos=\"10,20,110,70\"/>"));
        element.SetContainer(host.window());
        element.AttachPopup(popup);
        PlaceIn(element, 400, 300);

        const std::vector<Notice> moves = host.NoticesOf(NM_VX_REALWND_MOVED);
        ASSERT_EQ(2u, moves.size());
        EXPECT_EQ(77u, moves[0].idFrom);
        EXPECT_EQ(static_cast<UINT_PTR>(-1), moves[1].idFrom);
        EXPECT_EQ(static_cast<WPARAM>(-1), moves[1].wParam);
        EXPECT_TRUE(RectIs(moves[1].moved.rect, 10, 20, 110, 70));
        RECT onScreen;
        GetWindowRect(popup, &onScreen);
        EXPECT_TRUE(RectIs(onScreen, 110, 70, 210, 120)) << "the element's place on the screen";
        EXPECT_TRUE(RectIs(page.Placement(), 10, 20, 110, 70));

        element.SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
        EXPECT_FALSE(IsWindowVisible(popup));
        EXPECT_TRUE(IsWindowVisible(page.window())) << "the real window is left alone";
        element.SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
        EXPECT_TRUE(IsWindowVisible(popup));

        element.OnHostMessage(WM_MOVE, 0, MAKELPARAM(300, 200));
        GetWindowRect(popup, &onScreen);
        EXPECT_TRUE(RectIs(onScreen, 300, 200, 400, 250));

        element.SendElementMessage(WM_DESTROY, 0, 0);
        EXPECT_FALSE(IsWindow(popup));
        EXPECT_TRUE(IsWindow(page.window()));
    }
}

template <class Element>
CVxRealWnd* MakeTombstoned() {
    return new Tombstoned<Element>;
}

// A move report (code 2) whose handler deletes the element, for each kind
// and each report: the element is a sealed tombstone then, so any touch of
// it afterwards faults, and the report it would send next is never sent.
TEST_F(RealWndTest, AMoveReportWhoseHandlerDeletesTheElementEndsThere) {
    struct Case {
        const char* xml;
        CVxRealWnd* (*make)();
        BOOL layered;
        UINT_PTR deletingRecord;  // idFrom of the record whose handler deletes
    } const cases[] = {
        {"<realwnd id=\"501\" pos=\"0,0,-0,-0\"/>", &MakeTombstoned<CVxRealWnd>, FALSE, 77},
        {"<realwnd2 id=\"501\" pos=\"0,0,-0,-0\"/>", &MakeTombstoned<CVxRealWnd2>, FALSE, 77},
        {"<realwndex id=\"501\" pos=\"0,0,-0,-0\"/>", &MakeTombstoned<CVxRealWndEx>, FALSE, 77},
        {"<realwndex id=\"501\" pos=\"0,0,-0,-0\"/>", &MakeTombstoned<CVxRealWndEx>, TRUE, 77},
        {"<realwndex id=\"501\" pos=\"0,0,-0,-0\"/>", &MakeTombstoned<CVxRealWndEx>, TRUE,
         static_cast<UINT_PTR>(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xml << (c.layered ? " layered, record " : " plain, record ")
                                        << static_cast<INT_PTR>(c.deletingRecord));
        host.layered = c.layered;
        host.Clear();
        CVxRealWnd* doomed = c.make();
        if (CVxRealWndEx* extended = dynamic_cast<CVxRealWndEx*>(doomed)) {
            extended->AttachPopup(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10,
                                                  10, host.window(), NULL, GetModuleHandleW(NULL), NULL));
        }
        ASSERT_TRUE(LoadFromXml(*doomed, c.xml));
        doomed->SetContainer(host.window());
        size_t heard = 0;
        host.onNotify = [&](const Notice& notice, LPARAM) {
            if (notice.code != NM_VX_REALWND_MOVED || notice.idFrom != c.deletingRecord || !doomed) return;
            delete doomed;
            doomed = NULL;
            heard = host.notices.size();
        };
        Place(*doomed, 5, 5, 100, 100);
        host.onNotify = nullptr;
        EXPECT_TRUE(doomed == NULL) << "the handler ran";
        EXPECT_EQ(heard, host.notices.size()) << "nothing more is heard of the deleted element";
        EXPECT_TRUE(IsWindow(page.window()));
        delete doomed;
    }
}

template <class Element>
CVxRealWnd* MakePlain() {
    return new Element;
}

// Without an id the element stands for no window: the host's children
// without an id of their own (id 0) are left where and as they are.
TEST_F(RealWndTest, AnElementWithoutAnIdMovesAndHidesNoWindow) {
    CountingChild unrelated(host.window(), 0, TRUE);
    SetWindowPos(unrelated.window(), NULL, 300, 200, 30, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    struct Case {
        const char* xml;
        CVxRealWnd* (*make)();
    } const cases[] = {
        {"<realwnd pos=\"0,0,-0,-0\"/>", &MakePlain<CVxRealWnd>},
        {"<realwnd2 pos=\"0,0,-0,-0\"/>", &MakePlain<CVxRealWnd2>},
        {"<realwndex pos=\"0,0,-0,-0\"/>", &MakePlain<CVxRealWndEx>},
        {"<realwnd id=\"0\" pos=\"0,0,-0,-0\"/>", &MakePlain<CVxRealWnd>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CVxRealWnd* element = c.make();
        ASSERT_TRUE(LoadFromXml(*element, c.xml));
        element->SetContainer(host.window());
        EXPECT_TRUE(element->GetRealWindow() == NULL);
        Place(*element, 10, 10, 100, 100);
        element->SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
        element->SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
        element->ShowRealWindow(FALSE);
        element->SendElementMessage(WM_DESTROY, 0, 0);
        delete element;
        EXPECT_TRUE(RectIs(unrelated.Placement(), 300, 200, 330, 220)) << "not moved";
        EXPECT_TRUE(IsWindowVisible(unrelated.window())) << "not hidden";
    }
}

TEST_F(RealWndTest, TheFactoriesKnowTheTags) {
    const char* const tags[] = {"realwnd", "realwnd2", "realwndex"};
    for (const char* tag : tags) {
        CVxWindow* element = panel.CreateChild(tag);
        ASSERT_TRUE(element != NULL) << tag;
        EXPECT_STREQ(tag, element->GetTagName());
        EXPECT_TRUE(dynamic_cast<CVxRealWnd*>(element) != NULL) << tag;
        delete element;
    }
    EXPECT_TRUE(creator.CreateControl("realwnd") == NULL) << "a built-in tag, not an extended one";
}

}  // namespace

namespace {

// A container whose layout step places a real window whose move report
// (code 2) runs a handler that deletes the container: the container is a
// sealed tombstone then, so that any touch of it afterwards faults, and it
// lays out, shows and redraws nothing more.
enum ContainerStep {
    kPlace,             // the container is placed: every child (page) after the other
    kAppendToDialog,    // a real window is appended from XML to a placed dialog
    kCurselAtRunTime,   // "cursel" set in code before the control was placed
    kSelectTabInCode,   // a tab selected in code before the control was placed
};

const char kDialogOfTwo[] =
    "<dlg pos=\"0,0,-0,-0\"><realwnd id=\"501\" pos=\"5,5,105,105\"/><realwnd id=\"502\" pos=\"5,110,105,200\"/>"
    "</dlg>";
const char kTabsOfTwoPages[] =
    "<tabctrl pos=\"0,0,-0,-0\" tabwidth=\"50\" tabheight=\"20\">"
    "<tab title=\"一\"><realwnd id=\"501\" pos=\"5,5,105,105\"/><realwnd id=\"503\" pos=\"5,110,105,200\"/></tab>"
    "<tab title=\"二\"><realwnd id=\"502\" pos=\"5,5,105,105\"/></tab></tabctrl>";
const char kDialogOfTabs[] =
    "<dlg pos=\"0,0,-0,-0\"><tabctrl pos=\"0,0,-0,-0\" tabwidth=\"50\" tabheight=\"20\">"
    "<tab title=\"一\"><realwnd id=\"501\" pos=\"5,5,105,105\"/></tab>"
    "<tab title=\"二\"><realwnd id=\"502\" pos=\"5,5,105,105\"/></tab></tabctrl>"
    "<realwnd id=\"503\" pos=\"5,210,105,250\"/></dlg>";

template <class Container>
CVxContainerWnd* MakeTombstonedContainer() {
    return new Tombstoned<Container>;
}

}  // namespace

TEST_F(RealWndTest, AMoveReportWhoseHandlerDeletesTheContainerEndsItsLayout) {
    CountingChild second(host.window(), 502, TRUE);
    CountingChild third(host.window(), 503, TRUE);
    struct Case {
        const char* what;
        CVxContainerWnd* (*make)();
        const char* xml;
        ContainerStep step;
    } const cases[] = {
        {"a dialog placed", &MakeTombstonedContainer<CVxDialog>, kDialogOfTwo, kPlace},
        {"a real window appended to a dialog", &MakeTombstonedContainer<CVxDialog>, "<dlg pos=\"0,0,-0,-0\"/>",
         kAppendToDialog},
        {"a dialog with a tab control placed", &MakeTombstonedContainer<CVxDialog>, kDialogOfTabs, kPlace},
        {"a tab control placed", &MakeTombstonedContainer<CVxTabCtrl>, kTabsOfTwoPages, kPlace},
        {"a tab control's cursel set in code", &MakeTombstonedContainer<CVxTabCtrl>, kTabsOfTwoPages,
         kCurselAtRunTime},
        {"a tab selected in code", &MakeTombstonedContainer<CVxTabCtrl>, kTabsOfTwoPages, kSelectTabInCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long touchesBefore = testbed::SealedTombstoneTouches();
        CVxContainerWnd* doomed = c.make();
        if (CVxDialog* dialog = dynamic_cast<CVxDialog*>(doomed)) dialog->SetControlCreator(&creator);
        ASSERT_TRUE(LoadFromXml(*doomed, c.xml));
        doomed->SetContainer(host.window());
        if (c.step == kAppendToDialog) Place(*doomed, 0, 0, 400, 300);
        host.Clear();
        size_t heard = 0;
        host.onNotify = [&](const Notice& notice, LPARAM) {
            if (notice.code != NM_VX_REALWND_MOVED || !doomed) return;
            delete doomed;
            doomed = NULL;
            heard = host.notices.size();
        };
        switch (c.step) {
        case kPlace:
            Place(*doomed, 0, 0, 400, 300);
            break;
        case kAppendToDialog: {
            XmlFragment appended("<realwnd id=\"502\" pos=\"5,110,105,200\"/>");
            static_cast<CVxDialog*>(doomed)->AppendChildFromXml(appended.root());
            break;
        }
        case kCurselAtRunTime:
            static_cast<CVxTabCtrl*>(doomed)->SetAttribute("cursel", "1", FALSE);
            break;
        case kSelectTabInCode:
            static_cast<CVxTabCtrl*>(doomed)->SelectTab(1);
            break;
        }
        host.onNotify = nullptr;
        EXPECT_TRUE(doomed == NULL) << "the handler ran";
        EXPECT_EQ(heard, host.notices.size()) << "nothing more is heard of the deleted container";
        EXPECT_EQ(touchesBefore, testbed::SealedTombstoneTouches()) << "nothing touched the deleted container";
        EXPECT_EQ(0, testbed::DisturbedTombstones());
        delete doomed;
    }
}
