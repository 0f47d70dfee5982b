// A list of 200 rows scrolled by the wheel, by dragging the thumb and by the
// scroll operations an application binds to its keys, with the rows that
// show checked pixel by pixel after each step.
#include <gtest/gtest.h>

#include "list_fixture.h"

namespace {

class ListScrollTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        Fill(200);  // 6000 pixels of content in a 300-pixel view
    }
};

TEST_F(ListScrollTest, TheRowsStackFromTheTopWithTheBarOverThem) {
    ASSERT_EQ(200, list->GetItemCount());
    CVxWindowScollBar* bar = list->GetScrollBar();
    ASSERT_TRUE(bar != NULL);
    EXPECT_TRUE(bar->IsVisible(FALSE));
    EXPECT_EQ(5700, bar->GetMaxPos());
    EXPECT_EQ(0, Pos());
    RECT rect;
    Row(3)->GetRect(&rect);
    EXPECT_TRUE(RectIs(rect, 0, 90, 300, 120)) << "list coordinates, full width under the bar";
    bar->GetRect(&rect);
    EXPECT_TRUE(RectIs(rect, 289, 0, 300, 300));
    ExpectRowsShown("at the top");

    TestCanvas canvas(kLeft + kSize + 20, kTop + kSize + 20);
    Paint(canvas);
    // The thumb (20 pixels at the top, 7 wide) darkens the row under it.
    const uint32_t underThumb = canvas.Rgb(kLeft + 294, kTop + 10);
    EXPECT_NE(PixelOf(RowColor(0)), underThumb);
    EXPECT_EQ(PixelOf(RowColor(9)), canvas.Rgb(kLeft + 294, kTop + 290)) << "no track below the thumb";
}

TEST_F(ListScrollTest, TheWheelScrollsSixtyFivePixelsANotch) {
    EXPECT_EQ(1, Wheel(-120));
    EXPECT_EQ(65, Pos());
    ExpectRowsShown("one notch down");
    EXPECT_EQ(1, Wheel(-240));
    EXPECT_EQ(195, Pos());
    ExpectRowsShown("two notches more");
    EXPECT_EQ(1, Wheel(120));
    EXPECT_EQ(130, Pos());
    ExpectRowsShown("one notch back");
    RECT rect;
    Row(0)->GetRect(&rect);
    EXPECT_EQ(-130, rect.top);
}

// A step of its own ("wheelmove") of either sign moves the rows by that
// many pixels a notch, and never past either end of the content.
class WheelStepTest : public ListScrollTest {
protected:
    const char* ListXml() override { return m_xml; }
    const char* m_xml = "<listwnd id=\"77\" pos=\"0,0,-0,-0\" wheelmove=\"-65\"/>";
};

TEST_F(WheelStepTest, TheRowsStayWithinTheirRangeWhateverTheStepsSign) {
    const int maximum = list->GetScrollBar()->GetMaxPos();
    struct Step {
        int delta;
        int pos;  // the bar's position afterwards
    } const steps[] = {
        {-120, 0},    // the negative step turns the wheel round: at the top already
        {-120, 0},
        {120, 65},
        {240, 130},
        {-120, 65},
        {-120, 0},
        {-120, 0},
    };
    for (const Step& step : steps) {
        Wheel(step.delta);
        EXPECT_EQ(step.pos, Pos()) << "after " << step.delta;
        RECT rect;
        Row(0)->GetRect(&rect);
        EXPECT_EQ(-Pos(), rect.top) << "the first row where the bar says, after " << step.delta;
        ExpectRowsShown("a negative step");
    }
    list->SetScrollPos(maximum - 10, TRUE);
    EXPECT_EQ(1, Wheel(120));
    EXPECT_EQ(maximum, Pos()) << "it stops at the bottom end";
    EXPECT_EQ(0, Wheel(120));
    RECT last;
    Row(199)->GetRect(&last);
    EXPECT_EQ(+kSize, last.bottom) << "the last row ends at the bottom of the view";
    ExpectRowsShown("at the bottom");

    for (const char* xml : {"<listwnd id=\"77\" pos=\"0,0,-0,-0\" wheelmove=\"-2147483647\"/>",
                            "<listwnd id=\"77\" pos=\"0,0,-0,-0\" wheelmove=\"2147483647\"/>"}) {
        SCOPED_TRACE(xml);
        list->DeleteAllItems();
        ASSERT_TRUE(LoadFromXml(*list, xml));
        Fill(200);
        Place(*list, kLeft, kTop, kSize, kSize);
        for (int delta : {-120, 120, -120, 120}) {
            Wheel(delta);
            EXPECT_TRUE(Pos() == 0 || Pos() == maximum) << Pos();
            RECT rect;
            Row(0)->GetRect(&rect);
            EXPECT_EQ(-Pos(), rect.top);
        }
    }
}

