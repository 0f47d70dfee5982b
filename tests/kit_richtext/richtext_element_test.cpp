// The "richtext" and "richtextex" elements in a host: links laid out at the
// first paint, hit testing, the click report (to the host, idFrom -1),
// addresses opened only when they are web or mail ones, the YaHei line-up
// as an offset, and colour pixels through GDI and GDI+.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "richtext_support.h"
#include "seams/shell_open.h"
#include "vxwin/controls/vx_richtext.h"
#include "vxwin/controls/vx_richtext_ex.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"

namespace {

// The opener seam takes a plain function pointer, which cannot carry a fixture instance, so the
// addresses go into this list that all tests share. SetUp empties it before each test.
std::vector<std::wstring>& OpenedLinks() {
    static std::vector<std::wstring> opened;
    return opened;
}

// Answers TRUE as a successful open would, and starts nothing.
BOOL RecordOpen(LPCWSTR url) {
    OpenedLinks().push_back(url);
    return TRUE;
}

// GoogleTest builds a new fixture for each test, so the host window and canvas start fresh. The
// style tables, the font pool and the shell opener are global: SetUp loads the first, a test that
// changes the second puts it back, and TearDown resets the third.
class RichTextElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any markup is loaded, because the tests name style classes such as
        // rt_link and rt_hint0 that these tables supply.
        LoadRichTextTables();
        ASSERT_TRUE(IsWindow(host.window()));
        OpenedLinks().clear();
        SetShellOpenFunction(&RecordOpen);
    }
    void TearDown() override { SetShellOpenFunction(NULL); }

    // Loads the element at (10, 10, 310, 110) in the host and paints it once.
    void LoadAndPaint(CVxRichText& element, const char* xml) {
        SetBkMode(canvas.dc(), TRANSPARENT);  // as the host paints
        // A failed ASSERT_TRUE leaves only this helper, not the test that called it, so a caller
        // checks the number of links itself before it relies on several of them.
        ASSERT_TRUE(LoadFromXml(element, xml));
        element.SetContainer(host.window());
        const RECT rect = MakeRect(10, 10, 310, 110);
        element.SetRect(&rect);
        // Links get their rectangles during a paint, not while loading. Without this message there
        // would be nothing to hit.
        element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
        // Drops whatever loading, placing and painting reported, so a test counts only the notices
        // it causes itself.
        host.notices.clear();
    }
    // Link rectangles use the same coordinates as the element's rectangle, so the result can be
    // sent as a mouse position unchanged. A link from x 30 to 60 gives 45. Valid only after a
    // paint has laid the links out.
    static POINT CentreOf(const VxMarkupLink& link) {
        const RECT rect = TruncatedRect(link.rect);
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        return point;
    }
    // Moves before pressing and again before releasing, as a real mouse does, so the hovered link
    // is up to date at both moments. Different points for `down` and `up` make a drag from one
    // place to another.
    static void Click(CVxWindow& element, POINT down, POINT up) {
        element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(down.x, down.y));
        element.SendElementMessage(WM_LBUTTONDOWN, 0, PointParam(down.x, down.y));
        element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(up.x, up.y));
        element.SendElementMessage(WM_LBUTTONUP, 0, PointParam(up.x, up.y));
    }

    NotifyHost host;
    // Ten pixels wider than the element's (10, 10, 310, 110) on every side, so drawing that strays
    // past its edges still lands on the canvas and can be counted.
    TestCanvas canvas{320, 120, 0xFFFFFFFF};
};

TEST_F(RichTextElementTest, FactoriesMakeBothKinds) {
    CVxDialog dialog;
    CVxWindow* plain = dialog.CreateChild("richtext");
    ASSERT_TRUE(plain != NULL);
    EXPECT_STREQ("richtext", plain->GetTagName());
    // The caller owns what either factory returns and has to delete it.
    delete plain;
    EXPECT_TRUE(dialog.CreateChild("richtextex") == NULL) << "the extended kind comes from the creator";
    CVxControlCreator creator;
    CVxWindow* extended = creator.CreateControl("richtextex");
    ASSERT_TRUE(extended != NULL);
    EXPECT_STREQ("richtextex", extended->GetTagName());
    delete extended;
}

TEST_F(RichTextElementTest, AttributesAreRead) {
    CVxRichText element;
    ASSERT_TRUE(LoadFromXml(element, "<richtext defaultfont=\"0004\" linkclass=\"rt_link\" forcecursor=\"1\">x</richtext>"));
    EXPECT_EQ(0x0004, element.GetDefaultFontKey());
    // The colour comes from the rt_link style, so this shows that the class name was resolved and
    // not merely stored.
    EXPECT_EQ(RGB(0, 0, 0xFF), element.GetLinkStyle().GetTextColor());
    EXPECT_EQ(E_FAIL, element.SetAttribute("nosuch", "1", FALSE));
}

