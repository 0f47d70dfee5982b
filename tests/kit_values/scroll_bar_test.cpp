// The list's scroll bar on its own: range, thumb size and place, the
// conversions between thumb pixels and positions, the thumb following the
// pointer from the press, a press on the track, a bar shorter than the
// smallest thumb, and the capsule it paints.
#include <gtest/gtest.h>

#include <vector>

#include "values_support.h"
#include "vxwin/controls/vx_list_scroll_bar.h"
#include "vxwin/vx_kit_messages.h"

namespace {

// Stands for the list: keeps the bar's messages.
class BarParent : public CVxWindow {
public:
    VX_DECLARE_TAG(BarParent, "testbarparent")
    BOOL ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_VX_SCROLLBAR_MOVED) moves.push_back(static_cast<int>(wParam));
        if (message == WM_VX_SCROLLBAR_BUTTON) buttons.push_back(static_cast<int>(wParam));
        return CVxWindow::ProcessMessage(window, message, wParam, lParam, result);
    }
    std::vector<int> moves;
    std::vector<int> buttons;
};

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadValueTables();
        bar.SetParentHandle(parent.GetHandle());
    }
    // The bar as a list places it: at the right edge, the list's height.
    void PlaceBar(int height, int page, int total) {
        WINDOWPOS position = {};
        position.x = 289;
        position.cx = 11;
        position.cy = height;
        bar.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        bar.SetRange(page, total);
    }
    LPARAM At(int y) { return MAKELPARAM(294, y); }

    BarParent parent;
    CVxWindowScollBar bar;
};

TEST_F(ScrollBarTest, TheRangeGivesTheMaximumAndTheThumb) {
    struct Case {
        int view, total;
        int maximum, thumb;
        bool visible;
    } cases[] = {
        {300, 1000, 700, 90, true},
        {300, 10000, 9700, 20, true},  // 9 by the formula, never below 20
        {300, 300, 0, 0, false},
        {300, 100, 0, 0, false},
        {300, 301, 1, 299, true},
    };
    for (const Case& c : cases) {
        CVxWindowScollBar fresh;
        WINDOWPOS position = {};
        position.cx = 11;
        position.cy = c.view;
        fresh.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        fresh.SetRange(c.view, c.total);
        EXPECT_EQ(c.maximum, fresh.GetMaxPos()) << c.total;
        EXPECT_EQ(c.visible, fresh.IsVisible(FALSE) != FALSE) << c.total;
        if (c.visible) {
            EXPECT_EQ(c.thumb, fresh.GetThumbLength()) << c.total;
        }
    }
}

TEST_F(ScrollBarTest, PositionsAndThumbPixelsConvertRoundingAwayFromZero) {
    PlaceBar(300, 300, 1000);  // maximum 700, thumb 90, travel 210
    bar.SetPos(350);
    EXPECT_EQ(350, bar.GetPos());
    EXPECT_EQ(105, bar.GetThumbRect().top);
    EXPECT_EQ(195, bar.GetThumbRect().bottom);
    EXPECT_EQ(4, bar.PixelsToPos(1));  // 3.33 up
    EXPECT_EQ(-4, bar.PixelsToPos(-1));
    EXPECT_EQ(700, bar.PixelsToPos(210));
    EXPECT_EQ(1, bar.PosToPixels(1));  // 0.3 up
    EXPECT_EQ(210, bar.PosToPixels(700));

    bar.SetPos(701);  // outside the range: ignored
    bar.SetPos(-1);
    EXPECT_EQ(350, bar.GetPos());

    bar.SetRange(300, 600);  // the position is brought into the new range
    EXPECT_EQ(300, bar.GetPos());
    bar.SetRange(300, 300);
    EXPECT_EQ(0, bar.GetPos());
    EXPECT_FALSE(bar.IsVisible(FALSE));
}

TEST_F(ScrollBarTest, DraggingTheThumbByOnePixelMovesAWholeStep) {
    PlaceBar(300, 300, 1000);
    bar.DragThumb(1);
    EXPECT_EQ(4, bar.GetPos());
    bar.DragThumb(-1);
    EXPECT_EQ(0, bar.GetPos());
    bar.DragThumb(-50);  // at the top already
    EXPECT_EQ(0, bar.GetPos());
    ASSERT_EQ(3u, parent.moves.size());
    EXPECT_EQ(4, parent.moves[0]);
    EXPECT_EQ(-4, parent.moves[1]);
    EXPECT_EQ(0, parent.moves[2]);
}

TEST_F(ScrollBarTest, TheThumbFollowsThePointerFromThePress) {
    PlaceBar(300, 300, 1000);  // maximum 700 over a travel of 210
    bar.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40));  // on the thumb (0 to 90)
    EXPECT_EQ(1, bar.GetDragMode());
    int total = 0;
    for (int y = 41; y <= 40 + 105; ++y) {
        bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(y));
        // Never ahead of the pointer: the thumb moved as far as the pointer did.
        EXPECT_NEAR(y - 40, bar.GetThumbRect().top, 1) << y;
    }
    for (int change : parent.moves) total += change;
    EXPECT_EQ(350, bar.GetPos()) << "half the travel is half the range";
    EXPECT_EQ(350, total) << "the list heard every change";

    // One pixel more is 3.33 positions, rounded to 3.
    parent.moves.clear();
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(40 + 105 + 1));
    EXPECT_EQ(353, bar.GetPos());
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(40 + 1000));  // far below: the end
    EXPECT_EQ(700, bar.GetPos());
    EXPECT_EQ(210, bar.GetThumbRect().top);
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(40 - 1000));  // far above: the top
    EXPECT_EQ(0, bar.GetPos());
    bar.SendElementMessage(WM_LBUTTONUP, 0, At(0));
    EXPECT_EQ(0, bar.GetDragMode());
    ASSERT_EQ(2u, parent.buttons.size());
    EXPECT_EQ(WM_LBUTTONDOWN, parent.buttons[0]);
    EXPECT_EQ(WM_LBUTTONUP, parent.buttons[1]);
}

