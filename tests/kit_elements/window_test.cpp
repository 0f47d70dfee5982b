// The element base: common attributes, loading from XML, size rules,
// visibility through the parents and repositioning by the parent.
#include <gtest/gtest.h>

#include "element_support.h"
#include "vxwin/vx_container_wnd.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_window_registry.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
    // Loads the tables before each test, as the fonts, styles and string references used below are
    // looked up in them.
    void SetUp() override { LoadKitTables(); }
};

TEST_F(WindowTest, ANewElementHasTheDocumentedStart) {
    TestElement element;
    // Filled with ones so that GetRect has to write the zeros itself. This rectangle already
    // counts as empty, which is why left and top are checked as well.
    RECT rect = {1, 1, 1, 1};
    element.GetRect(&rect);
    EXPECT_TRUE(IsRectEmpty(&rect) && rect.left == 0 && rect.top == 0);
    EXPECT_NE(0u, element.GetHandle());
    EXPECT_EQ(0u, element.GetParentHandle());
    EXPECT_EQ(CLR_INVALID, element.GetBackgroundColor());
    EXPECT_EQ(CLR_INVALID, element.GetTextColor());
    // -1 means that no alpha was set on the element; a set value such as 200 comes back as it is.
    EXPECT_EQ(-1, element.GetTextAlphaSetting());
    EXPECT_TRUE(element.IsAutoFixTextRect());
    EXPECT_EQ(0u, element.GetState());
    // TRUE asks about the ancestors too. With no parent, the element's own flag decides.
    EXPECT_TRUE(element.IsVisible(TRUE));
    EXPECT_STREQ("testelem", element.GetTagName());
    EXPECT_TRUE(element.IsClass("testelem"));
    EXPECT_FALSE(element.IsClass("Testelem"));
}

TEST_F(WindowTest, CommonAttributesSetTheirMembers) {
    TestElement element;
    ASSERT_TRUE(LoadFromXml(element,
                            "<testelem class=\"msgboxhead\" id=\"42\" alphatxt=\"200\" crbg=\"8EBEED\" "
                            "crtext=\"102030\" font=\"0600\" href=\"http://example.com/页\" tip=\"提示\" "
                            "valign=\"middle\" align=\"right\" transparent=\"1\" headacceptlbtndownmsg=\"1\" "
                            "notify=\"3\" forceupdatestyle=\"1\" autofixtextrect=\"0\"/>"));
    EXPECT_EQ(CStringA("msgboxhead"), element.GetStyleName());
    EXPECT_EQ(42, element.GetCmdID());
    EXPECT_EQ(200, element.GetTextAlphaSetting());
    // The attribute is written red first, so "8EBEED" becomes RGB(0x8E, 0xBE, 0xED).
    EXPECT_EQ(RGB(0x8E, 0xBE, 0xED), element.GetBackgroundColor());
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), element.GetTextColor());
    // The font attribute is read as hexadecimal digits without a prefix: "0600" is key 0x0600, not
    // 600.
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0600), element.GetFont());
    EXPECT_EQ(CString(L"http://example.com/页"), element.GetLinkUrl());
    EXPECT_STREQ(L"提示", element.GetToolTipText());
    // Both alignments share one set of bits, so setting one must leave the other alone.
    EXPECT_EQ(DWORD(VX_VALIGN_MIDDLE | VX_ALIGN_RIGHT), element.GetAlign());
    EXPECT_TRUE(element.IsTransparent());
    EXPECT_EQ(1, element.IsHeadAcceptLButtonDown());
    EXPECT_EQ(3u, element.GetNotifyBits());
    EXPECT_TRUE(element.IsForceUpdateStyle());
    EXPECT_FALSE(element.IsAutoFixTextRect());
    EXPECT_EQ(RGB(0x8E, 0xBE, 0xED), element.GetStyle()->GetBackgroundColor()) << "the class names a style";
}

