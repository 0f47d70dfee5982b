// The cursor refuses a text whose elements nest deeper than its limit, as
// TinyXML would read the text: markup inside comments, CDATA sections and
// attribute values, and bytes that the parser takes for one character,
// count as the parser counts them.
#include <gtest/gtest.h>

#include <string>

#include "system/xml_cursor.h"
#include "system/xml_depth_guard.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// <root> holding a chain of <a> elements, `depth` elements in all.
std::string Chain(int depth, const std::string& open = "<a>", const std::string& close = "</a>") {
    return "<root>" + Repeat(open, depth - 1) + Repeat(close, depth - 1) + "</root>";
}

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const int kLimit = kMaxXmlElementDepth;

}  // namespace

TEST(XmlDepth, TextsDeeperThanTheLimitAreRefusedAsTheParserNestsThem) {
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"a chain at the limit", Chain(kLimit), true},
        {"one level more", Chain(kLimit + 1), false},
        {"an empty element one level below the limit", "<root>" + Repeat("<a>", kLimit - 1) + "<b/>" +
                                                            Repeat("</a>", kLimit - 1) + "</root>",
         true},
        {"many siblings are no depth", "<root>" + Repeat("<a x='1'/><b></b>", 20000) + "</root>", true},
        // An end tag inside an attribute value ends nothing.
        {"end tags in attribute values", Chain(kLimit + 1, "<a v=\"</a>\" w='/>'>"), false},
        // Start tags inside comments, CDATA and unknown tags open nothing.
        {"start tags in comments and CDATA",
         "<!DOCTYPE root><root><!-- " + Repeat("<a>", 3 * kLimit) + " --><![CDATA[" + Repeat("<a>", 3 * kLimit) +
             "]]><?pi x?>" + Repeat("<!-- </a> -->", 10) + "</root>",
         true},
        // Under UTF-8 the parser reads 0xE0 and the two bytes after it as
        // one character: the "</" of each "</a>" is text, and every <a> is
        // nested in the one before.
        {"end tags swallowed by UTF-8 lead bytes",
         kUtf8Declaration + "<root>" + Repeat("<a>\xE0</a>", kLimit) + Repeat("</a>", kLimit) + "</root>", false},
        // Read byte by byte (a legacy encoding) the same elements are
        // siblings, and one level below the root.
        {"the same bytes under a legacy encoding",
         "<?xml version=\"1.0\" encoding=\"GBK\"?><root>" + Repeat("<a>\xE0</a>", kLimit) + "</root>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlCursor cursor;
        EXPECT_EQ(c.loads, cursor.LoadFromText(c.text.c_str()) != FALSE);
        EXPECT_EQ(!c.loads, cursor.GetDocument().Error());
        EXPECT_EQ(c.loads, cursor.GoToPath("root", FALSE) != FALSE);
    }
}

TEST(XmlDepth, ARefusedTextLeavesNothingOfTheDocumentBefore) {
    CXmlCursor cursor;
    ASSERT_TRUE(cursor.LoadFromText("<root><systems/></root>"));
    const std::string deep = Chain(2000);
    EXPECT_FALSE(cursor.LoadFromText(deep.c_str()));
    EXPECT_FALSE(cursor.GoToPath("root/systems", FALSE));
    EXPECT_EQ(nullptr, cursor.GetDocument().RootElement());
    // The cursor is usable again afterwards.
    EXPECT_TRUE(cursor.LoadFromText("<root><systems/></root>"));
    EXPECT_TRUE(cursor.GoToPath("root/systems", FALSE));
}
