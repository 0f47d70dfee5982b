// The rich-text objects and "richtext2": the cut of texts into runs along
// the lines (through a back-end of fixed character widths), skips and
// breaks, the mouse states and the reports to the host, and real pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "richtext_support.h"
#include "tombstone.h"
#include "vxwin/controls/vx_richtext2_wnd.h"
#include "vxwin/vx_control_creator.h"

namespace {

// Every position expected below is a sum of these widths, 10 for a Latin and 20 for a Chinese
// character, so changing them changes the numbers in most tests.
const FixedWidths kWidths = {10, 20, 16};

// Deleted, the tests' objects and elements become tombstones, so that any
// later use of one shows.
class FakeText : public CVxRichtextObj {
public:
    explicit FakeText(FixedWidths widths) : m_widths(widths) {}
    // The DC is ignored, which is why the tests can lay out with a NULL one. Each call makes a new
    // back-end that the caller must release, and all of them record into the same list.
    IRichTextGraphics* CreateGraphics(HDC) override { return new FakeGraphics(m_widths, 0, &drawn); }
    // A delete expression runs the destructor first and then hands the memory here with its size.
    // It goes to the tombstones, where a later write to it can be detected.
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }
    // The back-ends hold a pointer to this list, so the object has to outlive them.
    std::vector<FakeGraphics::Drawn> drawn;

private:
    FixedWidths m_widths;
};

// The real element with its texts swapped for ones that measure by fixed widths. Breaks, offsets,
// layout and mouse handling remain those of the base class.
class FakeRichText2 : public CVxRichText2Wnd {
public:
    // Copied into each text when it is created, that is while the XML loads. A test that wants
    // other widths must set them before it calls Lay.
    FixedWidths widths = kWidths;
    static void operator delete(void* memory, std::size_t size) { testbed::Bury(memory, size); }

protected:
    CVxRichtextObjBase* CreateObject(const char* tag) override {
        // The comparison minds case, so only a lower-case tag gives a text of fixed widths.
        if (strcmp(tag, "text") == 0) return new FakeText(widths);
        return CVxRichText2Wnd::CreateObject(tag);
    }
};

class RichText2Test : public ::testing::Test {
protected:
    void SetUp() override { LoadRichTextTables(); }

    // Loads the XML into the element at (left, 0, right, 200) and lays it out.
    void Lay(FakeRichText2& element, const char* xml, LONG left, LONG right) {
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(LoadFromXml(element, xml));
        const RECT rect = MakeRect(left, 0, right, 200);
        element.SetRect(&rect);
        // The rectangle must be set before this, since its left and right edges are the ends of
        // the lines.
        element.LayoutObjects(NULL);
        EXPECT_EQ(0, FakeGraphics::Live()) << "every back-end is released";
    }
    static const CVxRichtextObj* Text(const FakeRichText2& element, size_t index) {
        // The index counts objects of every kind: with a text, an offset and a text, the second
        // text is number 2. A break or an offset gives NULL here, and an index past the end
        // throws.
        return dynamic_cast<const CVxRichtextObj*>(element.GetObjects().at(index));
    }
    static VxRectF RunRect(const FakeRichText2& element, size_t object, size_t run) {
        VxRectF rect;
        // The object must be a text, as the result of Text is used without a check. The rectangle
        // is in the same coordinates as the element's own.
        Text(element, object)->GetRuns().at(run)->GetRect(&rect);
        return rect;
    }
    static std::wstring RunText(const FakeRichText2& element, size_t object, size_t run) {
        return Text(element, object)->GetRuns().at(run)->GetText().GetString();
    }
};