TEST_F(WindowTest, UnknownNamesAndValuesAreRefusedAndChangeNothing) {
    TestElement element;
    // "center" belongs to align and "middle" to valign; each is refused by the other attribute.
    EXPECT_EQ(E_FAIL, element.SetAttribute("valign", "center", FALSE));
    EXPECT_EQ(E_FAIL, element.SetAttribute("align", "middle", FALSE));
    EXPECT_EQ(E_FAIL, element.SetAttribute("Align", "left", FALSE)) << "names are case-sensitive";
    EXPECT_EQ(E_FAIL, element.SetAttribute("show", "0", FALSE)) << "read by Load only";
    EXPECT_EQ(E_FAIL, element.SetAttribute("width", "10", FALSE));
    // Read after all the refusals: none of them left a bit behind.
    EXPECT_EQ(0u, element.GetAlign());
    EXPECT_TRUE(element.IsVisible(FALSE));
    EXPECT_EQ(S_OK, element.SetAttribute("valign", "bottom", FALSE));
    EXPECT_EQ(S_OK, element.SetAttribute("align", "center", FALSE));
    EXPECT_EQ(DWORD(VX_VALIGN_BOTTOM | VX_ALIGN_CENTER), element.GetAlign());
    // A malformed colour is accepted, unlike an unknown word. The result is black, not
    // CLR_INVALID, so the element then counts as having a colour.
    EXPECT_EQ(S_OK, element.SetAttribute("crbg", "GGHHII", FALSE));
    EXPECT_EQ(RGB(0, 0, 0), element.GetBackgroundColor()) << "non-hex digits read as black";
    EXPECT_EQ(S_OK, element.SetAttribute("font", "0x0600", FALSE));
    EXPECT_EQ(VxFontPool::Instance().GetFont(0), element.GetFont()) << "a 0x prefix gives font key 0";
}

// A subclass with its own attributes, one of them also a base name.
class ChainedElement : public CVxWindow {
public:
    VX_DECLARE_TAG(ChainedElement, "chained")
    HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading) override {
        // The base is asked first, and its success ends the matter. Calling it last would let this
        // class take "id" away from it.
        const HRESULT base = CVxWindow::SetAttribute(name, value, loading);
        if (SUCCEEDED(base)) return base;
        // "id" is listed although the base handles it, so that it would show up in seen if the
        // base ever let it through.
        if (name == "id" || name == "own" || name == "extra") {
            seen.push_back(name + "=" + value);
            return S_OK;
        }
        return E_FAIL;
    }
    // Keeps the number of attributes seen so far, which shows whether the call came after them. -1
    // means that it was not called.
    void OnAttributesLoaded() override { loadedAfter = static_cast<int>(seen.size()); }
    std::vector<CStringA> seen;
    int loadedAfter = -1;
};

TEST_F(WindowTest, TheBaseTakesItsNamesFirstAndTheClassGetsTheRestInDocumentOrder) {
    ChainedElement element;
    // The base takes id, this class takes extra and own, and nobody takes unknown. Its E_FAIL does
    // not make the load fail.
    ASSERT_TRUE(LoadFromXml(element, "<chained extra=\"1\" id=\"7\" own=\"2\" unknown=\"x\"/>"));
    EXPECT_EQ(7, element.GetCmdID()) << "the base's \"id\" wins";
    ASSERT_EQ(2u, element.seen.size());
    EXPECT_EQ(CStringA("extra=1"), element.seen[0]);
    EXPECT_EQ(CStringA("own=2"), element.seen[1]);
    EXPECT_EQ(2, element.loadedAfter) << "called once, after every attribute";
}

TEST_F(WindowTest, LaterAttributesOverrideEarlierOnes) {
    TestElement element;
    // The style fx_dup has a text colour of its own, but naming it after crtext does not replace
    // the element's red. "crtext2" is a different name and does not count as crtext.
    ASSERT_TRUE(LoadFromXml(element, "<testelem crtext=\"FF0000\" class=\"fx_dup\" crtext2=\"1\"/>"));
    EXPECT_EQ(RGB(255, 0, 0), element.GetTextColor());
    element.SetAttribute("crtext", "00FF00", FALSE);
    EXPECT_EQ(RGB(0, 255, 0), element.GetTextColor());
}

