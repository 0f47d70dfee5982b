// The list window's rows and events: inserting, loading and reordering
// rows, the wheel at the ends of the range, the bar over or beside the
// rows, events in the order the mouse makes them, the rows' children and
// their events, tooltips, and redraw requests converted to host
// coordinates.
#include <gtest/gtest.h>

#include "list_fixture.h"
#include "tombstone.h"

namespace {

// Starts with the empty list of the fixture; a test puts in as many rows as it needs.
class ListTest : public ListFixture {};

TEST_F(ListTest, InsertItemAnswersTheIndexOfTheNewRow) {
    // A missing row is refused with -1, which no real insertion can answer. As an index, -1 means
    // the end.
    EXPECT_EQ(-1, list->InsertItem(NULL, 0, TRUE));
    EXPECT_EQ(0, list->InsertItem(MakeRow(0), -1, TRUE));
    EXPECT_EQ(1, list->InsertItem(MakeRow(1), -1, TRUE));
    CVxListItem* first = MakeRow(2);
    // Inserting at 0 pushes the others down, so the order is now 2, 0, 1 by the numbers given to
    // MakeRow. The next row asks for place 7 of 3 and becomes index 3.
    EXPECT_EQ(0, list->InsertItem(first, 0, FALSE));
    EXPECT_EQ(first, list->GetItem(0));
    EXPECT_EQ(3, list->InsertItem(MakeRow(3), 7, TRUE)) << "an index past the end appends";
    EXPECT_EQ(4, list->GetItemCount());
    EXPECT_TRUE(list->GetItem(4) == NULL);
    EXPECT_TRUE(list->GetItem(-1) == NULL);
    // Insertion ties the row to its list: the list is its parent, the list's message window and
    // not the host is its container, and it takes over the list's creator.
    EXPECT_EQ(list->GetHandle(), first->GetParentHandle());
    EXPECT_EQ(list->GetMessageWindow(), first->GetContainer());
    EXPECT_EQ(&creator, first->GetControlCreator());
    // Row 0 does carry the id 1000 and is in the list, so the lookup does not fail for want of a
    // match.
    EXPECT_TRUE(list->FindChildByCmdID(1000) == NULL) << "rows are not found through the host";
}

// A row belongs to one list once: the same row again, or a row of another
// list, is refused and stays where it is. The rows are sealed tombstones
// when deleted, so a row deleted twice faults.
TEST_F(ListTest, ARowThatAlreadyHasAListIsRefused) {
    CVxListItem* row = new Tombstoned<CVxListItem>;
    row->SetAttribute("height", "30", FALSE);
    EXPECT_EQ(0, list->InsertItem(row, -1, TRUE));
    EXPECT_EQ(-1, list->InsertItem(row, -1, TRUE)) << "the same row twice";
    EXPECT_EQ(-1, list->InsertItem(row, 0, FALSE)) << "the same row twice, at the front";

    // Both lists share the host and the creator, so the refusal below depends on the row's parent
    // and not on a different surrounding.
    CVxListWnd* other = static_cast<CVxListWnd*>(creator.CreateControl("listwnd"));
    ASSERT_TRUE(LoadFromXml(*other, "<listwnd id=\"78\" pos=\"0,0,-0,-0\"/>"));
    other->SetContainer(host.window());
    CVxListItem* theirs = new Tombstoned<CVxListItem>;
    theirs->SetAttribute("height", "30", FALSE);
    ASSERT_EQ(0, other->InsertItem(theirs, -1, TRUE));
    EXPECT_EQ(-1, list->InsertItem(theirs, 0, TRUE)) << "a row of another list";
    // The refused call must not have half moved the row: its parent and container are still those
    // of the second list.
    EXPECT_EQ(other->GetHandle(), theirs->GetParentHandle()) << "it stays in its list";
    EXPECT_EQ(other->GetMessageWindow(), theirs->GetContainer());
    EXPECT_EQ(1, list->GetItemCount());
    EXPECT_EQ(row, list->GetItem(0));

    // The same order as in the fixture's TearDown: the destroy message first, then the delete.
    other->SendElementMessage(WM_DESTROY, 0, 0);
    delete other;
    // Had one of the refused calls entered the row a second time, this is where it would be
    // deleted twice.
    list->DeleteAllItems();
    EXPECT_EQ(0, list->GetItemCount());
}

TEST_F(ListTest, TheItemIndexIsTheRowsPlaceAndMinusOneForAnythingElse) {
    Fill(3);
    // The message takes an element handle and answers a place. The bar is a part of the list and
    // the list is an element too, but neither is a row, so both get -1 like the zero handle.
    EXPECT_EQ(2, list->SendElementMessage(WM_VX_GET_ITEM_INDEX, Row(2)->GetHandle(), 0));
    EXPECT_EQ(-1, list->SendElementMessage(WM_VX_GET_ITEM_INDEX, list->GetScrollBar()->GetHandle(), 0));
    EXPECT_EQ(-1, list->SendElementMessage(WM_VX_GET_ITEM_INDEX, 0, 0));
    EXPECT_EQ(-1, list->SendElementMessage(WM_VX_GET_ITEM_INDEX, list->GetHandle(), 0));
}

TEST_F(ListTest, RowsReorderOnlyByACompleteOrder) {
    Fill(3);
    // The pointers are kept so that the rows themselves are compared after the moves, not their
    // contents.
    CVxWindow* rows[] = {Row(0), Row(1), Row(2)};
    // Three ways to be incomplete: too short, a repeated index that leaves row 2 out, and an index
    // 3 where 2 is the last. None of them may move a row.
    EXPECT_FALSE(list->ReorderItems({0, 1}));
    EXPECT_FALSE(list->ReorderItems({0, 0, 1}));
    EXPECT_FALSE(list->ReorderItems({0, 1, 3}));
    EXPECT_EQ(rows[0], list->GetItem(0));
    // Each entry names the old index of the row that goes to that place: old row 2 comes first,
    // then old 0, then old 1.
    ASSERT_TRUE(list->ReorderItems({2, 0, 1}));
    EXPECT_EQ(rows[2], list->GetItem(0));
    EXPECT_EQ(rows[0], list->GetItem(1));
    EXPECT_EQ(rows[1], list->GetItem(2));
}

TEST_F(ListTest, DeletingEveryRowKeepsTheBarAndHidesIt) {
    list->DeleteAllItems();  // an empty list lays out all the same
    ASSERT_TRUE(list->GetScrollBar() != NULL);
    EXPECT_FALSE(list->GetScrollBar()->IsVisible(FALSE));
    Fill(20);
    EXPECT_TRUE(list->GetScrollBar()->IsVisible(FALSE));
    // A position other than 0, within the maximum of 300, so that the 0 expected at the end proves
    // a reset.
    list->SetScrollPos(200, TRUE);
    list->DeleteAllItems();
    EXPECT_EQ(0, list->GetItemCount());
    ASSERT_TRUE(list->GetScrollBar() != NULL);
    EXPECT_FALSE(list->GetScrollBar()->IsVisible(FALSE));
    EXPECT_EQ(0, Pos());
}

TEST_F(ListTest, TheWheelStopsAtTheEndsOfTheRange) {
    Fill(20);  // 600 in a 300 view: maximum 300
    // The steps build on each other, each starting where the last one ended. A notch of 120 moves
    // 65 pixels: 65 + 130 = 195, then 195 + 130 = 325 is cut to 300, 300 - 65 = 235, and 235 - 260
    // is cut to 0. A delta of 60 gives no whole notch and no move. The result is 1 only if the
    // position changed.
    struct Step {
        int delta;
        LRESULT result;
        int pos;
    } steps[] = {
        {120, 0, 0},     // at the top already
        {-60, 0, 0},     // less than a notch
        {-120, 1, 65},
        {-240, 1, 195},
        {-240, 1, 300},  // stops exactly at the end
        {-120, 0, 300},  // at the end
        {120, 1, 235},
        {480, 1, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.result, Wheel(step.delta)) << step.delta;
        EXPECT_EQ(step.pos, Pos()) << step.delta;
        RECT rect;
        Row(0)->GetRect(&rect);
        // The row's own rectangle moves along with the bar: at position 195 the first row starts
        // at -195.
        EXPECT_EQ(-step.pos, rect.top) << step.delta;
    }
}

// SetUp asks for the XML through the virtual ListXml, so overriding it is enough to load another
// list.
class SteppedListTest : public ListFixture {
protected:
    const char* ListXml() override { return "<listwnd id=\"77\" pos=\"0,0,-0,-0\" wheelmove=\"10\" externline=\"0\"/>"; }
};

TEST_F(SteppedListTest, AFixedWheelStepAndRowsBesideTheBar) {
    Fill(20);
    // A quarter of a notch would not move a list without a step of its own; here it moves the full
    // 10 pixels.
    EXPECT_EQ(1, Wheel(-30));  // any delta: the fixed step
    EXPECT_EQ(10, Pos());
    RECT rect;
    Row(0)->GetRect(&rect);
    // The bar takes the last 11 of the 300 pixels, so the rows end at 289.
    EXPECT_EQ(289, rect.right) << "the rows stop at the bar";

    list->DeleteAllItems();
    // Five rows make 150 pixels in a view of 300, so there is nothing to scroll and the wheel
    // answers 0.
    Fill(5);  // fits: the bar hides and the rows take the whole width
    Row(0)->GetRect(&rect);
    EXPECT_EQ(300, rect.right);
    EXPECT_EQ(0, Wheel(-120));
}

class BarlessListTest : public ListFixture {
protected:
    const char* ListXml() override {
        // The bar class names an element that is not a scroll bar, and the same element stands
        // between the two rows as a child that is not a row.
        return "<listwnd id=\"77\" pos=\"0,0,-0,-0\" scrollclass=\"dlg\">"
               "<listitem id=\"5\" height=\"40\"/><dlg id=\"6\"/><listitem id=\"7\" height=\"50\"/></listwnd>";
    }
};

TEST_F(BarlessListTest, LoadedRowsAndABarClassThatMakesNoBar) {
    ASSERT_EQ(2, list->GetItemCount()) << "what is not a row is dropped";
    EXPECT_EQ(5, list->GetItem(0)->GetCmdID());
    EXPECT_EQ(7, list->GetItem(1)->GetCmdID());
    EXPECT_TRUE(list->GetScrollBar() == NULL);
    RECT rect;
    list->GetItem(1)->GetRect(&rect);
    // The second row follows the first directly, 40 to 90, as if the dropped element had never
    // been there, and has the full width since no bar takes any of it.
    EXPECT_TRUE(RectIs(rect, 0, 40, 300, 90));
    EXPECT_EQ(0, Wheel(-120));
    // The list must cope with a bar pointer that is NULL, both in the wheel message and in a
    // direct scroll.
    list->ScrollBy(-100);
    list->GetItem(1)->GetRect(&rect);
    EXPECT_EQ(40, rect.top) << "without a bar nothing scrolls";
}

TEST_F(ListTest, TheMouseMakesRowEventsInOrder) {
    Fill(20);
    Mouse(WM_MOUSEMOVE, 50, 45);  // row 1
    Mouse(WM_LBUTTONDOWN, 50, 45);
    Mouse(WM_LBUTTONUP, 50, 45);
    Mouse(WM_MOUSEMOVE, 50, 75);  // row 2
    // The double click comes without a press before it and is reported as one event of its own.
    Mouse(WM_LBUTTONDBLCLK, 50, 75);
    list->SendElementMessage(WM_RBUTTONDOWN, MK_RBUTTON, HostPoint(50, 75));
    list->SendElementMessage(WM_RBUTTONUP, 0, HostPoint(50, 75));
    Mouse(WM_MOUSELEAVE, 0, 0);

    const std::vector<Notice> events = host.NoticesOf(NM_VX_LIST_EVENT);
    // On the way from row 1 to row 2 the old row's leave comes before the new row's hover. The
    // last leave comes from the mouse leaving the list.
    struct Expected {
        int event, index;
    } expected[] = {{RowHover, 1},      {RowLButtonDown, 1}, {RowClick, 1},      {RowLeave, 1},
                    {RowHover, 2},      {RowDoubleClick, 2}, {RowRButtonDown, 2}, {RowRButtonUp, 2},
                    {RowLeave, 2}};
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(expected[i].event, events[i].list.event) << i;
        EXPECT_EQ(expected[i].index, events[i].list.itemIndex) << i;
        EXPECT_EQ(1000 + expected[i].index, events[i].list.itemId) << i;
        EXPECT_EQ(77, events[i].list.listId);
        EXPECT_EQ("listwnd", events[i].listTag);
        EXPECT_EQ("listitem", events[i].itemTag);
        // No child takes part in a row's event, so the child's id is 0 and its tag is missing.
        EXPECT_EQ(0, events[i].list.childId);
        EXPECT_TRUE(events[i].list.childTag == NULL);
        // A row's event comes from the host window itself, while events of a row's children come
        // from the list's message window.
        EXPECT_EQ(host.window(), events[i].from);
        EXPECT_EQ(VX_HOST_NOTIFY_ID, events[i].idFrom);
    }
    EXPECT_EQ(0u, Row(1)->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));
    EXPECT_EQ(0u, Row(2)->GetState() & VX_STATE_HOVER);
}

