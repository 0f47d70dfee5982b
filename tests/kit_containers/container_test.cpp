// Containers: children made by tag from a layout, the creator handed down,
// placement inside the anchor, hit testing, search by id and teardown.
#include <gtest/gtest.h>

#include "container_support.h"
#include "vxwin/vx_builtin_factories.h"
#include "vxwin/vx_dialog_button.h"

namespace {

// Builds small element trees, by tag or from XML, and checks creation, placement, hit testing,
// relayed messages, painting and teardown from outside, through the root container. A typical test
// gives the root a RecordingCreator, loads a layout and then looks elements up by id. Tests that
// check coordinates call Place after loading, because far-edge and centre offsets in "pos" need
// the root's extent. Where creator and root are both locals, the creator is declared first, so C++
// destroys the root and its tree before the creator it points to.
class ContainerTest : public ::testing::Test {
protected:
    // The test framework makes a fresh fixture and calls this before each test, so the style
    // tables are loaded before a test creates its first element.
    void SetUp() override { LoadContainerTables(); }
};

// Calls CreateChild directly, without a layout, so the order of lookup shows on its own: built-in
// factories first, then the creator, then NULL. The test deletes the elements it receives itself.
TEST_F(ContainerTest, BuiltInTagsComeFirstAndTheCreatorGetsTheRest) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);

    CVxWindow* dialog = root.CreateChild("dlg");
    ASSERT_TRUE(dialog != NULL);
    EXPECT_STREQ("dlg", dialog->GetTagName());
    EXPECT_EQ(&creator, static_cast<CVxPanel*>(dialog)->GetControlCreator()) << "a \"dlg\" inherits the creator";
    CVxWindow* button = root.CreateChild("dlgbtn");
    ASSERT_TRUE(button != NULL);
    EXPECT_EQ(&creator, static_cast<CVxPanel*>(button)->GetControlCreator());
    // Has to be checked before the next calls, which do reach the creator and fill the list.
    EXPECT_TRUE(creator.asked.empty()) << "built-in tags never reach the creator";
    delete dialog;
    delete button;

    EXPECT_TRUE(root.CreateChild("div") == NULL) << "no layout tag makes a plain panel";
    EXPECT_TRUE(root.CreateChild("DLG") == NULL) << "tags compare case-sensitively";
    CVxWindow* item = root.CreateChild("testitem");
    ASSERT_TRUE(item != NULL);
    delete item;
    // "div" and "DLG" are listed although both gave NULL, because RecordingCreator notes a tag
    // before it compares it with those it can make.
    const std::vector<std::string> asked = {"div", "DLG", "testitem"};
    EXPECT_EQ(asked, creator.asked);

    // This dialog never gets SetControlCreator, so the lookup ends after the built-in factories,
    // for the same tag that worked on the root above.
    CVxDialog orphan;
    EXPECT_TRUE(orphan.CreateChild("testitem") == NULL) << "without a creator an unknown tag makes nothing";
    EXPECT_TRUE(VxCreateBuiltinElement("dlg", NULL) != NULL && VxCreateBuiltinElement(NULL, NULL) == NULL);
    delete VxCreateBuiltinElement("dlg", NULL);
}

// The counterpart of the test above: built-in elements come from the factories alone. A creator of
// one's own therefore need not repeat these tags, and returning NULL is its normal answer to a tag
// it does not know.
TEST_F(ContainerTest, TheKitsCreatorKnowsNoBuiltInTag) {
    CVxControlCreator creator;
    EXPECT_TRUE(creator.CreateControl("dlg") == NULL);
    EXPECT_TRUE(creator.CreateControl("text") == NULL);
    EXPECT_TRUE(creator.CreateControl("no-such-tag") == NULL);
}