TEST_F(WindowTest, InnerTextIsUtf8WithStringReferences) {
    TestElement element;
    // The reference %str20% is replaced in place by the text with number 20, and the words around
    // it stay, which is why the first word appears twice in the result.
    ASSERT_TRUE(LoadFromXml(element, "<testelem>正在%str20%之后</testelem>"));
    EXPECT_EQ(CString(L"正在正在下载文件：之后"), element.GetInnerText());
    TestElement empty;
    // The first child here is an element, so the text after it is not taken.
    ASSERT_TRUE(LoadFromXml(empty, "<testelem><child/>text</testelem>"));
    EXPECT_TRUE(empty.GetInnerText().IsEmpty()) << "only a first child that is text counts";
}

// One layout and what loading it must give. The rectangle starts at 0,0, so right and bottom are
// the fixed width and height, or 0 where the size is automatic.
struct SizeCase {
    const char* xml;
    DWORD mode;
    LONG right, bottom;
    int fixedWidth, fixedHeight;
};

TEST_F(WindowTest, WidthHeightAndFloatSetTheSizeRules) {
    const SizeCase cases[] = {
        {"<testelem width=\"full\" height=\"full\"/>", VX_WIDTH_FULL | VX_HEIGHT_FULL | VX_FLOW_CHILD, 0, 0, 0, 0},
        {"<testelem width=\"Full\" height=\"0\"/>", VX_WIDTH_AUTO | VX_HEIGHT_AUTO | VX_FLOW_CHILD, 0, 0, 0, 0},
        {"<testelem/>", VX_WIDTH_AUTO | VX_HEIGHT_AUTO | VX_FLOW_CHILD, 0, 0, 0, 0},
        {"<testelem width=\"650\" height=\"-3\" float=\"1\"/>", VX_WIDTH_FIXED | VX_HEIGHT_AUTO | VX_FLOAT_CHILD,
         650, 0, 650, 0},
        {"<testelem width=\"20\" height=\"30\" float=\"0\"/>", VX_WIDTH_FIXED | VX_HEIGHT_FIXED | VX_FLOW_CHILD, 20,
         30, 20, 30},
        // Two or four "pos" items: auto sizes, and width, height and float are not read.
        {"<testelem pos=\"1,2\" width=\"650\" height=\"full\" float=\"1\"/>", VX_WIDTH_AUTO | VX_HEIGHT_AUTO, 0, 0, 0,
         0},
        {"<testelem width=\"650\" pos=\"0,0,-0,-0\"/>", VX_WIDTH_AUTO | VX_HEIGHT_AUTO, 0, 0, 0, 0},
        // Three items are ignored: width and height decide.
        {"<testelem pos=\"1,2,3\" width=\"40\" height=\"50\"/>", VX_WIDTH_FIXED | VX_HEIGHT_FIXED | VX_FLOW_CHILD, 40,
         50, 40, 50},
    };
    for (const SizeCase& c : cases) {
        TestElement element;
        ASSERT_TRUE(LoadFromXml(element, c.xml)) << c.xml;
        // The whole mode is compared, so unexpected bits fail too. With two or four pos items
        // neither the flow nor the float bit is set. A height of -3 counts as automatic, just as 0
        // does.
        EXPECT_EQ(c.mode, element.GetSizeMode()) << c.xml;
        RECT rect;
        element.GetRect(&rect);
        EXPECT_EQ(c.right, rect.right) << c.xml;
        EXPECT_EQ(c.bottom, rect.bottom) << c.xml;
        EXPECT_EQ(c.fixedWidth, element.GetFixedWidth()) << c.xml;
        EXPECT_EQ(c.fixedHeight, element.GetFixedHeight()) << c.xml;
    }
}

TEST_F(WindowTest, PosKeepsItsItemsForThePlacement) {
    TestElement element;
    ASSERT_TRUE(LoadFromXml(element, "<testelem pos=\"|-77,160,|77,177\"/>"));
    VxWndPos pos;
    element.GetPosData(&pos);
    ASSERT_EQ(4, pos.count);
    // The bar measures from the middle of the range: between 0 and 400 the middle is 200, so
    // "|-77" gives 123 and "|77" gives 277.
    EXPECT_EQ(123, ResolvePosItem(pos.items[0], 0, 400));
    EXPECT_EQ(277, ResolvePosItem(pos.items[2], 0, 400));
    // Passing NULL is allowed and does nothing.
    element.GetPosData(NULL);
    // The call returns 1, and the four items read earlier stay in force.
    EXPECT_EQ(1, element.ParsePos("", FALSE)) << "an empty value changes nothing";
    element.GetPosData(&pos);
    EXPECT_EQ(4, pos.count);
}