TEST_F(ListTest, APressThatEndsOnAnotherRowIsNoClick) {
    Fill(20);
    Mouse(WM_MOUSEMOVE, 50, 45);
    Mouse(WM_LBUTTONDOWN, 50, 45);
    // The press is still on, so the row has its pushed bit until the release.
    EXPECT_TRUE(Row(1)->GetState() & VX_STATE_PUSHED);
    Mouse(WM_MOUSEMOVE, 50, 100);  // the pressed row alone hears the move
    Mouse(WM_LBUTTONUP, 50, 100);
    const std::vector<int> events = host.ListEvents();
    // The release over row 3 gives row 1 its leave instead of a click. Row 3 gets no event at all,
    // neither for the move during the press nor for the release.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(RowHover, events[0]);
    EXPECT_EQ(RowLButtonDown, events[1]);
    EXPECT_EQ(RowLeave, events[2]);
    EXPECT_EQ(0u, Row(1)->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));
}

TEST_F(ListTest, ADisabledRowIsHoveredInNameOnly) {
    Fill(20);
    // ModifyState takes the bits to add first and the bits to remove second.
    Row(2)->ModifyState(VX_STATE_DISABLED, 0);
    Mouse(WM_MOUSEMOVE, 50, 75);
    Mouse(WM_LBUTTONDOWN, 50, 75);
    Mouse(WM_LBUTTONUP, 50, 75);
    const std::vector<int> events = host.ListEvents();
    // The host hears that the mouse is over the row, but the row does not get the hover bit, and
    // the press and release go unreported.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(RowHover, events[0]);
    EXPECT_EQ(0u, Row(2)->GetState() & VX_STATE_HOVER);
}