// The creator is set on the root only, yet is needed at three depths. Built-in containers inherit
// it from their parent, while "testrow" gets it from RecordingCreator itself. Without that
// hand-over the "dlg" inside the row would have no creator to inherit, and "testitem" would be
// dropped.
TEST_F(ContainerTest, AListInsideADialogIsMadeThroughTheInheritedCreator) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body>"
                        "  <dlg id=\"1\"><dlgbtn id=\"2\"><listwnd id=\"3\"/></dlgbtn></dlg>"
                        "  <testrow id=\"4\"><dlg id=\"5\"><testitem id=\"6\"/></dlg></testrow>"
                        "</body>"));
    // Stops the test before made[0] is read from an empty list. The pointer comparison after it
    // shows that the tree holds the very object the creator made, not a second one.
    ASSERT_EQ(1u, creator.made.size()) << "the listwnd two containers down";
    EXPECT_EQ(creator.made[0], root.FindChildByCmdID(3));
    CVxWindow* deep = root.FindChildByCmdID(6);
    ASSERT_TRUE(deep != NULL) << "a row the creator made hands the creator on as well";
    EXPECT_STREQ("testitem", deep->GetTagName());
    // Document order with the built-in tags left out: "dlg" and "dlgbtn" are made before the
    // creator is asked, so only three of the six tags arrive here.
    const std::vector<std::string> asked = {"listwnd", "testrow", "testitem"};
    EXPECT_EQ(asked, creator.asked);
}

// No creator is set, so "unknown" makes nothing. The "dlg" inside it is a built-in tag but is
// dropped too, rather than moved up to the root, and loading goes on with the next sibling and
// still succeeds.
TEST_F(ContainerTest, UnknownTagsAreSkippedWithTheirSubtree) {
    CVxDialog root;
    ASSERT_TRUE(LoadFromXml(root, "<body><unknown id=\"1\"><dlg id=\"2\"/></unknown><dlg id=\"3\"/></body>"));
    // The body element describes the root itself and is not counted as a child, which leaves only
    // the "dlg" with id 3.
    ASSERT_EQ(1u, root.GetChildren().size());
    EXPECT_EQ(3, root.GetChildren()[0]->GetCmdID());
    EXPECT_TRUE(root.FindChildByCmdID(2) == NULL);
}

TEST_F(ContainerTest, ChildrenKnowTheirParentAndHost) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    HWND fakeHost = reinterpret_cast<HWND>(0x1234);
    // Set before loading, so the children must pick the host up while they are made. The second
    // SetContainer below covers the other path, a change passed down to a tree that already
    // exists. The handles are made-up values that the test only compares.
    root.SetContainer(fakeHost);
    ASSERT_TRUE(LoadFromXml(root, "<body><dlg id=\"1\"><testitem id=\"2\"/></dlg></body>"));
    CVxWindow* inner = root.FindChildByCmdID(1);
    CVxWindow* item = root.FindChildByCmdID(2);
    ASSERT_TRUE(inner && item);
    EXPECT_EQ(root.GetHandle(), inner->GetParentHandle());
    EXPECT_EQ(inner->GetHandle(), item->GetParentHandle());
    EXPECT_EQ(fakeHost, item->GetContainer()) << "loaded children report to the panel's host";
    HWND otherHost = reinterpret_cast<HWND>(0x5678);
    root.SetContainer(otherHost);
    EXPECT_EQ(otherHost, item->GetContainer()) << "SetContainer reaches the whole tree";
}

// Both items have id 7, and the nested one comes first in the document, so a plain depth-first
// search would return "deep". The tips tell the two apart.
TEST_F(ContainerTest, FindChildByCmdIdPrefersADirectChild) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body><dlg id=\"1\"><testitem id=\"7\" tip=\"deep\"/></dlg>"
                        "<testitem id=\"7\" tip=\"direct\" show=\"0\"/></body>"));
    CVxWindow* found = root.FindChildByCmdID(7);
    ASSERT_TRUE(found != NULL);
    EXPECT_STREQ(L"direct", found->GetToolTipText()) << "also when hidden";
    EXPECT_TRUE(root.FindChildByCmdID(99) == NULL);
}

// Four children that overlap at (50, 50): two flow children, a float child
// after them and a transparent container, all placed by "pos".
const char kOverlapLayout[] =
    "<body pos=\"0,0,-0,-0\">"
    "  <testitem id=\"1\" pos=\"0,0,100,100\"/>"
    "  <testitem id=\"2\" pos=\"40,40,140,140\"/>"
    "  <dlg id=\"3\" transparent=\"1\" pos=\"0,0,200,200\"><testitem id=\"4\" pos=\"0,0,200,200\"/></dlg>"
    "</body>";