TEST_F(WindowTest, ShowHidesOnZeroAndShowsOnAnyOtherNumber) {
    const struct {
        const char* xml;
        BOOL visible;
    } cases[] = {
        {"<testelem show=\"0\"/>", FALSE},
        {"<testelem show=\"1\"/>", TRUE},
        {"<testelem show=\"5\"/>", TRUE},
        {"<testelem show=\"\"/>", TRUE},
        {"<testelem show=\"no\"/>", FALSE},  // a non-number reads as 0
    };
    for (const auto& c : cases) {
        TestElement element;
        ASSERT_TRUE(LoadFromXml(element, c.xml));
        // FALSE asks for the element's own flag only. An empty value leaves the element visible,
        // while "no" hides it because it reads as 0.
        EXPECT_EQ(c.visible, element.IsVisible(FALSE)) << c.xml;
    }
}

TEST_F(WindowTest, StateMovesThroughModifyState) {
    TestElement element;
    // The return value is the state before the change, hence 0 for a new element.
    EXPECT_EQ(0u, element.ModifyState(VX_STATE_HOVER | VX_STATE_PUSHED, 0));
    // Bits are added and removed in one call: hover and pushed were set, checked comes in and
    // hover goes out, which leaves pushed and checked.
    EXPECT_EQ(DWORD(VX_STATE_HOVER | VX_STATE_PUSHED), element.ModifyState(VX_STATE_CHECKED, VX_STATE_HOVER));
    EXPECT_EQ(DWORD(VX_STATE_PUSHED | VX_STATE_CHECKED), element.GetState());
    EXPECT_TRUE(element.IsChecked());
    element.SetVisible(FALSE);
    EXPECT_FALSE(element.IsVisible(FALSE));
    element.SetVisible(TRUE);
    EXPECT_TRUE(element.IsVisible(FALSE));
    // Hiding and showing again left the other state bits as they were.
    EXPECT_EQ(DWORD(VX_STATE_PUSHED | VX_STATE_CHECKED), element.GetState());
}

TEST_F(WindowTest, HiddenAndDisabledAncestorsCount) {
    TestElement grandparent, parent, child;
    // Elements are linked by handle, not by pointer. GetParent turns the handle back into the
    // element.
    parent.SetParentHandle(grandparent.GetHandle());
    child.SetParentHandle(parent.GetHandle());
    EXPECT_EQ(&parent, child.GetParent());
    grandparent.SetVisible(FALSE);
    // The child's own flag is untouched; only the question that includes the ancestors sees the
    // hidden grandparent, two levels up.
    EXPECT_TRUE(child.IsVisible(FALSE));
    EXPECT_FALSE(child.IsVisible(TRUE));
    grandparent.SetVisible(TRUE);
    EXPECT_TRUE(child.IsVisible(TRUE));
    parent.ModifyState(VX_STATE_DISABLED, 0);
    EXPECT_FALSE(child.IsDisabled(FALSE));
    EXPECT_TRUE(child.IsDisabled(TRUE));
    // Disabling works downwards only: the parent's state does not reach the grandparent.
    EXPECT_FALSE(grandparent.IsDisabled(TRUE));
}

TEST_F(WindowTest, HitTestAnswersTheHandleInsideTheRectangle) {
    TestElement element;
    const RECT rect = {10, 10, 20, 20};
    element.SetRect(&rect);
    // Left and top belong to the rectangle, right and bottom do not: with 10 to 20, both 10 and 19
    // hit, while 20 and 9 miss and give handle 0.
    EXPECT_EQ(element.GetHandle(), element.HitTest(10, 10, FALSE));
    EXPECT_EQ(element.GetHandle(), element.HitTest(19, 19, TRUE));
    EXPECT_EQ(0u, element.HitTest(20, 15, FALSE));
    EXPECT_EQ(0u, element.HitTest(9, 15, FALSE));
    element.SetRect(NULL);
    RECT back;
    element.GetRect(&back);
    EXPECT_TRUE(EqualRect(&rect, &back)) << "a null rectangle is ignored";
}