TEST_F(RichTextElementTest, LinksAreHitAndTheirClickGoesToTheHost) {
    for (int extended = 0; extended < 2; ++extended) {
        host.notices.clear();
        CVxRichText plain;
        CVxRichTextEx ex;
        // Binds to one of the two objects without copying, so the same checks run on both kinds
        // through the base class.
        CVxRichText& element = extended ? static_cast<CVxRichText&>(ex) : plain;
        LoadAndPaint(element, extended ? "<richtextex>see <a id=\"21\">first</a> and <a id=\"22\">second</a></richtextex>"
                                       : "<richtext>see <a id=\"21\">first</a> and <a id=\"22\">second</a></richtext>");
        ASSERT_TRUE(element.AreLinksLaidOut());
        ASSERT_EQ(2u, element.GetLinks().size());
        const POINT first = CentreOf(element.GetLinks()[0]);
        const POINT second = CentreOf(element.GetLinks()[1]);
        EXPECT_LT(first.x, second.x);

        element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(first.x, first.y));
        EXPECT_EQ(0, element.GetHoveredLink());
        element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(second.x, second.y));
        EXPECT_EQ(1, element.GetHoveredLink());
        // Three redraw requests are expected in all: one when the first link becomes hovered, then
        // two when the hover passes from the first to the second. Taking away the first leaves 2.
        EXPECT_EQ(2u, host.Of(NM_VX_INVALIDATE).size() - 1) << "the old and the new link are redrawn";
        // Still inside the element, but near its bottom left corner, well below the single line of
        // text. The hover has to end when the mouse leaves a link, not only when it leaves the
        // element.
        element.SendElementMessage(WM_MOUSEMOVE, 0, PointParam(12, 105));
        EXPECT_EQ(-1, element.GetHoveredLink());

        host.notices.clear();
        Click(element, first, first);
        const std::vector<NotifyHost::Notice> clicks = host.Of(NM_VX_CLICK);
        ASSERT_EQ(1u, clicks.size());
        EXPECT_EQ(21u, clicks[0].itemId);
        EXPECT_EQ(VX_HOST_NOTIFY_ID, clicks[0].idFrom) << "like every other event of the host";
        // WM_NOTIFY carries the sender's id twice, in wParam and in the header. A handler may read
        // either one, so they have to agree.
        EXPECT_EQ(VX_HOST_NOTIFY_ID, clicks[0].wParam);
        EXPECT_EQ(host.window(), clicks[0].from);
        EXPECT_EQ(extended ? "richtextex" : "richtext", clicks[0].tag);

        host.notices.clear();
        Click(element, first, second);
        EXPECT_TRUE(host.Of(NM_VX_CLICK).empty()) << "pressed on one link, released on the other";
    }
}

TEST_F(RichTextElementTest, APlacementLaysTheLinksOutAgain) {
    CVxRichText element;
    LoadAndPaint(element, "<richtext pos=\"0,0,-0,-0\"><a id=\"1\">link</a></richtext>");
    ASSERT_EQ(1u, element.GetLinks().size());
    // The last two arguments are width and height: 50 + 100 and 50 + 40 give the right and bottom
    // edges 150 and 90 checked below.
    Place(element, 50, 50, 100, 40);
    EXPECT_FALSE(element.AreLinksLaidOut());
    EXPECT_TRUE(element.GetLinks().empty());
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    ASSERT_EQ(1u, element.GetLinks().size());
    RECT rect;
    element.GetRect(&rect);
    EXPECT_TRUE(RectIs(rect, 50, 50, 150, 90));
    // The link opens the text, so its left edge is the element's new left edge. A leftover from
    // the first layout would still be at 10.
    EXPECT_FLOAT_EQ(50, element.GetLinks()[0].rect.left);
    // Paints again without a new placement: the links must be kept as they are, not appended a
    // second time.
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(1u, element.GetLinks().size()) << "recorded once";
}