TEST_F(ContainerTest, EarlierChildrenWinTheHitAndFloatChildrenWinOverFlowChildren) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root, kOverlapLayout));
    // With a root of 300 x 300, (50, 50) lies in all four elements below it, (120, 120) in the
    // second item and the transparent pair, (160, 160) in the transparent pair alone, and (350,
    // 10) in nothing, which gives handle 0.
    Place(root, 0, 0, 300, 300);
    const DWORD first = root.FindChildByCmdID(1)->GetHandle();
    const DWORD second = root.FindChildByCmdID(2)->GetHandle();
    EXPECT_EQ(first, root.HitTest(50, 50, TRUE)) << "the earlier of two flow children, though the later paints on top";
    EXPECT_EQ(second, root.HitTest(120, 120, TRUE));
    EXPECT_EQ(root.GetHandle(), root.HitTest(160, 160, TRUE)) << "a transparent child and its children are never hit";
    EXPECT_EQ(0u, root.HitTest(350, 10, TRUE)) << "outside the panel";

    // A float child (placed by hand; "pos" would make it neither kind) wins
    // although it comes last.
    XmlFragment floating("<testitem id=\"5\" float=\"1\" width=\"30\" height=\"30\"/>");
    ASSERT_TRUE(root.AppendChildFromXml(floating.root()));
    CVxWindow* floater = root.FindChildByCmdID(5);
    const RECT over = MakeRect(45, 45, 75, 75);
    floater->SetRect(&over);
    EXPECT_EQ(floater->GetHandle(), root.HitTest(50, 50, TRUE));
    // Hiding the float child brings the first item back at the same point, so the earlier result
    // came from the float child's precedence and not from a change in the order of the others.
    floater->SetVisible(FALSE);
    EXPECT_EQ(first, root.HitTest(50, 50, TRUE)) << "a hidden child is not hit";
}

// The point (50, 30) lies in both the button and its child, which have the same rectangle, yet the
// button's handle is returned. The layout asks for onlydrawchild="0" to show that a dialog button
// keeps the value 1 regardless; the second half sets the attribute on an ordinary dialog and gets
// the same hit.
TEST_F(ContainerTest, ADialogButtonIsHitAsOneElement) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body pos=\"0,0,-0,-0\"><dlgbtn id=\"1\" onlydrawchild=\"0\" pos=\"10,10,110,60\">"
                        "<testitem id=\"2\" pos=\"0,0,-0,-0\"/></dlgbtn></body>"));
    Place(root, 0, 0, 300, 300);
    CVxWindow* button = root.FindChildByCmdID(1);
    ASSERT_TRUE(button != NULL);
    EXPECT_EQ(1, static_cast<CVxDialogButton*>(button)->GetOnlyDrawChild()) << "whatever the layout says";
    EXPECT_EQ(button->GetHandle(), root.HitTest(50, 30, TRUE));
    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(2)), 10, 10, 110, 60)) << "its child is still placed";

    CVxDialog plain;
    plain.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(plain, "<dlg onlydrawchild=\"1\" pos=\"0,0,-0,-0\"><testitem pos=\"0,0,-0,-0\"/></dlg>"));
    Place(plain, 0, 0, 50, 50);
    EXPECT_EQ(plain.GetHandle(), plain.HitTest(5, 5, TRUE)) << "the attribute works on any panel";
}