TEST_F(RichText2Test, ObjectsAreMadeByTagAndUnknownTagsAreSkipped) {
    CVxRichText2Wnd element;
    ASSERT_TRUE(LoadFromXml(element, "<richtext2><text id=\"3\" notifymsg=\"1\">a</text><img/><break/>"
                                 "<offset length=\"5\"/><TEXT>b</TEXT></richtext2>"));
    // Five elements make three objects: img is unknown, and so is TEXT, because tags compare with
    // case. A skipped tag leaves no gap, so the break has index 1.
    ASSERT_EQ(3u, element.GetObjects().size());
    EXPECT_STREQ("text", element.GetObjects()[0]->GetTagName());
    EXPECT_STREQ("break", element.GetObjects()[1]->GetTagName());
    EXPECT_STREQ("offset", element.GetObjects()[2]->GetTagName());
    EXPECT_EQ(3, element.GetObjects()[0]->GetId());
    EXPECT_EQ(1, element.GetObjects()[0]->GetNotifyCode());
    EXPECT_STREQ(L"a", element.GetObjects()[0]->GetText());
    // Loading only makes the objects. The runs come with the next layout, which this flag asks
    // for.
    EXPECT_TRUE(element.IsLayoutDirty());
    EXPECT_EQ(element.GetObjects()[0]->GetContainerWindow(), element.GetContainer());
}

TEST_F(RichText2Test, TheControlCreatorMakesRichText2) {
    CVxControlCreator creator;
    CVxWindow* element = creator.CreateControl("richtext2");
    ASSERT_TRUE(element != NULL);
    EXPECT_STREQ("richtext2", element->GetTagName());
    // The creator hands over ownership, so the caller deletes the element.
    delete element;
}

TEST_F(RichText2Test, ATextExactlyAsWideAsTheRestOfTheLineEndsIt) {
    FakeRichText2 element;
    // Five characters of 10 fill the line from 0 to 50. Reaching the edge still counts as fitting,
    // so the text stays in one run, but no room is left and the pen moves to x 0, y 20.
    Lay(element, "<richtext2><text>aaaaa</text><text>b</text></richtext2>", 0, 50);
    const VxRectF first = RunRect(element, 0, 0);
    EXPECT_FLOAT_EQ(0, first.left);
    EXPECT_FLOAT_EQ(50, first.right);
    const VxRectF second = RunRect(element, 1, 0);
    EXPECT_FLOAT_EQ(0, second.left);
    EXPECT_FLOAT_EQ(20, second.top) << "the next object starts the next line";
}

TEST_F(RichText2Test, ACharacterWiderThanTheLineStandsAloneClipped) {
    FakeRichText2 element;
    // The character needs 20 and the line has 15. It is placed all the same, since no later line
    // would be wider and the layout could never get past it.
    Lay(element, "<richtext2><text>中</text><text>a</text></richtext2>", 0, 15);
    const VxRectF wide = RunRect(element, 0, 0);
    EXPECT_FLOAT_EQ(0, wide.left);
    EXPECT_FLOAT_EQ(15, wide.right) << "cut at the right edge";
    EXPECT_FLOAT_EQ(0, wide.top);
    EXPECT_FLOAT_EQ(20, RunRect(element, 1, 0).top);
}

// Lines 100 wide: Latin 10 and Chinese 20 pixels a character.
TEST_F(RichText2Test, ChineseAndLatinTextBreaksByCharacters) {
    FakeRichText2 element;
    // The first line takes 7 x 10 + 20 = 90, because one more Chinese character would reach 110.
    // The second takes five of them, and the third gets the last two.
    Lay(element, "<richtext2><text>Brenvox重装系统保留文件</text></richtext2>", 0, 100);
    ASSERT_EQ(3u, Text(element, 0)->GetRuns().size());
    EXPECT_EQ(L"Brenvox重", RunText(element, 0, 0));
    EXPECT_EQ(L"装系统保留", RunText(element, 0, 1)) << "exactly 100 wide";
    EXPECT_EQ(L"文件", RunText(element, 0, 2));
    EXPECT_FLOAT_EQ(90, RunRect(element, 0, 0).right);
    EXPECT_FLOAT_EQ(20, RunRect(element, 0, 1).top);
    EXPECT_FLOAT_EQ(40, RunRect(element, 0, 2).top);
    EXPECT_FLOAT_EQ(0, RunRect(element, 0, 2).left);

    FakeRichText2 narrow;
    // After ab at 20 the Chinese character would end at 40, past 35, so it starts the second line.
    // With c that line reaches 30, and d would make it 40.
    Lay(narrow, "<richtext2><text>ab重cd</text></richtext2>", 0, 35);
    ASSERT_EQ(3u, Text(narrow, 0)->GetRuns().size());
    EXPECT_EQ(L"ab", RunText(narrow, 0, 0)) << "the Chinese character does not fit after ab";
    EXPECT_EQ(L"重c", RunText(narrow, 0, 1));
    EXPECT_EQ(L"d", RunText(narrow, 0, 2));
}

