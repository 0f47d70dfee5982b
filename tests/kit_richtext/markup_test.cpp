// The markup of "richtext" and "richtextex" parsed into drawn pieces and
// links through a canvas of fixed character widths: tags, line breaking of
// Chinese and Latin text, skips, links, and a seeded mutation run.
#include <gtest/gtest.h>

#include <random>

#include "richtext_support.h"

namespace {

const FixedWidths kWidths = {8, 16, 14};

class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override { LoadRichTextTables(); }

    // Lays the markup out on lines from 0 to `right`, 20 apart, from (0, 0).
    std::vector<FakeCanvas::Piece> Walk(const char* xml, float right, std::vector<VxMarkupLink>* links = NULL,
                                        bool sizeTags = true, VxPointF* end = NULL) {
        XmlFragment markup(xml);
        EXPECT_TRUE(markup.ok()) << xml;
        FakeCanvas canvas(kWidths);
        VxMarkupSettings settings;
        settings.lineLeft = 0;
        settings.lineRight = right;
        settings.sizeAndAlignTags = sizeTags;
        CVxMarkupLayout layout(canvas, settings);
        VxPointF pen(0, 0);
        layout.Render(markup.root(), 0, &pen, true, links);
        if (end) *end = pen;
        return canvas.pieces;
    }
    static std::wstring Texts(const std::vector<FakeCanvas::Piece>& pieces) {
        std::wstring joined;
        for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? L"|" : L"") + pieces[i].text;
        return joined;
    }
};

TEST_F(MarkupTest, TagsComposeTheFontKey) {
    VxFontPool& pool = VxFontPool::Instance();
    const std::vector<FakeCanvas::Piece> pieces =
        Walk("<richtext>n<S size=\"2\"><b>x</b></S><i><u>y</u></i>z</richtext>", 500);
    ASSERT_EQ(4u, pieces.size());
    EXPECT_EQ(pool.GetFont(0x0000), pieces[0].font);
    EXPECT_EQ(pool.GetFont(0x0204), pieces[1].font) << "bold inside size step 2 (tags compare without case)";
    EXPECT_EQ(pool.GetFont(0x0003), pieces[2].font);
    EXPECT_EQ(pool.GetFont(0x0000), pieces[3].font) << "each tag gives its font back";
}

TEST_F(MarkupTest, RichTextExHasNoSizeOrAlignTags) {
    const std::vector<FakeCanvas::Piece> pieces =
        Walk("<richtextex><s size=\"4\"><g align=\"b\"><b>x</b></g></s></richtextex>", 500, NULL, false);
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0004), pieces[0].font);
    EXPECT_FLOAT_EQ(0, pieces[0].rect.top);
}

TEST_F(MarkupTest, ColourTagsColourTheirContentOnly) {
    const std::vector<FakeCanvas::Piece> pieces =
        Walk("<richtext>a<c color=\"FF0000\">b<c color=\"00FF00\">c</c>d</c>e</richtext>", 500);
    ASSERT_EQ(5u, pieces.size());
    const COLORREF expected[] = {0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0), 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(expected[i], pieces[i].color) << i;
}

TEST_F(MarkupTest, TextThatExactlyReachesTheEdgeStaysOnTheLine) {
    EXPECT_EQ(L"abcde", Texts(Walk("<richtext>abcde</richtext>", 40)));
    const std::vector<FakeCanvas::Piece> wrapped = Walk("<richtext>abcdef</richtext>", 40);
    EXPECT_EQ(L"abcde|f", Texts(wrapped));
    EXPECT_FLOAT_EQ(0, wrapped[1].rect.left);
    EXPECT_FLOAT_EQ(20, wrapped[1].rect.top);
}

// Latin 8 and Chinese 16 pixels a character.
TEST_F(MarkupTest, ChineseAndLatinTextBreaksAtTheGivenWidths) {
    struct Case {
        float width;
        const wchar_t* pieces;
    } cases[] = {
        {100, L"Brenvox重装|系统保留文件"},
        {60, L"Brenvox|重装系|统保留|文件"},
        {16, L"Br|en|vo|x|重|装|系|统|保|留|文|件"},
        {10, L"B|r|e|n|v|o|x|重|装|系|统|保|留|文|件"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pieces, Texts(Walk("<richtext>Brenvox重装系统保留文件</richtext>", c.width))) << c.width;
    }
}

TEST_F(MarkupTest, BreaksAndSkipsMoveThePen) {
    std::vector<FakeCanvas::Piece> pieces = Walk("<richtext>ab<br/>c<o offset=\"A\"/>d</richtext>", 100);
    ASSERT_EQ(3u, pieces.size());
    EXPECT_FLOAT_EQ(20, pieces[1].rect.top);
    EXPECT_FLOAT_EQ(0, pieces[1].rect.left);
    EXPECT_FLOAT_EQ(18, pieces[2].rect.left) << "8 for c, then a skip of 0xA";

    // 0xFA = 250 from x 0 on lines 100 wide: two lines on, 50 in.
    pieces = Walk("<richtext><o offset=\"FA\"/>x</richtext>", 100);
    EXPECT_FLOAT_EQ(50, pieces[0].rect.left);
    EXPECT_FLOAT_EQ(40, pieces[0].rect.top);
}