TEST_F(ContainerTest, ChildrenArePlacedInsideTheAnchorLessTheMargins) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body class=\"fx_margin10\" pos=\"0,0,-0,-0\">"
                        "  <listening id=\"1\"/>"
                        "  <dlg id=\"2\" width=\"full\" height=\"full\"><testitem id=\"3\" pos=\"0,0,-0,-0\"/></dlg>"
                        "  <testitem id=\"4\" pos=\"|-20,-30,|20,-0\"/>"
                        "  <testitem id=\"5\" width=\"full\" height=\"15\"/>"
                        "  <testitem id=\"6\" pos=\"-0,-0\" show=\"0\"/>"
                        "</body>"));
    Place(root, 5, 7, 400, 300);
    EXPECT_TRUE(RectIs(RectOf(root), 5, 7, 405, 307)) << "the root takes the extent it is given";

    // The anchor is (15, 17) - (395, 297): 380 x 280.
    const std::vector<WINDOWPOS>& placed = static_cast<ListeningItem*>(root.FindChildByCmdID(1))->placements;
    // The list is held by reference, so it keeps following the element. One entry means that a
    // single Place of the root placed this child once, and the same count is read again at the end
    // of the test.
    ASSERT_EQ(1u, placed.size());
    EXPECT_EQ(15, placed[0].x) << "a child without pos sits at the anchor";
    EXPECT_EQ(17, placed[0].y);
    EXPECT_EQ(380, placed[0].cx) << "with the whole extent";
    EXPECT_EQ(280, placed[0].cy);
    EXPECT_TRUE(placed[0].hwnd == NULL && placed[0].flags == 0);

    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(2)), 15, 17, 395, 297)) << "a full-size dialog fills the anchor";
    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(3)), 15, 17, 395, 297)) << "and its own child fills it";
    // The anchor's centre is 15 + 380 / 2 = 205, so "|-20" and "|20" give 185 and 225. Vertically
    // "-30" and "-0" count back from the bottom edge: 297 - 30 = 267, and 297.
    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(4)), 185, 267, 225, 297)) << "centre and far edge";
    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(5)), 15, 17, 395, 32)) << "full width, fixed height";
    // This "pos" has only two values and the item has no width or height, so just the left and top
    // are checked. Both are "-0", the far corner of the anchor.
    const RECT corner = RectOf(*root.FindChildByCmdID(6));
    EXPECT_EQ(395, corner.left) << "hidden children are placed too";
    EXPECT_EQ(297, corner.top);

    // A changed "pos" places only that child again.
    root.FindChildByCmdID(4)->SetAttribute("pos", "0,0,10,10", FALSE);
    // Offsets count from the anchor at (15, 17), not from the panel's corner, hence 15 + 10 = 25
    // and 17 + 10 = 27.
    EXPECT_TRUE(RectIs(RectOf(*root.FindChildByCmdID(4)), 15, 17, 25, 27));
    EXPECT_EQ(1u, placed.size());
}

TEST_F(ContainerTest, LoadingTwiceKeepsOnlyTheSecondSet) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    // Constructed after the root, so the root's handle is smaller than the marker's and is left
    // out. The four counted after the first load are the "dlg", its two items and the item beside
    // it.
    LiveElements live;
    ASSERT_TRUE(LoadFromXml(root, "<body><dlg id=\"1\"><testitem/><testitem/></dlg><testitem id=\"2\"/></body>"));
    EXPECT_EQ(4, live.Count());
    ASSERT_TRUE(LoadFromXml(root, "<body><testitem id=\"3\"/></body>"));
    EXPECT_EQ(1, live.Count()) << "the first set is deleted, its handles freed";
    EXPECT_TRUE(root.FindChildByCmdID(1) == NULL && root.FindChildByCmdID(2) == NULL);
    EXPECT_TRUE(root.FindChildByCmdID(3) != NULL);
    // WM_DESTROY empties the tree but leaves the root object itself alive, so its child list can
    // still be read afterwards.
    root.SendElementMessage(WM_DESTROY, 0, 0);
    EXPECT_TRUE(root.IsMessageHandled());
    EXPECT_EQ(0, live.Count());
    EXPECT_TRUE(root.GetChildren().empty());
}

// Here the counter is made before the root, so the root counts as well: root, "dlg", "dlgbtn", its
// item, "testrow" and its item make six. No WM_DESTROY is sent, so the destructor alone has to
// delete the whole tree.
TEST_F(ContainerTest, AContainerDeletedWithoutDestroyLeavesNoElementBehind) {
    RecordingCreator creator;
    LiveElements live;
    CVxDialog* root = new CVxDialog;
    root->SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(*root, "<body><dlg><dlgbtn><testitem/></dlgbtn><testrow><testitem/></testrow></dlg></body>"));
    EXPECT_EQ(6, live.Count());
    delete root;
    EXPECT_EQ(0, live.Count());
}

// Counts paint calls and remembers whether the hook it points to is gone.
class GuardedHook : public RecordingHook {
public:
    // The flag is static so that it can still be read once the hook object is gone.
    ~GuardedHook() { alive = false; }
    static bool alive;
};
bool GuardedHook::alive = false;