TEST_F(ListTest, TheTooltipFollowsTheRowUnderTheMouse) {
    Fill(20);
    // The tip is given as narrow text in an attribute and comes back as wide text, so characters
    // outside ASCII test the conversion too.
    Row(1)->SetAttribute("tip", "第二行", FALSE);
    Mouse(WM_MOUSEMOVE, 50, 45);
    ASSERT_FALSE(host.tooltips.empty());
    EXPECT_EQ(L"第二行", host.tooltips.back());
    EXPECT_STREQ(L"第二行", list->GetToolTipText());
    // Tips are counted, because sending the same one again would leave the last text unchanged and
    // go unnoticed.
    const size_t shown = host.tooltips.size();
    Mouse(WM_MOUSEMOVE, 60, 46);
    EXPECT_EQ(shown, host.tooltips.size()) << "the same row: no new tip";
    Mouse(WM_MOUSEMOVE, 50, 75);
    // Row 2 has no tip, so an empty one is sent to take the old text away.
    EXPECT_EQ(L"", host.tooltips.back());
}

class ListChildTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        Fill(20);
        // Row 3 (list y 90 to 120) holds a child with an id at (10, 5)-(50, 25)
        // and one without id at (60, 5)-(100, 25).
        named = AddChild(Row(3), "id=\"55\" pos=\"10,5,50,25\" tip=\"子项\"");
        anonymous = AddChild(Row(3), "pos=\"60,5,100,25\"");
        list->Relayout(TRUE);
    }
    // Unlike the row, the layout is not brought up to date here; SetUp does that once after both
    // children are in.
    RowChild* AddChild(CVxListItem* row, const char* attributes) {
        RowChild* child = new RowChild;
        CStringA xml;
        xml.Format("<testrowchild %s/>", attributes);
        EXPECT_TRUE(LoadFromXml(*child, xml));
        row->AddChild(child);
        return child;
    }
    // Rows, the bar and children report through the same notification. The codes above 100 are
    // taken as the children's, so the row's own hover does not disturb the counts.
    std::vector<Notice> ChildEvents() {
        std::vector<Notice> found;
        for (const Notice& notice : host.NoticesOf(NM_VX_LIST_EVENT))
            if (notice.list.event > 100) found.push_back(notice);
        return found;
    }
    // Both belong to row 3 once added; the fixture only looks at them and does not delete them.
    RowChild* named = NULL;
    RowChild* anonymous = NULL;
};

