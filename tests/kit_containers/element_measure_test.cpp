// How an element measures itself and takes the place its container gives
// it. Text sizes are compared with what the platform measures for the same
// font, so the tests hold whatever faces the machine has.
#include <gtest/gtest.h>

#include "container_support.h"
#include "vxwin/vx_font_pool.h"

namespace {

// SetUp runs before the body of each test here, so LoadContainerTables has returned before any
// element is loaded from XML or given a class.
class ElementMeasureTest : public ::testing::Test {
protected:
    void SetUp() override { LoadContainerTables(); }
};

// The platform's size of a single line of text in a pool font.
SIZE LineSize(const wchar_t* text, UINT fontKey) {
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previous = SelectObject(dc, VxFontPool::Instance().GetFont(fontKey));
    RECT box = {0, 0, 0, 0};
    // DT_CALCRECT makes DrawTextW set the box's right and bottom to the text's extent without
    // drawing. The box starts at zero, so those two numbers are the width and height.
    DrawTextW(dc, text, -1, &box, DT_SINGLELINE | DT_CALCRECT);
    // The DC must let go of the font before it is deleted. The font came from the pool and is not
    // deleted here.
    SelectObject(dc, previous);
    DeleteDC(dc);
    SIZE size = {box.right - box.left, box.bottom - box.top};
    return size;
}

// The SIZE goes both ways: the element reads the offered extent from it and writes its measure
// over it. With useGivenSize FALSE the tests pass 0, 0 and expect the content's own size.
SIZE Measure(CVxWindow& element, BOOL useGivenSize, LONG cx, LONG cy) {
    SIZE size = {cx, cy};
    element.SendElementMessage(WM_NCCALCSIZE, useGivenSize, reinterpret_cast<LPARAM>(&size));
    return size;
}

TEST_F(ElementMeasureTest, FourPosItemsMeasureAgainstTheGivenExtent) {
    // A bar counts from the middle and a minus from the far edge, so "-0" is the far edge itself.
    // In 400 x 300, "|-77,160,|77,177" runs from 123 to 277 across, which is 154, and from 160 to
    // 177 down, which is 17. In "|-124,-80,|0,-0" the width is 200 - 76 = 124 and the height 300 -
    // 220 = 80.
    const struct {
        const char* pos;
        LONG cx, cy;
    } cases[] = {
        {"|-77,160,|77,177", 154, 17},
        {"0,0,-0,-0", 400, 300},
        {"-100,130,-0,150", 100, 20},
        {"|-124,-80,|0,-0", 124, 80},
    };
    for (const auto& c : cases) {
        PlainItem element;
        element.SetAttribute("pos", c.pos, TRUE);
        const SIZE size = Measure(element, TRUE, 400, 300);
        EXPECT_EQ(c.cx, size.cx) << c.pos;
        EXPECT_EQ(c.cy, size.cy) << c.pos;
        EXPECT_TRUE(element.IsMessageHandled());
    }
}

TEST_F(ElementMeasureTest, AnEmptyTextMeasuresItsMarginsOnly) {
    PlainItem element;
    // The style leaves 5 pixels on the left and right and 3 at the top and bottom, so an element
    // with no text comes to 10 x 6.
    ASSERT_TRUE(LoadFromXml(element, "<testitem class=\"fx_margins53\"/>"));
    EXPECT_TRUE(RectIs(RectOf(element), 0, 0, 10, 6)) << "measured while loading";
    const SIZE size = Measure(element, FALSE, 0, 0);
    EXPECT_EQ(10, size.cx);
    EXPECT_EQ(6, size.cy);
}

TEST_F(ElementMeasureTest, TextMeasuresAsOneLineOfItsFontPlusTheMargins) {
    const SIZE line = LineSize(L"检测ABC", 0);
    // A line of zero width would let an element that measured nothing pass the comparisons below.
    ASSERT_GT(line.cx, 0);
    PlainItem plain, margins;
    ASSERT_TRUE(LoadFromXml(plain, "<testitem>检测ABC</testitem>"));
    ASSERT_TRUE(LoadFromXml(margins, "<testitem class=\"fx_margins53\">检测ABC</testitem>"));
    EXPECT_TRUE(RectIs(RectOf(plain), 0, 0, line.cx, line.cy));
    EXPECT_TRUE(RectIs(RectOf(margins), 0, 0, line.cx + 10, line.cy + 6));

    // The style's alignment bits do not change the measure.
    PlainItem centred;
    ASSERT_TRUE(LoadFromXml(centred, "<testitem class=\"reboot_title\">检测ABC</testitem>"));
    // The expected size uses font key 0x0600 because the style brings that font. Measuring with
    // key 0 would give the size of the default font instead.
    const SIZE big = LineSize(L"检测ABC", 0x0600);
    EXPECT_TRUE(RectIs(RectOf(centred), 0, 0, big.cx, big.cy)) << "the style's own font";
}

TEST_F(ElementMeasureTest, GdiplusMeasuresTheSameTextToWholePixels) {
    const SIZE line = LineSize(L"ABCDEF", 0);
    PlainItem element;
    ASSERT_TRUE(LoadFromXml(element, "<testitem class=\"fx_gdimeasure\">ABCDEF</testitem>"));
    const RECT rect = RectOf(element);
    // GDI+ adds a little room around the glyphs; where it cannot take the
    // face, GDI measures.
    EXPECT_GE(rect.right, line.cx - 2);
    // The bounds are wide on purpose, from 2 pixels under to twice the GDI size, so that either
    // way of measuring passes.
    EXPECT_LE(rect.right, 2 * line.cx);
    EXPECT_GE(rect.bottom, line.cy - 2);
    EXPECT_LE(rect.bottom, 2 * line.cy);
}

TEST_F(ElementMeasureTest, WordBreakWrapsWithinTheGivenWidth) {
    const SIZE line = LineSize(L"word", 0);
    PlainItem element;
    ASSERT_TRUE(LoadFromXml(element, "<testitem class=\"fx_wordbreak\">word word word word word word word</testitem>"));
    // The width is a limit but the height is not. Seven words in 60 pixels must take at least
    // three lines, and that height replaces the 10 passed in.
    const SIZE wrapped = Measure(element, TRUE, 60, 10);
    EXPECT_LE(wrapped.cx, 60);
    EXPECT_GE(wrapped.cy, 3 * line.cy) << "the height follows the lines, beyond the given 10";
    // With 1000 pixels the seven words fit on one line. Its height can be compared with that of
    // the single word because both use the same font.
    const SIZE wide = Measure(element, TRUE, 1000, 10);
    EXPECT_EQ(line.cy, wide.cy) << "one line when the width allows";
}

TEST_F(ElementMeasureTest, AnElementWithoutAFontMeasuresWithTheNearestAncestors) {
    const SIZE big = LineSize(L"ABCDEF", 0x0600);
    const SIZE normal = LineSize(L"ABCDEF", 0);
    // With equal widths, a child that picked the wrong ancestor's font would still pass.
    ASSERT_NE(big.cx, normal.cx) << "the two fonts must differ for this test";

    const struct {
        const char* grandparent;
        const char* parent;
        DWORD childState;
        LONG expected;
    } cases[] = {
        {"<testitem font=\"0600\"/>", "<testitem/>", 0, big.cx},           // two levels up
        {"<testitem/>", "<testitem class=\"fx_font\"/>", 0, big.cx},        // an ancestor's style font
        {"<testitem font=\"0600\"/>", "<testitem font=\"0000\"/>", 0, normal.cx},  // the nearest wins
        {"<testitem class=\"fx_hoverfont\"/>", "<testitem/>", VX_STATE_HOVER, big.cx},  // hover font of the chain
        {"<testitem class=\"fx_hoverfont\"/>", "<testitem/>", 0, normal.cx},
    };
    for (const auto& c : cases) {
        // Locals are destroyed in reverse order, so the child goes before the parent and
        // grandparent whose handles it is linked to.
        PlainItem grandparent, parent, child;
        ASSERT_TRUE(LoadFromXml(grandparent, c.grandparent));
        ASSERT_TRUE(LoadFromXml(parent, c.parent));
        parent.SetParentHandle(grandparent.GetHandle());
        child.SetParentHandle(parent.GetHandle());
        // The first argument holds the bits to set, the second those to clear. The hover bit goes
        // on the child while the hover font belongs to the grandparent's style, so the child's own
        // state chooses which of the ancestor's fonts is used.
        child.ModifyState(c.childState, 0);
        child.SetInnerText(L"ABCDEF");
        EXPECT_EQ(c.expected, Measure(child, FALSE, 0, 0).cx) << c.grandparent << " " << c.parent;
    }
}

// The four ints are the corner and extent offered to the element. The expected RECT holds edges,
// not a size: a 40 x 15 element at 10, 20 ends at 50, 35.
struct PlacementCase {
    const char* xml;
    int x, y, cx, cy;
    RECT expected;
};

TEST_F(ElementMeasureTest, APlacementSetsTheRectangleBySizeMode) {
    const SIZE text = LineSize(L"AB", 0);
    // Four pos items give only the size here, as the corner is already the one passed in.
    // "|-10,5,|10,15" in a width of 100 runs from 40 to 60, so it is 20 wide and 10 high, and at
    // 10, 20 it ends at 30, 30. A negative extent counts as zero.
    const PlacementCase cases[] = {
        {"<testitem width=\"full\" height=\"full\"/>", 10, 20, 100, 50, {10, 20, 110, 70}},
        {"<testitem width=\"40\" height=\"15\"/>", 10, 20, 100, 50, {10, 20, 50, 35}},
        {"<testitem/>", 10, 20, 100, 50, {10, 20, 10, 20}},
        {"<testitem>AB</testitem>", 10, 20, 100, 50, {10, 20, 10 + text.cx, 20 + text.cy}},
        {"<testitem pos=\"0,0,-0,-0\"/>", 10, 20, 100, 50, {10, 20, 110, 70}},
        {"<testitem pos=\"|-10,5,|10,15\"/>", 10, 20, 100, 50, {10, 20, 30, 30}},
        {"<testitem width=\"full\" height=\"full\"/>", 10, 20, -5, -5, {10, 20, 10, 20}},  // never inside out
        {"<testitem width=\"full\" height=\"7\">AB</testitem>", 0, 0, 80, 50, {0, 0, 80, 7}},
    };
    for (const PlacementCase& c : cases) {
        PlainItem element;
        ASSERT_TRUE(LoadFromXml(element, c.xml));
        Place(element, c.x, c.y, c.cx, c.cy);
        EXPECT_TRUE(element.IsMessageHandled()) << c.xml;
        EXPECT_TRUE(RectIs(RectOf(element), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
            << c.xml;
    }
}

TEST_F(ElementMeasureTest, ANewTextMeasuresAnAutoSizedElementAgain) {
    const SIZE shortText = LineSize(L"A", 0);
    const SIZE longText = LineSize(L"ABCDEFGH", 0);
    PlainItem automatic, fixed, placed;
    ASSERT_TRUE(LoadFromXml(automatic, "<testitem>A</testitem>"));
    ASSERT_TRUE(LoadFromXml(fixed, "<testitem width=\"30\" height=\"9\">A</testitem>"));
    ASSERT_TRUE(LoadFromXml(placed, "<testitem pos=\"0,0,5,5\">A</testitem>"));
    // The fixed element is not placed, so it is expected at 0, 0 with the size it got while
    // loading. The automatic one moves to 3, 4 to show that a later measure keeps the corner.
    Place(automatic, 3, 4, 200, 200);
    Place(placed, 0, 0, 200, 200);
    EXPECT_TRUE(RectIs(RectOf(automatic), 3, 4, 3 + shortText.cx, 4 + shortText.cy));

    for (PlainItem* element : {&automatic, &fixed, &placed}) element->SetInnerText(L"ABCDEFGH");
    EXPECT_TRUE(RectIs(RectOf(automatic), 3, 4, 3 + longText.cx, 4 + longText.cy)) << "from its own corner";
    EXPECT_TRUE(RectIs(RectOf(fixed), 0, 0, 30, 9));
    EXPECT_TRUE(RectIs(RectOf(placed), 0, 0, 5, 5)) << "four pos items decide the size";
    // The new text is stored even where it leaves the rectangle as it was.
    EXPECT_EQ(CString(L"ABCDEFGH"), placed.GetInnerText());
}

}  // namespace