TEST_F(MarkupTest, LinesWithoutRoomStillEnd) {
    VxPointF end;
    const std::vector<FakeCanvas::Piece> pieces =
        Walk("<richtext><o offset=\"7FFFFFFF\"/>ab<a id=\"1\">link</a>c</richtext>", 0, NULL, true, &end);
    EXPECT_EQ(L"a|b|c", Texts(pieces)) << "one character a line";
    EXPECT_GT(end.y, 0);
}

TEST_F(MarkupTest, AlignedContentIsRaisedBySizeDifference) {
    const int difference = MarkupSizeDifference(0x0600);
    ASSERT_EQ(6, difference);
    const std::vector<FakeCanvas::Piece> pieces = Walk(
        "<richtext><br/><s size=\"6\"><g align=\"c\">x</g><g align=\"b\">y</g><g align=\"t\">z</g></s></richtext>", 500);
    ASSERT_EQ(3u, pieces.size());
    EXPECT_FLOAT_EQ(20 - difference / 2, pieces[0].rect.top);
    EXPECT_FLOAT_EQ(20 - difference, pieces[1].rect.top);
    EXPECT_FLOAT_EQ(20, pieces[2].rect.top);
}

TEST_F(MarkupTest, LinksAreLaidOutWholeAndRecorded) {
    std::vector<VxMarkupLink> links;
    const std::vector<FakeCanvas::Piece> pieces = Walk(
        "<richtext>abc<a id=\"12\" color=\"FF0000\" hover_color=\"00FF00\">link</a>de<a id=\"13\">重装</a></richtext>",
        80, &links);
    EXPECT_EQ(L"abc|de", Texts(pieces)) << "links are not drawn by the walk";
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(L"link", links[0].text);
    EXPECT_EQ(12, links[0].id);
    EXPECT_FLOAT_EQ(24, links[0].rect.left);
    EXPECT_FLOAT_EQ(56, links[0].rect.right);
    EXPECT_EQ(CStringA("FF0000"), links[0].color);
    EXPECT_EQ(CStringA("00FF00"), links[0].hoverColor);
    EXPECT_FLOAT_EQ(0, links[1].rect.left) << "56 + de 16 + 32 passes 80: the link moves whole";
    EXPECT_FLOAT_EQ(20, links[1].rect.top);
    EXPECT_FLOAT_EQ(32, links[1].rect.right);
}

TEST_F(MarkupTest, CentringRecordsEachLinkOnceAtItsCentredPlace) {
    XmlFragment markup("<richtext>ab<a id=\"1\">cd</a></richtext>");
    FakeCanvas canvas(kWidths);
    VxMarkupSettings settings;
    settings.lineLeft = 0;
    settings.lineRight = 101;
    CVxMarkupLayout layout(canvas, settings);
    VxPointF pen(0, 0);
    pen.x = layout.CenteredStart(markup.root(), 0, pen);
    EXPECT_FLOAT_EQ(34, pen.x) << "(101 - 32) / 2 in whole pixels";
    std::vector<VxMarkupLink> links;
    layout.Render(markup.root(), 0, &pen, true, &links);
    ASSERT_EQ(1u, links.size());
    EXPECT_FLOAT_EQ(50, links[0].rect.left);
}

// Mutated markup of every tag: the walk never crashes or hangs, and every
// piece it draws lies on a line inside the bounds.
TEST_F(MarkupTest, SeededMutationsOfTheMarkupNeverCrashOrHang) {
    const std::string seed =
        "<richtext><b>Brenvox <i>重装</i></b><s size=\"3\"><g align=\"c\">系统</g></s><br/>"
        "<c color=\"FF8800\">保留<u>文件</u></c><o offset=\"40\"/><a id=\"5\" color=\"00FF00\">链接 link</a>"
        "<g align=\"b\">end</g><unknown x=\"1\">?</unknown></richtext>";
    const char* fragments[] = {"<b>", "</b>", "<br/>", "<o offset=\"FFFFFFFF\"/>", "<s size=\"FF\">", "</s>",
                               "<a id=\"-1\">", "</a>", "<g align=\"x\">", "&amp;", "\xE9\x87\x8D", "<c color=\"\">"};
    std::mt19937 random(20261215);
    int parsed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
            case 0: text.erase(at, 1 + random() % 8); break;
            case 1: text.insert(at, fragments[random() % (sizeof(fragments) / sizeof(fragments[0]))]); break;
            case 2: text.insert(at, text.substr(random() % text.size(), 1 + random() % 12)); break;
            default: text[at] = static_cast<char>(random() % 128); break;
            }
        }
        XmlFragment markup(text.c_str());
        if (!markup.ok()) continue;
        ++parsed;
        FakeCanvas canvas(kWidths);
        VxMarkupSettings settings;
        settings.lineLeft = 10;
        settings.lineRight = static_cast<float>(10 + random() % 120);
        CVxMarkupLayout layout(canvas, settings);
        VxPointF pen(10, 0);
        std::vector<VxMarkupLink> links;
        pen.x = layout.CenteredStart(markup.root(), 0, pen);
        layout.Render(markup.root(), 0, &pen, true, &links);
        for (size_t i = 0; i < canvas.pieces.size(); ++i) {
            const float width = settings.lineRight - settings.lineLeft;
            EXPECT_TRUE(canvas.pieces[i].rect.right <= settings.lineRight || canvas.pieces[i].text.size() == 1 ||
                        canvas.pieces[i].rect.Width() <= width)
                << text;
        }
        ASSERT_LT(canvas.measured, 200000) << "the walk is bounded: " << text;
    }
    EXPECT_GT(parsed, 30) << "enough mutations still parse to test the walk";
}

}  // namespace