TEST_F(ListChildTest, AChildReportsItsEventsThroughItsRow) {
    Mouse(WM_MOUSEMOVE, 20, 100);
    Mouse(WM_MOUSEMOVE, 21, 100);
    Mouse(WM_MOUSEMOVE, 22, 101);
    Mouse(WM_LBUTTONDOWN, 22, 101);
    Mouse(WM_LBUTTONUP, 22, 101);
    Mouse(WM_MOUSEMOVE, 150, 100);  // off the child, still on the row
    const std::vector<Notice> events = ChildEvents();
    // A child reports a hover for each move over it, three here, where a row reports only the
    // first. Moving off it gives its leave although the mouse is still on row 3.
    const int expected[] = {ChildHover, ChildHover, ChildHover, ChildLButtonDown, ChildClick, ChildLeave};
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(expected[i], events[i].list.event) << i;
        EXPECT_EQ(3, events[i].list.itemIndex);
        EXPECT_EQ(1003, events[i].list.itemId);
        EXPECT_EQ(55, events[i].list.childId);
        EXPECT_EQ("testrowchild", events[i].childTag);
        EXPECT_EQ("listitem", events[i].itemTag);
        EXPECT_EQ("listwnd", events[i].listTag);
        EXPECT_EQ(77, events[i].list.listId);
        EXPECT_EQ(list->GetMessageWindow(), events[i].from) << "sent by the row from its host, the message window";
    }
    // After the click and the leave no state may be left behind.
    EXPECT_EQ(0u, named->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));
}

