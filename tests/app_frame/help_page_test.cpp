// The help page's slides, driven tick by tick.
#include <gtest/gtest.h>

#include "app_support.h"
#include "vl_help_dlg.h"

namespace {

// The help page, shown in a plain window of the test's.
class HelpPageTest : public ::testing::Test {
protected:
    // The parent has the 650 by 330 size RunPage gives the page, so the page fills it exactly.
    void SetUp() override {
        apptest::LoadKitTables();
        apptest::InstallSeams();
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 650, 330, NULL,
                                   NULL, NULL, NULL);
    }
    void TearDown() override {
        apptest::RemoveSeams();
        // The page goes while the window it was made in still exists, and the next test then gets
        // a new page with its own parent.
        VLHelpDlg::DestroyInstance();
        DestroyWindow(m_parent);
    }

    // The script runs on the agent's thread while the page belongs to the test's, so scripts read
    // the page's state through RunOnUi. A failed ASSERT here leaves only this function; the test's
    // body goes on after it.
    void RunPage(const UiAgent::Script& script) {
        UiAgent agent;
        VLHelpDlg* page = VLHelpDlg::GetInstance(m_parent);
        ASSERT_TRUE(page != NULL);
        MoveWindow(page->m_hWnd, 0, 0, 650, 330, FALSE);
        ShowWindow(page->m_hWnd, SW_SHOW);
        agent.Start(script);
        EXPECT_TRUE(agent.Join());
    }
    // The picture fills the view, edge on edge, and no other picture shows
    // any of itself there.
    static void ExpectAloneInView(UiAgent& a, HWND page, int index) {
        for (int other = 0; other < 4; ++other) {
            const RECT picture = a.Rect(page, VLHelpDlg::PictureIdOfIndex(other));
            RECT overlap;
            if (other == index)
                EXPECT_TRUE(EqualRect(&picture, &kView))
                    << "picture " << other << " at " << picture.left << "," << picture.top << "," << picture.right
                    << "," << picture.bottom;
            else
                EXPECT_FALSE(IntersectRect(&overlap, &picture, &kView))
                    << "picture " << other << " shows in the view at " << picture.left << "," << picture.right;
        }
    }
    // The sliding view of the layout, in the page's coordinates.
    static const RECT kView;
    HWND m_parent = NULL;
    // Current and Offset use the page unchecked, so they may be called only while it exists.
    static int Current() { return VLHelpDlg::PeekInstance()->GetCurrent(); }
    static int Offset() { return VLHelpDlg::PeekInstance()->GetOffset(); }
    // Every pending timer of the page is ours to drive.
    static void StopRealTimers(HWND page) {
        for (UINT id : {1000u, 2000u, 3000u}) KillTimer(page, id);
    }
};

// The view is 456 wide, which makes six slide steps of 76.
const RECT HelpPageTest::kView = {87, 45, 543, 273};

}  // namespace

TEST_F(HelpPageTest, IdsOfIndices) {
    EXPECT_EQ(10000u, VLHelpDlg::PictureIdOfIndex(0));
    // Indices wrap at four pictures: 7 gives 3, so 10003, and 5 gives 1, so dot 31002. A negative
    // index gives 0, an id outside the pictures -1.
    EXPECT_EQ(10003u, VLHelpDlg::PictureIdOfIndex(7));
    EXPECT_EQ(0u, VLHelpDlg::PictureIdOfIndex(-1));
    EXPECT_EQ(31002u, VLHelpDlg::DotIdOfIndex(5));
    EXPECT_EQ(2, VLHelpDlg::PictureIndexOfId(10002));
    EXPECT_EQ(-1, VLHelpDlg::PictureIndexOfId(9999));
}

TEST_F(HelpPageTest, AutomaticSlideTakesSixTicksAndMovesTheDot) {
    RunPage([&](UiAgent& a) {
        HWND page = a.WaitForHost(VLHelpDlg::kLayoutId);
        a.RunOnUi([&] { StopRealTimers(page); });
        a.PostTimer(page, VLHelpDlg::TimerPause);
        // The pause tick starts the slide with a timer of its own; killed here, it cannot add
        // steps to the posted ones.
        a.RunOnUi([&] { KillTimer(page, VLHelpDlg::TimerAutoSlide); });
        // Offsets run 76, 152, up to 380. The sixth step would reach 456, a whole view, so it is
        // checked by the current picture instead.
        for (int tick = 1; tick <= 5; ++tick) {
            a.PostTimer(page, VLHelpDlg::TimerAutoSlide);
            int offset = -1;
            a.RunOnUi([&] { offset = Offset(); });
            EXPECT_EQ(76 * tick, offset);
        }
        a.PostTimer(page, VLHelpDlg::TimerAutoSlide);
        int current = -1;
        a.RunOnUi([&] {
            current = Current();
            // Stopped in the same call that reads the picture, so no new slide begins before the
            // rectangles are compared.
            StopRealTimers(page);
        });
        EXPECT_EQ(1, current);
        ExpectAloneInView(a, page, 1);
    });
}

TEST_F(HelpPageTest, DotOfThePictureInViewDoesNothingAndFarDotsSlidePictureByPicture) {
    RunPage([&](UiAgent& a) {
        HWND page = a.WaitForHost(VLHelpDlg::kLayoutId);
        a.RunOnUi([&] { StopRealTimers(page); });
        a.Click(page, 31001);
        BOOL manual = TRUE;
        // KillTimer succeeds only when the timer exists, so its result tells whether the click
        // started a slide.
        a.RunOnUi([&] { manual = KillTimer(page, VLHelpDlg::TimerManualSlide); });
        EXPECT_FALSE(manual) << "the picture in view: no slide";

        a.Click(page, 31004);
        a.RunOnUi([&] { KillTimer(page, VLHelpDlg::TimerManualSlide); });
        // Three pictures forward, six ticks each, then the tick that sees
        // the target reached.
        int current = 0;
        // Three slides of six ticks make 18; picture 3 must fill the view on the last.
        for (int tick = 0; tick < 18; ++tick) a.PostTimer(page, VLHelpDlg::TimerManualSlide);
        a.RunOnUi([&] { current = Current(); });
        EXPECT_EQ(3, current);
        ExpectAloneInView(a, page, 3);
        a.Click(page, 31001);
        a.RunOnUi([&] { KillTimer(page, VLHelpDlg::TimerManualSlide); });
        // The way back from picture 3 to picture 0 is given the same 18 ticks.
        for (int tick = 0; tick < 18; ++tick) a.PostTimer(page, VLHelpDlg::TimerManualSlide);
        a.RunOnUi([&] {
            current = Current();
            StopRealTimers(page);
        });
        EXPECT_EQ(0, current);
        ExpectAloneInView(a, page, 0);
    });
}

TEST_F(HelpPageTest, PictureClickOpensTheHelpAddressThroughTheWebLinkSeam) {
    RunPage([&](UiAgent& a) {
        HWND page = a.WaitForHost(VLHelpDlg::kLayoutId);
        a.RunOnUi([&] { StopRealTimers(page); });
        a.Click(page, 10000);
    });
    // Fatal, because the next line indexes the first link.
    ASSERT_EQ(1u, apptest::Seams().links.size());
    // Find returns a position: 0 means the address begins with the scheme, -1 that it is absent.
    EXPECT_EQ(0, apptest::Seams().links[0].Find(L"https://"));
}