TEST_F(ContainerTest, TheTreeIsDestroyedWhileItsHookAndCreatorStillLive) {
    LiveElements live;
    CVxDialog* root = new CVxDialog;
    {
        // The inner block ends the lives of the creator and the hook while the root goes on. The
        // tree holds plain pointers to both, so WM_DESTROY has to be sent inside the block, while
        // they are still valid.
        RecordingCreator creator;
        GuardedHook hook;
        // Set by hand because the flag starts out false; without this the check after the block
        // would pass even if the destructor had never run.
        GuardedHook::alive = true;
        root->SetControlCreator(&creator);
        ASSERT_TRUE(LoadFromXml(*root, "<body><dlg id=\"1\"><testitem id=\"2\"/></dlg></body>"));
        // The hook is set on a child as well as on the root, so the teardown covers an element
        // that is deleted by WM_DESTROY and one that survives it.
        root->FindChildByCmdID(2)->SetPaintHook(&hook);
        root->SetPaintHook(&hook);
        // As a window does from its destruction, before its members go.
        root->SendElementMessage(WM_DESTROY, 0, 0);
        EXPECT_EQ(1, live.Count()) << "only the root is left";
        EXPECT_TRUE(hook.calls.empty()) << "destroying paints nothing";
    }
    EXPECT_FALSE(GuardedHook::alive);
    // The root outlives both; deleting it touches neither.
    delete root;
    EXPECT_EQ(0, live.Count());
}

TEST_F(ContainerTest, AppendChildFromXmlAddsPlacesOrRefuses) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root, "<body pos=\"0,0,-0,-0\"><testitem id=\"1\" pos=\"0,0,10,10\"/></body>"));
    Place(root, 0, 0, 100, 100);

    // Both refusals return FALSE and leave the child list as it was: first a missing node, then a
    // tag that neither the factories nor the creator can make.
    EXPECT_FALSE(root.AppendChildFromXml(NULL));
    XmlFragment unknown("<nosuchtag id=\"9\"/>");
    EXPECT_FALSE(root.AppendChildFromXml(unknown.root()));
    EXPECT_EQ(1u, root.GetChildren().size()) << "nothing changes";

    XmlFragment added("<testitem id=\"2\" pos=\"-30,-20,-0,-0\"/>");
    ASSERT_TRUE(root.AppendChildFromXml(added.root()));
    ASSERT_EQ(2u, root.GetChildren().size());
    CVxWindow* child = root.GetChildren()[1];
    EXPECT_EQ(2, child->GetCmdID()) << "appended at the end";
    EXPECT_EQ(root.GetHandle(), child->GetParentHandle());
    // Measured back from the far edges of the 100 x 100 root: 100 - 30 = 70 and 100 - 20 = 80.
    // Place is not called again after the append, so the append itself must have placed the child.
    EXPECT_TRUE(RectIs(RectOf(*child), 70, 80, 100, 100)) << "placed at once";
}

TEST_F(ContainerTest, HostMessagesReachEveryChildAndMovesTheChildrenUnderThePoint) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body pos=\"0,0,-0,-0\">"
                        "  <dlg id=\"1\" pos=\"0,0,-0,-0\"><listening id=\"2\" pos=\"0,0,50,50\"/></dlg>"
                        "  <listening id=\"3\" pos=\"20,20,80,80\"/><listening id=\"4\" show=\"0\" pos=\"0,0,90,90\"/>"
                        "</body>"));
    Place(root, 0, 0, 100, 100);
    ListeningItem* nested = static_cast<ListeningItem*>(root.FindChildByCmdID(2));
    ListeningItem* overlapping = static_cast<ListeningItem*>(root.FindChildByCmdID(3));
    ListeningItem* hidden = static_cast<ListeningItem*>(root.FindChildByCmdID(4));

    // A host message goes down the whole tree without regard to position or visibility, unlike the
    // mouse moves below, which are filtered by both.
    root.OnHostMessage(WM_TIMER, 0, 0);
    EXPECT_EQ(1u, nested->hostMessages.size());
    EXPECT_EQ(1u, overlapping->hostMessages.size());
    EXPECT_EQ(1u, hidden->hostMessages.size()) << "visibility does not matter";

    // (30, 30) lies in all three listening items: 0 to 50, 20 to 80 and 0 to 90. The hidden one
    // gets nothing, and the other two each get the move, so delivery does not stop at the first
    // match as HitTest does.
    root.SendElementMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    EXPECT_TRUE(root.IsMessageHandled());
    EXPECT_EQ(1u, nested->moves.size()) << "through the inner dialog";
    EXPECT_EQ(1u, overlapping->moves.size()) << "every child under the point";
    EXPECT_TRUE(hidden->moves.empty());
    // (70, 70) is outside the nested item but inside the overlapping one. The lists are not
    // cleared between the moves, hence the total of two.
    root.SendElementMessage(WM_MOUSEMOVE, 0, MAKELPARAM(70, 70));
    EXPECT_EQ(1u, nested->moves.size());
    EXPECT_EQ(2u, overlapping->moves.size());
}