TEST_F(ListChildTest, TheChildsTipShowsOnlyWhenTheChildChanges) {
    Mouse(WM_MOUSEMOVE, 20, 100);
    ASSERT_FALSE(host.tooltips.empty());
    EXPECT_EQ(L"子项", host.tooltips.back());
    const size_t shown = host.tooltips.size();
    // These moves do report hovers, as the events test shows, but the tip is not sent again while
    // the child stays the same.
    Mouse(WM_MOUSEMOVE, 21, 100);
    Mouse(WM_MOUSEMOVE, 22, 100);
    EXPECT_EQ(shown, host.tooltips.size());
}

TEST_F(ListChildTest, AChildWithoutIdSendsNoEventsButGetsItsStates) {
    // The point (70, 100) is in the second child, which covers x 60 to 100 and y 95 to 115 of the
    // list.
    Mouse(WM_MOUSEMOVE, 70, 100);
    Mouse(WM_LBUTTONDOWN, 70, 100);
    EXPECT_TRUE(anonymous->GetState() & VX_STATE_PUSHED);
    Mouse(WM_LBUTTONUP, 70, 100);
    Mouse(WM_MOUSEMOVE, 150, 100);
    // The host cannot name a child without an id, so it hears nothing, yet the pushed and hover
    // bits are set and taken away as for the other child.
    EXPECT_TRUE(ChildEvents().empty());
    EXPECT_EQ(0u, anonymous->GetState() & (VX_STATE_HOVER | VX_STATE_PUSHED));
}

TEST_F(ListChildTest, AnAnonymousChildReleasedElsewhereLightsUpAgainWhenTheMouseReturns) {
    Mouse(WM_MOUSEMOVE, 70, 100);
    EXPECT_TRUE(anonymous->GetState() & VX_STATE_HOVER);
    Mouse(WM_LBUTTONDOWN, 70, 100);
    Mouse(WM_MOUSEMOVE, 150, 100);
    Mouse(WM_LBUTTONUP, 150, 100);  // released off the child
    // The release elsewhere takes the hover away. The row must also forget the child as the
    // hovered one, or the return below would look like no change and leave it unlit.
    EXPECT_EQ(0u, anonymous->GetState() & VX_STATE_HOVER);
    Mouse(WM_MOUSEMOVE, 70, 100);
    EXPECT_TRUE(anonymous->GetState() & VX_STATE_HOVER);
}