// A container that records the children it is asked to place.
class RecordingContainer : public CVxContainerWnd {
public:
    VX_DECLARE_TAG(RecordingContainer, "recorder")
    void RepositionChild(CVxWindow* child) override { placed.push_back(child); }
    // Holds the children in the order of the calls, so that both their number and their identity
    // can be checked.
    std::vector<CVxWindow*> placed;
};

TEST_F(WindowTest, AChangedPosAsksTheParentToPlaceItAgain) {
    RecordingContainer container;
    TestElement child, orphan;
    // The handle is all that links the child to its container here; the container is not told of
    // the child.
    child.SetParentHandle(container.GetHandle());
    ASSERT_TRUE(LoadFromXml(child, "<testelem pos=\"1,2,3,4\"/>"));
    EXPECT_TRUE(container.placed.empty()) << "not while loading";
    // The last argument says that this is not part of loading, so the change takes effect at once
    // through the parent.
    child.SetAttribute("pos", "5,6,7,8", FALSE);
    ASSERT_EQ(1u, container.placed.size());
    EXPECT_EQ(&child, container.placed[0]);
    orphan.SetAttribute("pos", "5,6", FALSE);  // no parent: nothing to ask
    TestElement notContainer, grandchild;
    // This parent exists but is a plain element, not a container, so it cannot be asked to place
    // anything.
    grandchild.SetParentHandle(notContainer.GetHandle());
    grandchild.SetAttribute("pos", "5,6", FALSE);
    EXPECT_EQ(1u, container.placed.size());
}

TEST_F(WindowTest, ElementMessagesResetTheHandledFlag) {
    TestElement element;
    // Set beforehand, so that the FALSE below shows that sending a message clears the flag first.
    element.SetMessageHandled(TRUE);
    EXPECT_EQ(0, element.SendElementMessage(WM_KEYDOWN, 0, 0));
    EXPECT_FALSE(element.IsMessageHandled()) << "the base takes no keys";
    // WM_CREATE is a message that the base does take: the flag is set and the result is TRUE.
    EXPECT_EQ(TRUE, element.SendElementMessage(WM_CREATE, 0, 0));
    EXPECT_TRUE(element.IsMessageHandled());
}

TEST_F(WindowTest, RedrawRequestsReachTheHostUnlessHidden) {
    RecordingHost host;
    ASSERT_TRUE(host.window() != NULL);
    TestElement parent, element;
    element.SetParentHandle(parent.GetHandle());
    ASSERT_TRUE(LoadFromXml(element, "<testelem id=\"12\"/>"));
    const RECT rect = {1, 2, 30, 40};
    element.SetRect(&rect);
    // Without a container window there is nobody to notify, and the answer is 0.
    EXPECT_EQ(0, element.NotifyInvalidate()) << "no host yet";
    element.SetContainer(host.window());
    EXPECT_EQ(77, element.NotifyInvalidate());
    ASSERT_EQ(1u, host.notices().size());
    EXPECT_EQ(NM_VX_INVALIDATE, host.notices()[0].code);
    // The notice carries the id from the layout, 12, and separately the element's handle, which
    // names it even where ids are missing or repeated.
    EXPECT_EQ(12u, host.notices()[0].wParam);
    EXPECT_EQ(element.GetHandle(), host.notices()[0].element);
    EXPECT_TRUE(EqualRect(&rect, &host.notices()[0].rect));
    const RECT part = {5, 5, 6, 6};
    // The given part is sent in place of the element's own rectangle.
    element.NotifyInvalidateRect(&part);
    ASSERT_EQ(2u, host.notices().size());
    EXPECT_TRUE(EqualRect(&part, &host.notices()[1].rect));
    // The element's own flag stays visible, so this shows that the ancestors are checked before
    // anything is sent.
    parent.SetVisible(FALSE);
    EXPECT_EQ(0, element.NotifyInvalidate());
    EXPECT_EQ(2u, host.notices().size()) << "a hidden ancestor sends nothing";
}

}  // namespace