// 5,000 characters on lines 100 wide: the runs of cutting one character at
// a time (worked out here), for a number of measurements that grows like
// the lines times the log of a line.
TEST_F(RichText2Test, ALongTextIsCutWithFewMeasurements) {
    std::wstring text;
    while (text.size() < 5000) text += L"Brenvox 重装系统, keeps 保留文件 and more. ";
    text.resize(5000);
    std::vector<std::wstring> expected(1);
    float x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const float width = kWidths.Of(&text[i], 1);
        // No test for an empty line is needed here: the widest character is 20, so a line of 100
        // takes at least one.
        if (x + width > 100) {
            expected.push_back(std::wstring());
            x = 0;
        }
        expected.back() += text[i];
        x += width;
    }
    const std::string xml =
        "<richtext2><text>" + std::string(ATL::ToNarrow(text.c_str(), CP_UTF8)) + "</text></richtext2>";
    // Both counters are shared by all the back-ends of the test program, so they are set to zero
    // before the layout that is to be measured.
    FakeGraphics::Measurements() = 0;
    FakeGraphics::MeasuredCharacters() = 0;
    FakeRichText2 element;
    Lay(element, xml.c_str(), 0, 100);

    const std::vector<CVxRichTextSubTextObj*>& runs = Text(element, 0)->GetRuns();
    // Stops the test here on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(expected.size(), runs.size());
    long longest = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(expected[i], runs[i]->GetText().GetString()) << i;
        longest = std::max(longest, static_cast<long>(expected[i].size()));
    }
    const long lines = static_cast<long>(runs.size());
    // At 10 or more a character a line holds at most ten, so 5,000 characters need at least 500
    // lines. The check keeps the bounds below from passing on a layout that hardly cut anything.
    ASSERT_GT(lines, 400);
    // The first line searches the whole text, every other one its own line.
    EXPECT_LE(FakeGraphics::Measurements(), CutMeasurementBound(1, 5000) + CutMeasurementBound(lines - 1, longest));
    // Halving down from the whole text measures it about twice over; every
    // later measurement is at most twice the longest line.
    EXPECT_LE(FakeGraphics::MeasuredCharacters(), 2 * 5000 + CutMeasurementBound(lines - 1, longest) * 2 * longest);
}

TEST_F(RichText2Test, AnOffsetGoesOnOverTheNextLines) {
    FakeRichText2 element;
    Lay(element, "<richtext2><text>aaaaaaaaaa</text><offset length=\"150\"/><text>b</text></richtext2>", 0, 200);
    const VxRectF after = RunRect(element, 2, 0);
    EXPECT_FLOAT_EQ(50, after.left);
    EXPECT_FLOAT_EQ(20, after.top);
}

TEST_F(RichText2Test, ABreakAtTheStartMovesTheTextDownOneLine) {
    FakeRichText2 element;
    // The break puts the pen back to the left edge of the element, 10, and not to 0. The text then
    // stands at y 20, and one more line of 20 gives the content height.
    Lay(element, "<richtext2><break/><text>a</text></richtext2>", 10, 200);
    EXPECT_FLOAT_EQ(10, RunRect(element, 1, 0).left);
    EXPECT_FLOAT_EQ(20, RunRect(element, 1, 0).top);
    EXPECT_FLOAT_EQ(40, element.GetContentSize().y) << "pen y plus one line";
}

TEST_F(RichText2Test, TheGdiPenIsRoundedUpBeforeEachText) {
    FakeRichText2 element;
    // One character now ends at 10.5, so the second text shows the rounding: 11 through GDI and
    // 10.5 through GDI+.
    element.widths.latin = 10.5f;
    Lay(element, "<richtext2><text class=\"rt_gdi\">a</text><text class=\"rt_gdi\">b</text></richtext2>", 0, 200);
    EXPECT_FLOAT_EQ(11, RunRect(element, 1, 0).left);

    FakeRichText2 plus;
    plus.widths.latin = 10.5f;
    Lay(plus, "<richtext2><text class=\"rt_gdiplus\">a</text><text class=\"rt_gdiplus\">b</text></richtext2>", 0, 200);
    EXPECT_FLOAT_EQ(10.5f, RunRect(plus, 1, 0).left) << "GDI+ runs keep fractions";
}