TEST_F(ListScrollTest, DraggingTheThumbScrollsWithThePointer) {
    // The thumb is 20 long over a travel of 280; press its middle.
    Mouse(WM_MOUSEMOVE, 294, 10);
    Mouse(WM_LBUTTONDOWN, 294, 10);
    for (int y = 11; y <= 150; ++y) Mouse(WM_MOUSEMOVE, 294, y);
    // 140 of 280 pixels: half the range.
    EXPECT_EQ(2850, Pos());
    ExpectRowsShown("dragged half way");
    // The drag goes on when the pointer leaves the bar.
    Mouse(WM_MOUSEMOVE, 100, 290);
    EXPECT_EQ(5700, Pos());
    ExpectRowsShown("dragged to the end, outside the bar");
    Mouse(WM_LBUTTONUP, 100, 290);
    Mouse(WM_MOUSEMOVE, 100, 10);
    EXPECT_EQ(5700, Pos()) << "the release ended the drag";

    const std::vector<int> events = host.ListEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(BarHover, events[0]);
    EXPECT_EQ(BarLButtonDown, events[1]);
}

TEST_F(ListScrollTest, APressOnTheTrackBringsTheThumbToThePoint) {
    Mouse(WM_LBUTTONDOWN, 294, 200);
    Mouse(WM_LBUTTONUP, 294, 200);
    EXPECT_NEAR(200, list->GetScrollBar()->GetThumbRect().bottom, 1);
    ExpectRowsShown("after a press on the track");
    const std::vector<int> events = host.ListEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(BarLButtonDown, events[0]);
    EXPECT_EQ(BarClick, events[1]);
    EXPECT_EQ(-1, host.NoticesOf(NM_VX_LIST_EVENT)[1].list.itemIndex);
    EXPECT_EQ("listscrollbar", host.NoticesOf(NM_VX_LIST_EVENT)[1].itemTag);
}

TEST_F(ListScrollTest, TheScrollOperationsOfTheKeysMoveTheView) {
    list->ScrollBy(-kRowHeight);  // a row down (arrow)
    EXPECT_EQ(30, Pos());
    ExpectRowsShown("a row down");
    list->ScrollBy(-kSize);  // a page down
    EXPECT_EQ(330, Pos());
    ExpectRowsShown("a page down");
    list->ScrollBy(kSize * 2);  // two pages up: stops at the top
    EXPECT_EQ(0, Pos());
    ASSERT_TRUE(list->ScrollToItem(150));
    EXPECT_EQ(4500, Pos());
    ExpectRowsShown("row 150 at the top");
    ASSERT_TRUE(list->ScrollToItem(199));  // the end: the last row ends at the bottom
    EXPECT_EQ(5700, Pos());
    ExpectRowsShown("at the end");
    ASSERT_TRUE(list->ScrollToItem(0));  // home
    EXPECT_EQ(0, Pos());
    ExpectRowsShown("home again");
    EXPECT_FALSE(list->ScrollToItem(200));
    EXPECT_FALSE(list->ScrollToItem(-1));

    list->SetScrollPos(1234, TRUE);
    EXPECT_EQ(1234, Pos());
    ExpectRowsShown("set to 1234");
    list->SetScrollPos(99999, TRUE);  // outside the range: ignored
    EXPECT_EQ(1234, Pos());
    list->ScrollToY(45, TRUE);  // the content now at list y 45 comes to the top
    EXPECT_EQ(1279, Pos());
}

TEST_F(ListScrollTest, OnlyRowsInViewLayTheirChildrenOut) {
    RowChild* nearby = new RowChild;
    nearby->SetAttribute("pos", "10,5,50,25", TRUE);
    Row(2)->AddChild(nearby);
    RowChild* faraway = new RowChild;
    faraway->SetAttribute("pos", "10,5,50,25", TRUE);
    Row(150)->AddChild(faraway);
    list->Relayout(TRUE);

    RECT rect;
    nearby->GetRect(&rect);
    EXPECT_TRUE(RectIs(rect, 10, 5, 50, 25)) << "row coordinates";
    faraway->GetRect(&rect);
    EXPECT_TRUE(IsRectEmpty(&rect)) << "row 150 is out of view and still owes its layout";
    EXPECT_TRUE(Row(150)->IsLayoutOwed());

    list->ScrollToItem(150);  // a move only, but the row owes its layout
    faraway->GetRect(&rect);
    EXPECT_TRUE(RectIs(rect, 10, 5, 50, 25));
    EXPECT_FALSE(Row(150)->IsLayoutOwed());
}

TEST_F(ListScrollTest, RowsTouchingTheViewAtAnEdgeAreInView) {
    // Row 10 starts exactly at the list's bottom edge.
    EXPECT_TRUE(Row(10)->IsInView());
    EXPECT_FALSE(Row(11)->IsInView());
    list->SetScrollPos(30, TRUE);  // row 0 now ends exactly at the top
    EXPECT_TRUE(Row(0)->IsInView());
    EXPECT_TRUE(Row(11)->IsInView());
    list->SetScrollPos(31, TRUE);
    EXPECT_FALSE(Row(0)->IsInView());
    EXPECT_TRUE(Row(11)->IsInView());
    EXPECT_FALSE(Row(12)->IsInView());
}

}  // namespace