TEST_F(ListChildTest, ARowWithOnlyDrawChildKeepsTheMouseToItself) {
    // The point (20, 100) is over the child with an id, so without this attribute the child would
    // report events here.
    Row(3)->SetAttribute("onlydrawchild", "1", FALSE);
    Mouse(WM_MOUSEMOVE, 20, 100);
    Mouse(WM_LBUTTONDOWN, 20, 100);
    Mouse(WM_LBUTTONUP, 20, 100);
    EXPECT_TRUE(ChildEvents().empty());
    const std::vector<int> events = host.ListEvents();
    // Hover, press and click, all three from the row.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(RowClick, events[2]);
}

TEST_F(ListChildTest, RedrawRequestsReachTheHostInItsCoordinates) {
    host.Clear();
    // The rectangle counts from the row's corner, not from the child's: host x is 20 + 2 = 22 and
    // y is 10 + 90 + 3 = 103. The child's own offset of (10, 5) is not added.
    RECT inside = MakeRect(2, 3, 12, 13);
    named->NotifyInvalidateRect(&inside);
    std::vector<Notice> redraws = host.NoticesOf(NM_VX_INVALIDATE);
    ASSERT_EQ(1u, redraws.size());
    // Row 3 is at list y 90; the list at host (20, 10).
    EXPECT_TRUE(RectIs(redraws[0].invalidate.rect, 22, 103, 32, 113));
    // The request names the list, not the child or the row, since the list is the element the host
    // knows.
    EXPECT_EQ(list->GetHandle(), redraws[0].invalidate.element);

    host.Clear();
    // The left edge -5 is cut to 0 and the bottom 40 to the row height of 30, which gives x 20 to
    // 30 and y 125 to 130 in the host.
    RECT crossing = MakeRect(-5, 25, 10, 40);  // cut to the row
    named->NotifyInvalidateRect(&crossing);
    redraws = host.NoticesOf(NM_VX_INVALIDATE);
    ASSERT_EQ(1u, redraws.size());
    EXPECT_TRUE(RectIs(redraws[0].invalidate.rect, 20, 125, 30, 130));

    host.Clear();
    Row(3)->NotifyInvalidate();  // a row: its whole rectangle
    redraws = host.NoticesOf(NM_VX_INVALIDATE);
    ASSERT_EQ(1u, redraws.size());
    EXPECT_TRUE(RectIs(redraws[0].invalidate.rect, 20, 100, 320, 130));

    host.Clear();
    list->SetScrollPos(300, TRUE);  // row 3 far above the view
    // The scrolling itself may ask for redraws, which must not count. Row 3 now starts at 90 - 300
    // = -210 and ends above the view.
    host.Clear();
    named->NotifyInvalidate();
    EXPECT_TRUE(host.NoticesOf(NM_VX_INVALIDATE).empty()) << "nothing of it shows";
}

TEST_F(ListChildTest, AChildsRowPaintsItAtTheRowsPlace) {
    named->SetAttribute("crbg", "FF00FF", FALSE);
    // Large enough for the list, which reaches to (320, 310) in the host.
    TestCanvas canvas(400, 400);
    Paint(canvas);
    // The child at (10, 5)-(50, 25) of row 3: host (30, 105)-(70, 125).
    EXPECT_EQ(0xFF00FFu, canvas.Rgb(30, 105));
    // The right and bottom edges are not part of the child: (69, 124) is its last pixel, and one
    // pixel further left, right or down the row's colour shows again.
    EXPECT_EQ(0xFF00FFu, canvas.Rgb(69, 124));
    EXPECT_EQ(PixelOf(RowColor(3)), canvas.Rgb(29, 105));
    EXPECT_EQ(PixelOf(RowColor(3)), canvas.Rgb(70, 124));
    EXPECT_EQ(PixelOf(RowColor(3)), canvas.Rgb(30, 125));
}

}  // namespace