TEST_F(RichText2Test, AdjustMovesEveryRunDown) {
    FakeRichText2 element;
    // The line of 20 holds two characters, so there are two runs. Both are shifted by -3, from 0
    // to -3 and from 20 to 17, with the distance between lines unchanged.
    Lay(element, "<richtext2><text adjust=\"-3\">aaa</text></richtext2>", 0, 20);
    EXPECT_FLOAT_EQ(-3, RunRect(element, 0, 0).top);
    EXPECT_FLOAT_EQ(17, RunRect(element, 0, 1).top);
}

// A line with no room must neither divide by zero nor loop.
TEST_F(RichText2Test, ALineWithoutRoomEndsTheLayout) {
    FakeRichText2 element;
    // Left and right are both 10, so the line has no width at all. Neither offset has room to use
    // up, and the text still advances by one character a line, which is what brings the layout to
    // an end.
    Lay(element, "<richtext2><offset length=\"50\"/><text>abc</text><offset length=\"7\"/><text>d</text></richtext2>",
        10, 10);
    EXPECT_EQ(3u, Text(element, 1)->GetRuns().size()) << "one character a line";

    CVxRichOffsetObj offset;
    XmlFragment xml("<offset length=\"30\"/>");
    ASSERT_TRUE(offset.Load(xml.root()));
    VxPointF pen(10, 0);
    // The same case called directly, without an element around it: on a line of no width the skip
    // leaves the pen where it was.
    offset.Skip(&pen, VxRectF(10, 0, 10, 100), 20);
    EXPECT_FLOAT_EQ(10, pen.x);
    EXPECT_FLOAT_EQ(0, pen.y);
}

// A run that starts or ends inside a pixel column owns that column: a
// redraw of it must draw the run again, or a sliver of it stays stale.
TEST_F(RichText2Test, ARunMeetsEveryPixelColumnItTouches) {
    CVxRichTextSubTextObj run;
    // This rectangle touches the pixel columns 10 to 20 and the rows 0 to 16. The regions below
    // therefore meet it at column 10, column 20 and row 16, but not from column 21 on or up to
    // column 9.
    const VxRectF rect(10.5f, 0.5f, 20.5f, 16.5f);
    run.SetRect(&rect);
    struct Case {
        RECT region;
        BOOL meets;
    } cases[] = {{{10, 0, 11, 16}, TRUE}, {{20, 0, 21, 16}, TRUE}, {{12, 16, 14, 17}, TRUE},
                 {{21, 0, 30, 16}, FALSE}, {{0, 0, 10, 16}, FALSE}};
    for (const Case& c : cases) {
        HRGN region = CreateRectRgnIndirect(&c.region);
        EXPECT_EQ(c.meets, run.IntersectsRegion(&region)) << c.region.left << "," << c.region.top;
        DeleteObject(region);
    }
    // A NULL region handle and a NULL pointer to a handle both count as not meeting the run.
    HRGN none = NULL;
    EXPECT_FALSE(run.IntersectsRegion(&none));
    EXPECT_FALSE(run.IntersectsRegion(NULL));
}

class RichText2HostTest : public RichText2Test {
protected:
    void SetUp() override {
        RichText2Test::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a host window.
        ASSERT_TRUE(IsWindow(host.window()));
    }
    // Three texts on one line: abc (0-30, reports as 7), def (30-60, no id),
    // ghi (60-90, reports as 9).
    void LayThree(FakeRichText2& element) {
        Lay(element,
            "<richtext2><text notifymsg=\"1\" id=\"7\">abc</text><text notifymsg=\"1\">def</text>"
            "<text notifymsg=\"2\" id=\"9\">ghi</text></richtext2>",
            0, 300);
        // The host is attached after the layout and its list is then emptied, so a test sees only
        // the notices that its own actions cause.
        element.SetContainer(host.window());
        host.notices.clear();
    }
    std::vector<UINT> ItemCodes() const {
        std::vector<UINT> codes;
        for (size_t i = 0; i < host.notices.size(); ++i) {
            const NotifyHost::Notice& notice = host.notices[i];
            // Redraw requests come in between the reports of the objects and are left out, so that
            // the tests can compare the exact order of the reports.
            if (notice.code == NM_VX_INVALIDATE) continue;
            EXPECT_EQ(VX_HOST_NOTIFY_ID, notice.idFrom);
            EXPECT_EQ(VX_HOST_NOTIFY_ID, notice.wParam);
            EXPECT_EQ(host.window(), notice.from);
            EXPECT_EQ("(null)", notice.tag);
            // Code and id are packed into one number: 307 is code 3 from the object with id 7, and
            // 109 is code 1 from id 9. This stays unambiguous as long as the ids are below 100.
            codes.push_back(notice.code * 100 + notice.itemId);
        }
        return codes;
    }
    // As a member of the fixture it outlives the elements that the tests make as local variables,
    // which keep its window as their container.
    NotifyHost host;
};