TEST_F(ContainerTest, APanelPaintsItselfThenItsVisibleChildrenInOrder) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root,
                        "<body pos=\"0,0,-0,-0\" crbg=\"FFFFFF\">"
                        "  <testitem crbg=\"FF0000\" pos=\"0,0,30,30\"/>"
                        "  <testitem crbg=\"0000FF\" pos=\"20,20,40,40\"/>"
                        "  <testitem crbg=\"00FF00\" pos=\"0,0,50,50\" show=\"0\"/>"
                        "  <testitem crbg=\"FFFF00\" pos=\"60,60,80,80\"/>"
                        "</body>"));
    Place(root, 0, 0, 50, 50);
    TestCanvas canvas(100, 100, 0);
    EXPECT_TRUE(root.RedrawRegion(canvas.dc(), NULL));
    // This point also lies in the hidden green child, which covers 0 to 50, so white shows both
    // that the panel painted and that the hidden child did not.
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(45, 5)) << "the panel first";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(10, 10));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(25, 25)) << "the later child on top";
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(70, 70)) << "a child beyond the panel is still its child";

    // Clears the first painting, so that a pixel differing from 0 can only come from the calls
    // that follow.
    canvas.Fill(0);
    // The region covers the yellow child at 60 to 80 completely but misses the panel, which ends
    // at 50. The panel's own test decides first, and the children are not asked.
    HRGN outside = CreateRectRgn(55, 55, 100, 100);
    EXPECT_FALSE(root.RedrawRegion(canvas.dc(), outside));
    EXPECT_EQ(0, canvas.CountDifferent(0, 0, 0, 100, 100)) << "outside the panel: no child is painted either";
    DeleteObject(outside);
    // The region chooses which elements paint but does not clip them. It touches the panel and the
    // red child, and both paint in full: white at (35, 35) and red at (25, 5), each outside the 5
    // x 5 corner. The blue child starts at 20 and is left out, which is why (35, 35) stays white.
    HRGN corner = CreateRectRgn(0, 0, 5, 5);
    EXPECT_TRUE(root.RedrawRegion(canvas.dc(), corner));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(35, 35)) << "a child outside the region is skipped";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(25, 5));
    // The region belongs to the test, which must free it; RedrawRegion only reads it during the
    // call.
    DeleteObject(corner);
}

TEST_F(ContainerTest, ShowingAPanelClearsItsHiddenBitOnly) {
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root, "<body show=\"0\"><dlg id=\"1\"><testitem id=\"2\" show=\"0\"/></dlg></body>"));
    // This "dlg" has no "show" of its own, so the FALSE comes from the hidden root above it: with
    // TRUE the answer takes the parents into account.
    EXPECT_FALSE(root.FindChildByCmdID(1)->IsVisible(TRUE));
    root.SendElementMessage(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_TRUE(root.IsMessageHandled());
    // Showing the root is enough to make this child visible, with no message sent to the child.
    // Its own item, hidden by its own attribute, is not changed by it.
    EXPECT_TRUE(root.FindChildByCmdID(1)->IsVisible(TRUE));
    EXPECT_FALSE(root.FindChildByCmdID(2)->IsVisible(TRUE)) << "a child hidden on its own stays hidden";
    root.SendElementMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(root.IsVisible(FALSE));
}

}  // namespace