TEST_F(ScrollBarTest, APressOnTheTrackBringsTheNearestThumbEdgeToThePoint) {
    PlaceBar(300, 300, 1000);
    bar.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150));  // below the thumb (0 to 90)
    EXPECT_EQ(2, bar.GetDragMode());
    EXPECT_NEAR(150, bar.GetThumbRect().bottom, 1);
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(250));  // a track press does not drag
    EXPECT_NEAR(150, bar.GetThumbRect().bottom, 1);
    bar.SendElementMessage(WM_LBUTTONUP, 0, At(250));
    bar.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20));  // above it now
    EXPECT_NEAR(20, bar.GetThumbRect().top, 1);
}

TEST_F(ScrollBarTest, ABarShorterThanTheSmallestThumbIsAllThumb) {
    PlaceBar(15, 15, 1000);  // the thumb would be 20, the bar is 15
    EXPECT_EQ(985, bar.GetMaxPos());
    EXPECT_EQ(15, bar.GetThumbLength());
    EXPECT_EQ(0, bar.GetThumbRect().top);
    EXPECT_EQ(0, bar.PixelsToPos(3));
    bar.SetPos(500);
    EXPECT_EQ(0, bar.GetThumbRect().top) << "no travel, the thumb stays put";
    bar.SendElementMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5));
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(10));
    EXPECT_EQ(500, bar.GetPos()) << "a drag over no travel neither moves nor inverts";
    bar.SendElementMessage(WM_MOUSEMOVE, MK_LBUTTON, At(0));
    EXPECT_EQ(500, bar.GetPos());
}

TEST_F(ScrollBarTest, ThePermanentlyHiddenBarIsNeitherHitNorPainted) {
    PlaceBar(300, 300, 1000);
    EXPECT_EQ(bar.GetHandle(), bar.HitTest(294, 10, TRUE));
    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("permanent_hide", "1", FALSE)));
    EXPECT_EQ(0u, bar.HitTest(294, 10, TRUE));
    TestCanvas canvas(300, 300, 0xFFFFFF);
    EXPECT_FALSE(bar.RedrawRegion(canvas.dc(), NULL));
    EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 0, 0, 300, 300));
}

TEST_F(ScrollBarTest, TheThumbIsACapsuleDarkerWhileHoveredOrPressed) {
    PlaceBar(300, 300, 1000);
    SIZE size = {0, 0};
    bar.SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&size));
    EXPECT_EQ(11, size.cx);

    TestCanvas canvas(300, 300, 0xFFFFFF);
    ASSERT_TRUE(bar.RedrawRegion(canvas.dc(), NULL));
    // Black at alpha 50 over white; only the middle of the 7-pixel capsule
    // is sampled (no edges: they depend on anti-aliasing).
    const uint32_t idle = canvas.Rgb(294, 45);
    EXPECT_NEAR(205, static_cast<int>(idle & 0xFF), 3);
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(294, 200)) << "no track is drawn";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(289, 45)) << "the thumb is 2 narrower on each side";

    for (DWORD state : {static_cast<DWORD>(VX_STATE_HOVER), static_cast<DWORD>(VX_STATE_PUSHED)}) {
        bar.ModifyState(state, 0);
        canvas.Fill(0xFFFFFF);
        bar.RedrawRegion(canvas.dc(), NULL);
        EXPECT_NEAR(155, static_cast<int>(canvas.Rgb(294, 45) & 0xFF), 3) << state;
        bar.ModifyState(0, state);
    }

    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("color_bar", "FFFF0000", FALSE)));
    canvas.Fill(0xFFFFFF);
    bar.RedrawRegion(canvas.dc(), NULL);
    EXPECT_EQ(0xFF0000u, canvas.Rgb(294, 45));
}

TEST_F(ScrollBarTest, ABorderColourWithAlphaDrawsTheThumbsOutline) {
    PlaceBar(300, 300, 1000);
    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("color_bar", "00000000", FALSE)));  // no fill at all
    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("rectanglebar", "1", FALSE)));
    TestCanvas canvas(300, 300, 0xFFFFFF);
    bar.RedrawRegion(canvas.dc(), NULL);
    EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 0, 0, 300, 300)) << "a border without alpha is not drawn";

    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("color_bar_border", "FFFF0000", FALSE)));
    bar.RedrawRegion(canvas.dc(), NULL);
    // The thumb is 291 to 298 wide, from 2 to 92 high (moved off the bar's top).
    EXPECT_GT(CountInArea(canvas, 290, 40, 293, 50, 0xFF0000), 0) << "its left side";
    EXPECT_GT(CountInArea(canvas, 297, 40, 300, 50, 0xFF0000), 0) << "its right side";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(294, 45)) << "its inside";
    EXPECT_EQ(0, CountInArea(canvas, 280, 100, 300, 300, 0xFF0000)) << "nothing below the thumb";
}

TEST_F(ScrollBarTest, ARegionThatMissesTheBarPaintsNothing) {
    PlaceBar(300, 300, 1000);
    TestCanvas canvas(300, 300, 0xFFFFFF);
    HRGN region = CreateRectRgn(0, 0, 100, 100);
    EXPECT_FALSE(bar.RedrawRegion(canvas.dc(), region));
    DeleteObject(region);
    EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 0, 0, 300, 300));
}

}  // namespace