TEST_F(RichText2HostTest, ObjectsReportMovesLeavesAndClicksWithTheirIds) {
    FakeRichText2 element;
    LayThree(element);
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(5, 5));
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(6, 5));
    EXPECT_EQ(std::vector<UINT>({307, 307}), ItemCodes()) << "a move report on every move";
    EXPECT_EQ(element.GetObjects()[0], element.GetHoveredObject());
    EXPECT_EQ(DWORD(VX_RICHOBJ_HOVER), element.GetObjects()[0]->GetOwnState());

    host.notices.clear();
    // Moving onto def is the same as moving onto nothing: its notify code alone does not make it a
    // target.
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(35, 5));
    EXPECT_EQ(std::vector<UINT>({407}), ItemCodes()) << "def has no id: it is not hit, abc is left";
    EXPECT_TRUE(element.GetHoveredObject() == NULL);

    host.notices.clear();
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(5, 5));
    // The list holds both moves: 307 for entering abc, then 309 and 407 for the step from abc to
    // ghi.
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(65, 5));
    EXPECT_EQ(std::vector<UINT>({307, 309, 407}), ItemCodes()) << "the new object's move, then the old one's leave";
    EXPECT_EQ(0u, element.GetObjects()[0]->GetOwnState());

    host.notices.clear();
    // The press itself reports nothing. It only adds the pushed state to the object under the
    // mouse, here ghi.
    element.SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(65, 5));
    EXPECT_EQ(DWORD(VX_RICHOBJ_HOVER | VX_RICHOBJ_PUSHED), element.GetObjects()[2]->GetOwnState());
    // While ghi is pressed, passing over abc changes no hover and sends no report. The release at
    // (66, 6) is over ghi again, so it counts as a click, and ghi keeps its hover state.
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(5, 5));
    element.SendElementMessage(WM_LBUTTONUP, 0, PointParam(66, 6));
    EXPECT_EQ(std::vector<UINT>({109}), ItemCodes()) << "no moves while pressed; the click on release over it";
    EXPECT_EQ(DWORD(VX_RICHOBJ_HOVER), element.GetObjects()[2]->GetOwnState());
}

TEST_F(RichText2HostTest, APressReleasedElsewhereIsNoClick) {
    FakeRichText2 element;
    LayThree(element);
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(5, 5));
    element.SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(5, 5));
    // y 150 is inside the element but below its only line, so the release hits no object. The
    // press is forgotten without a click, and the one report is that of the first move.
    element.SendElementMessage(WM_LBUTTONUP, 0, PointParam(5, 150));
    EXPECT_EQ(std::vector<UINT>({307}), ItemCodes());
    EXPECT_EQ(0u, element.GetObjects()[0]->GetOwnState() & VX_RICHOBJ_PUSHED);
    EXPECT_TRUE(element.GetPressedObject() == NULL);

    element.SendElementMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(0u, element.GetObjects()[0]->GetOwnState());
    EXPECT_TRUE(element.GetHoveredObject() == NULL);
}

TEST_F(RichText2HostTest, AnObjectWithoutIdReportsNothing) {
    FakeRichText2 element;
    LayThree(element);
    // Move, press and release all fall on def, so this covers all three kinds of report for an
    // object without an id.
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(35, 5));
    element.SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(35, 5));
    element.SendElementMessage(WM_LBUTTONUP, 0, PointParam(35, 5));
    EXPECT_TRUE(ItemCodes().empty());
}

