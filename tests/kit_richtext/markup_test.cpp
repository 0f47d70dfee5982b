// The markup of "richtext" and "richtextex" parsed into drawn pieces and
// links through a canvas of fixed character widths: tags, line breaking of
// Chinese and Latin text, skips, links, and a seeded mutation run.
#include <gtest/gtest.h>

#include <algorithm>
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

// The cut worked out here one character at a time: the lines a text node
// makes from x 0 on lines from 0 to `right`.
std::wstring GreedyCut(const std::wstring& text, float right) {
    std::wstring lines;
    float x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const float width = kWidths.Of(&text[i], 1);
        if (x > 0 && x + width > right) {
            lines += L"|";
            x = 0;
        }
        lines += text[i];
        x += width;
    }
    return lines;
}

// 5,000 characters on lines 80 wide: the same lines as cutting one
// character at a time, for a number of measurements that grows like the
// lines times the log of a line, not like the text at every line.
TEST_F(MarkupTest, ALongTextIsCutWithFewMeasurements) {
    std::wstring text;
    while (text.size() < 5000) text += L"Brenvox 重装系统, keeps 保留文件 and more. ";
    text.resize(5000);
    const std::string xml = "<richtext>" + std::string(ATL::ToNarrow(text.c_str(), CP_UTF8)) + "</richtext>";
    XmlFragment markup(xml.c_str());
    ASSERT_TRUE(markup.ok());
    FakeCanvas canvas(kWidths);
    VxMarkupSettings settings;
    settings.lineLeft = 0;
    settings.lineRight = 80;
    CVxMarkupLayout layout(canvas, settings);
    VxPointF pen(0, 0);
    layout.Render(markup.root(), 0, &pen, true, NULL);

    EXPECT_EQ(GreedyCut(text, 80), Texts(canvas.pieces));
    const long lines = static_cast<long>(canvas.pieces.size());
    ASSERT_GT(lines, 400);
    long longest = 0;
    for (size_t i = 0; i < canvas.pieces.size(); ++i)
        longest = std::max(longest, static_cast<long>(canvas.pieces[i].text.size()));
    // The first line searches the whole text, every other one its own line.
    EXPECT_LE(canvas.measured, CutMeasurementBound(1, 5000) + CutMeasurementBound(lines - 1, longest));
    // Halving down from the whole text measures it about twice over; every
    // later measurement is at most twice the longest line.
    EXPECT_LE(canvas.measuredCharacters, 2 * 5000 + CutMeasurementBound(lines - 1, longest) * 2 * longest);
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

struct TextNodes {
    long count;
    long longest;  // characters
};

TextNodes CountTextNodes(const TiXmlNode* node) {
    TextNodes nodes = {0, 0};
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText()) {
            ++nodes.count;
            nodes.longest = std::max(nodes.longest, static_cast<long>(ATL::ToWide(text->Value(), CP_UTF8).GetLength()));
        } else {
            const TextNodes inner = CountTextNodes(child);
            nodes.count += inner.count;
            nodes.longest = std::max(nodes.longest, inner.longest);
        }
    }
    return nodes;
}

long CountLinks(const TiXmlNode* node) {
    long links = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        links += (CStringA(child->Value()).CompareNoCase("a") == 0 ? 1 : 0) + CountLinks(child);
    return links;
}

// The walk's measurements: each text node's pieces of lines (there are at
// most as many as the lines plus the text nodes, since a node goes on to a
// new line for each further piece) cost a search each; a link costs one.
long WalkMeasurementBound(const TiXmlElement* markup, float firstY, float endY, int lineSpacing) {
    const long lines = static_cast<long>((endY - firstY) / static_cast<float>(lineSpacing)) + 1;
    const TextNodes nodes = CountTextNodes(markup);
    return CutMeasurementBound(lines + nodes.count, nodes.longest) + CountLinks(markup);
}

// Mutated markup of every tag: the walk never crashes or hangs, every piece
// it draws lies on a line inside the bounds (only a character wider than
// the whole line may pass its right edge, alone at the line's start), and
// the measurements grow like the lines times the log of a text.
TEST_F(MarkupTest, SeededMutationsOfTheMarkupNeverCrashOrHang) {
    const std::string seed =
        "<richtext><b>Brenvox <i>重装</i></b><s size=\"3\"><g align=\"c\">系统</g></s><br/>"
        "<c color=\"FF8800\">保留<u>文件</u></c><o offset=\"40\"/><a id=\"5\" color=\"00FF00\">链接 link</a>"
        "<g align=\"b\">end</g><unknown x=\"1\">?</unknown>"
        "long lines wrap at the edge of the element, and 中文的长句子也在边缘处逐字换行，不会越过右边。"
        "long lines wrap at the edge of the element, and 中文的长句子也在边缘处逐字换行，不会越过右边。</richtext>";
    const char* fragments[] = {"<b>", "</b>", "<br/>", "<o offset=\"FFFFFFFF\"/>", "<s size=\"FF\">", "</s>",
                               "<a id=\"-1\">", "</a>", "<g align=\"x\">", "&amp;", "\xE9\x87\x8D", "<c color=\"\">",
                               "<o offset=\"FFFFFF00\"/>"};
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
        VxMarkupSettings settings;
        settings.lineLeft = 10;
        settings.lineRight = static_cast<float>(10 + random() % 120);
        // The measuring walk of the centring on a canvas of its own, to
        // count its measurements apart.
        FakeCanvas measuring(kWidths);
        CVxMarkupLayout measuringLayout(measuring, settings);
        VxPointF measuredEnd(10, 0);
        measuringLayout.Render(markup.root(), 0, &measuredEnd, false, NULL);

        FakeCanvas canvas(kWidths);
        CVxMarkupLayout layout(canvas, settings);
        VxPointF pen(10, 0);
        std::vector<VxMarkupLink> links;
        pen.x = layout.CenteredStart(markup.root(), 0, pen);
        const long centring = canvas.measured;
        layout.Render(markup.root(), 0, &pen, true, &links);
        for (size_t i = 0; i < canvas.pieces.size(); ++i) {
            const FakeCanvas::Piece& piece = canvas.pieces[i];
            EXPECT_GE(piece.rect.left, settings.lineLeft) << text;
            const bool aloneAndTooWide = piece.text.size() == 1 && piece.rect.left == settings.lineLeft;
            EXPECT_TRUE(piece.rect.right <= settings.lineRight || aloneAndTooWide) << text;
        }
        EXPECT_EQ(measuring.measured, centring) << "the centring is that measuring walk";
        ASSERT_LE(measuring.measured, WalkMeasurementBound(markup.root(), 0, measuredEnd.y, settings.lineSpacing))
            << text;
        ASSERT_LE(canvas.measured - centring, WalkMeasurementBound(markup.root(), 0, pen.y, settings.lineSpacing))
            << text;
    }
    EXPECT_GT(parsed, 30) << "enough mutations still parse to test the walk";
}

}  // namespace