TEST_F(RichTextElementTest, OnlyWebAndMailAddressesAreOpened) {
    CVxRichText element;
    LoadAndPaint(element,
                 "<richtext><a id=\"1\" href=\"https://example.com/帮助\">web</a> "
                 "<a id=\"2\" href=\"mailto:help@example.com\">mail</a> "
                 "<a id=\"3\" href=\"file:///C:/windows/system32/cmd.exe\">file</a> "
                 "<a id=\"4\" href=\"calc.exe\">program</a></richtext>");
    ASSERT_EQ(4u, element.GetLinks().size());
    // All four links are clicked, so the empty notice list at the end also covers the two refused
    // addresses: they are neither opened nor reported to the host.
    for (size_t i = 0; i < 4; ++i) Click(element, CentreOf(element.GetLinks()[i]), CentreOf(element.GetLinks()[i]));
    ASSERT_EQ(2u, OpenedLinks().size());
    // The markup is a narrow string, so this also checks that the non-ASCII part of the path
    // reaches the opener as the right wide characters.
    EXPECT_EQ(L"https://example.com/帮助", OpenedLinks()[0]);
    EXPECT_EQ(L"mailto:help@example.com", OpenedLinks()[1]);
    EXPECT_TRUE(host.Of(NM_VX_CLICK).empty()) << "a link with an address opens it instead of reporting a click";
}

// The YaHei line-up moves the text, not the element: its rectangle and so
// its hit testing stay where the layout put them.
TEST_F(RichTextElementTest, TheYaHeiLineUpIsAnOffsetOfTheText) {
    // The default font belongs to the pool that every test shares, so its face and height are kept
    // here to be put back below.
    CString face;
    int height = 0;
    GetDefaultFont(face, height);
    CVxRichText element;
    LoadAndPaint(element, "<richtext pos=\"0,0,-0,-0\"><a id=\"1\">link</a></richtext>");
    const float plainTop = element.GetLinks()[0].rect.top;

    VxFontPool::Instance().SetDefaultFont(L"微软雅黑", height);
    // The same rectangle as before, so only the font differs between the two layouts. Placing the
    // element again discards the old links and makes the next paint lay them out with the new
    // font.
    Place(element, 10, 10, 300, 100);
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    const int lift = element.GetYaHeiLift();
    const float movedTop = element.GetLinks()[0].rect.top;
    RECT rect;
    element.GetRect(&rect);
    element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    // Put back before the checks, once every value has been collected, so that later tests do not
    // inherit the changed font.
    VxFontPool::Instance().SetDefaultFont(face, height);

    EXPECT_EQ(3, lift) << "bottom-aligned default style, a font of the default height: 3 * (0 + 1)";
    EXPECT_FLOAT_EQ(plainTop - lift, movedTop);
    EXPECT_TRUE(RectIs(rect, 10, 10, 310, 110)) << "the element keeps its rectangle";
    EXPECT_EQ(lift, element.GetYaHeiLift()) << "applied once per placement, not again at every paint";
}

// A text rendering hint GDI+ refuses leaves its default one: the text is
// measured, wrapped and drawn as with hint 0.
TEST_F(RichTextElementTest, ARefusedRenderingHintWrapsAsTheDefaultHint) {
    const char* const markups[] = {
        "<richtextex class=\"rt_hint0\">long enough to wrap at the right edge of the element, 中文也在边缘处逐字换行"
        "<b> bold</b> end</richtextex>",
        "<richtextex class=\"rt_hint99\">long enough to wrap at the right edge of the element, 中文也在边缘处逐字换行"
        "<b> bold</b> end</richtextex>",
    };
    // Each variant gets its own canvas, so the two finished pictures can be compared pixel by
    // pixel.
    TestCanvas defaultHint(320, 120, 0xFFFFFFFF), refusedHint(320, 120, 0xFFFFFFFF);
    TestCanvas* targets[] = {&defaultHint, &refusedHint};
    for (int i = 0; i < 2; ++i) {
        CVxRichTextEx element;
        ASSERT_TRUE(LoadFromXml(element, markups[i]));
        element.SetContainer(host.window());
        const RECT rect = MakeRect(10, 10, 310, 110);
        element.SetRect(&rect);
        SetBkMode(targets[i]->dc(), TRANSPARENT);
        element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(targets[i]->dc()), 0);
    }
    // Two blank canvases would also be equal. This check and the next make sure that text was
    // drawn and that it really wrapped onto a second line.
    EXPECT_GT(defaultHint.CountDifferent(0xFFFFFF, 10, 10, 310, 30), 50) << "the first line";
    EXPECT_GT(defaultHint.CountDifferent(0xFFFFFF, 10, 30, 310, 50), 50) << "the wrapped line";
    EXPECT_TRUE(refusedHint.SameAs(defaultHint));
}