// The host's code that an object's report runs may delete the element or
// replace its objects: neither the element nor the old objects are touched
// afterwards, and nothing more is reported of them.
TEST_F(RichText2HostTest, AReportWhoseHandlerDeletesTheElementOrItsObjectsEndsThere) {
    struct Step {
        UINT message;
        int x, y;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        UINT code;  // the report whose handler acts
        // True deletes the whole element inside the report; false keeps it and gives it a new list
        // of objects.
        bool deleteElement;
    } cases[] = {
        {"a click deletes the element", {{WM_LBUTTONDOWN, 65, 5}, {WM_LBUTTONUP, 66, 6}}, NM_VX_CLICK, true},
        {"a click replaces the objects", {{WM_LBUTTONDOWN, 65, 5}, {WM_LBUTTONUP, 66, 6}}, NM_VX_CLICK, false},
        {"a move deletes the element", {{WM_MOUSEMOVE, 5, 5}}, NM_VX_MOUSE_MOVE, true},
        {"a move replaces the objects", {{WM_MOUSEMOVE, 5, 5}}, NM_VX_MOUSE_MOVE, false},
        {"a leave deletes the element", {{WM_MOUSEMOVE, 5, 5}, {WM_MOUSEMOVE, 65, 5}}, NM_VX_MOUSE_LEAVE, true},
        {"a leave replaces the objects", {{WM_MOUSEMOVE, 5, 5}, {WM_MOUSEMOVE, 65, 5}}, NM_VX_MOUSE_LEAVE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On the heap, because the handler may delete it while its message is still being handled.
        FakeRichText2* element = new FakeRichText2;
        LayThree(*element);
        size_t heard = 0;
        host.onNotify = [&](const NotifyHost::Notice& notice) {
            // Earlier reports pass through. In the leave cases the first move and the move onto
            // ghi are reported before the leave on which the handler acts.
            if (notice.code != c.code) return;
            host.onNotify = nullptr;
            if (c.deleteElement) {
                delete element;
                // Tells the loop over the steps and the checks at the end that there is no element
                // left to use.
                element = NULL;
            } else {
                XmlFragment replacement("<richtext2><text notifymsg=\"1\" id=\"5\">new</text></richtext2>");
                // Called while the element is still in the middle of reporting for one of the
                // objects that this replaces.
                element->LoadObjects(replacement.root()->FirstChildElement());
            }
            // Taken as the last act of the handler, so notices sent by the replacement itself are
            // included. Any notice after this point makes the counts differ.
            heard = host.notices.size();
        };
        for (const Step& step : c.steps) {
            if (element) element->SendElementMessage(step.message, 0, PointParam(step.x, step.y));
        }
        EXPECT_TRUE(host.onNotify == nullptr) << "the handler ran";
        EXPECT_EQ(heard, host.notices.size()) << "nothing more is heard of the old objects";
        EXPECT_EQ(0, testbed::DisturbedTombstones()) << "nothing is written to what is deleted";
        if (element) {
            ASSERT_EQ(1u, element->GetObjects().size());
            // The new object must not inherit the hover or pushed state of the one it replaced,
            // and the element must not keep a pointer to an old one.
            EXPECT_EQ(0u, element->GetObjects()[0]->GetOwnState());
            EXPECT_TRUE(element->GetHoveredObject() == NULL);
            EXPECT_TRUE(element->GetPressedObject() == NULL);
            delete element;
        }
        // The handler refers to local variables of this round, so it must not stay in place for
        // the next one.
        host.onNotify = nullptr;
        host.notices.clear();
    }
}

// Redraw requests cover every pixel a rectangle touches.
TEST_F(RichText2HostTest, RedrawRequestsRoundOutwards) {
    FakeRichText2 element;
    LayThree(element);
    const VxRectF rect(10.5f, 2.25f, 20.3f, 18.75f);
    // The edges go outwards to whole pixels: 10.5 to 10, 2.25 to 2, 20.3 to 21 and 18.75 to 19.
    // Rounding to the nearest would give 20 on the right and leave a column stale.
    element.RedrawRect(&rect);
    ASSERT_EQ(1u, host.notices.size());
    EXPECT_EQ(UINT(NM_VX_INVALIDATE), host.notices[0].code);
    EXPECT_TRUE(RectIs(host.notices[0].rect, 10, 2, 21, 19));
}

TEST_F(RichText2HostTest, AHoverStyleRedrawsTheElementOnHover) {
    FakeRichText2 element;
    Lay(element, "<richtext2><text class=\"rt_states\">abc</text></richtext2>", 0, 300);
    element.SetContainer(host.window());
    EXPECT_TRUE(element.GetObjects()[0]->NeedRedrawWhenStateChange());
    element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(5, 5));
    ASSERT_EQ(1u, host.Of(NM_VX_INVALIDATE).size()) << "hit without a notify code, for its hover look";
    // The request covers the whole element, 300 by 200, and not just the 30 pixels of the text.
    EXPECT_TRUE(RectIs(host.Of(NM_VX_INVALIDATE)[0].rect, 0, 0, 300, 200));
}