// "richtextex" has no size or alignment tags: its markup with them draws
// as the same markup without them, where "richtext" draws larger, raised text.
TEST_F(RichTextElementTest, OnlyPlainRichTextHasSizeAndAlignTags) {
    for (int extended = 0; extended < 2; ++extended) {
        const char* tag = extended ? "richtextex" : "richtext";
        const std::string tagged = std::string("<") + tag + ">大字<s size=\"6\"><g align=\"b\">大字 big</g></s> 与" +
                                   "<s size=\"4\"><g align=\"c\">中</g></s> end</" + tag + ">";
        // Unknown tags pass their content on: the same pieces, without size or alignment.
        const std::string plain = std::string("<") + tag + ">大字<x size=\"6\"><y align=\"b\">大字 big</y></x> 与" +
                                  "<x size=\"4\"><y align=\"c\">中</y></x> end</" + tag + ">";
        TestCanvas withTags(320, 120, 0xFFFFFFFF), withoutTags(320, 120, 0xFFFFFFFF);
        TestCanvas* targets[] = {&withTags, &withoutTags};
        const std::string* markups[] = {&tagged, &plain};
        for (int i = 0; i < 2; ++i) {
            CVxRichText plainElement;
            CVxRichTextEx exElement;
            CVxRichText& element = extended ? static_cast<CVxRichText&>(exElement) : plainElement;
            ASSERT_TRUE(LoadFromXml(element, markups[i]->c_str()));
            element.SetContainer(host.window());
            // Starts 30 pixels down, which leaves room on the canvas for anything drawn above the
            // element's top edge.
            const RECT rect = MakeRect(10, 30, 310, 110);
            element.SetRect(&rect);
            SetBkMode(targets[i]->dc(), TRANSPARENT);
            element.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(targets[i]->dc()), 0);
        }
        EXPECT_GT(withoutTags.CountDifferent(0xFFFFFF, 0, 0, 320, 120), 50) << tag;
        // Expects equality for "richtextex" and a difference for "richtext". The second half
        // proves that these tags do change the picture where they are supported.
        EXPECT_EQ(extended != 0, withTags.SameAs(withoutTags)) << tag;
    }
}

// Red and green runs through GDI ("richtext") and GDI+ ("richtextex").
TEST_F(RichTextElementTest, ColourRunsShowTheirColours) {
    for (int extended = 0; extended < 2; ++extended) {
        CVxRichText plain;
        CVxRichTextEx ex;
        CVxRichText& element = extended ? static_cast<CVxRichText&>(ex) : plain;
        // Both passes share the canvas, so the pixels of the first would otherwise be counted in
        // the second.
        canvas.Fill(0xFFFFFFFF);
        LoadAndPaint(element, extended ? "<richtextex><c color=\"FF0000\">WWWW</c><c color=\"00C000\">WWWW</c></richtextex>"
                                       : "<richtext><c color=\"FF0000\">WWWW</c><c color=\"00C000\">WWWW</c></richtext>");
        // Smoothed glyph edges blend a run's colour with the white below it:
        // a pixel on the line from white to red (FF0000) or to green
        // (00C000) belongs to that run; well along it, it counts.
        int red = 0, green = 0, other = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const uint32_t pixel = canvas.Rgb(x, y);
                // Red is shifted down without a mask, so this relies on Rgb leaving the bits above
                // it zero.
                const int r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                if (r > 0xE0 && g > 0xE0 && b > 0xE0) continue;
                // From white to red, r stays 255 while g and b fall together. A half blend (255,
                // 127, 127) has a share of 128 and is 0 off the line.
                const int redShare = 255 - (g + b) / 2;
                const int offRed = abs(r - 255) + abs(g - b);
                const int greenShare = 255 - (r + b) / 2;
                // Full green is 192, so g falls by only 63 over the whole line. For (127, 224,
                // 127) the share is 128, 128 * 63 / 255 is 31, and 255 - 31 is exactly 224.
                const int offGreen = abs(g - (255 - greenShare * 63 / 255)) + abs(r - b);
                if (offRed < 48 && redShare > 96) {
                    ++red;
                    EXPECT_TRUE(x >= 10 && y >= 10);
                } else if (offGreen < 48 && greenShare > 96) {
                    ++green;
                } else if (offRed >= 48 && offGreen >= 48) {
                    // Only pixels far from both lines get here. A pale (255, 200, 200) lies on the
                    // red line with a share of 55, too little to count as red, and is left out of
                    // all three counts.
                    ++other;
                }
            }
        }
        EXPECT_GT(red, 10) << extended;
        EXPECT_GT(green, 10) << extended;
        // Where the two runs meet, their edges may blend with each other.
        EXPECT_LT(other, (red + green) / 10) << "only the two colours (and their blends with white) " << extended;
        EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, 0, 0, 320, 10)) << "nothing outside the element";
    }
}

}  // namespace