// A change of the element's rectangle lays it out again at the next paint.
TEST_F(RichText2Test, PlacementMakesTheLayoutDirty) {
    FakeRichText2 element;
    Lay(element, "<richtext2 pos=\"0,0,-0,-0\"><text>abc</text></richtext2>", 0, 300);
    EXPECT_FALSE(element.IsLayoutDirty());
    // Placing the element where it already is must not cost a new layout; only the narrower
    // rectangle below, which can change the line breaks, asks for one.
    Place(element, 0, 0, 300, 200);
    EXPECT_FALSE(element.IsLayoutDirty()) << "the same rectangle";
    Place(element, 0, 0, 100, 200);
    EXPECT_TRUE(element.IsLayoutDirty());
    element.GetObjects()[0]->SetText(L"x");
    // Clears the flag that the narrower rectangle set. Without this layout the last check would
    // pass even if SetText asked for nothing.
    element.LayoutObjects(NULL);
    element.GetObjects()[0]->SetText(L"y");
    EXPECT_TRUE(element.IsLayoutDirty()) << "a new text asks for a layout";
}

// Real back-ends: a GDI and a GDI+ text, red on green, painted by the element.
TEST_F(RichText2Test, ColourRunsPaintThroughTheRealBackEnds) {
    for (int plus = 0; plus < 2; ++plus) {
        CVxRichText2Wnd element;
        ASSERT_TRUE(LoadFromXml(element, plus ? "<richtext2><text class=\"rt_red_on_green_plus\">WWW</text></richtext2>"
                                          : "<richtext2><text class=\"rt_red_on_green\">WWW</text></richtext2>"));
        const RECT rect = MakeRect(10, 10, 190, 60);
        element.SetRect(&rect);
        TestCanvas canvas(200, 80, 0xFFFFFFFF);
        SetBkMode(canvas.dc(), TRANSPARENT);  // as the host paints
        // The layout is not called by the test: loading left it dirty, so the paint has to lay the
        // text out before it draws. The DC travels in the first message parameter.
        element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
        const CVxRichtextObj* text = dynamic_cast<const CVxRichtextObj*>(element.GetObjects()[0]);
        ASSERT_EQ(1u, text->GetRuns().size());
        VxRectF run;
        text->GetRuns()[0]->GetRect(&run);
        // The run starts at the left edge of the element, so positions are those of the canvas and
        // not relative to the element.
        EXPECT_FLOAT_EQ(10, run.left);
        const RECT covering = CoveringRect(run);
        int red = 0, green = 0;
        for (int y = covering.top; y < covering.bottom; ++y) {
            for (int x = covering.left; x < covering.right; ++x) {
                const uint32_t pixel = canvas.Rgb(x, y);
                if (pixel == 0x00FF00) ++green;
                // The limit on green is what keeps white pixels out of the red count, since their
                // red part is at its maximum too.
                if ((pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x60) ++red;
            }
        }
        EXPECT_GT(red, 10) << (plus ? "GDI+" : "GDI");
        EXPECT_GT(green, 10) << (plus ? "GDI+" : "GDI");
        // The check starts one column past the rounded-up edge of the run and goes down the full
        // height of the canvas.
        EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, covering.right + 1, 0, 200, 80)) << "nothing right of the run";
        EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 0, 0, 200, 10)) << "nothing above the element";
    }
}

}  // namespace
