// Texts that end inside a UTF-8 sequence, placed at the very end of their
// memory with an unreadable page after them: TinyXML takes a sequence
// whole once it has read its first byte, so handed such a text directly it
// reads past the text's end. Every parse goes through ParseXmlText, which
// must answer with an error and read nothing beyond.
#include <gtest/gtest.h>

#include <string>

#include "guarded_text.h"
#include "system/xml_cursor.h"
#include "system/xml_text.h"

namespace {

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Each ends with the first bytes of a sequence of two to four bytes.
const struct CutCase {
    const char* what;
    std::string text;
} kCutTexts[] = {
    {"element text, 4-byte lead", "<a>x\xF0"},
    {"element text, 4-byte lead after its second byte", "<a>\xF0\x9F"},
    {"element text, 3-byte lead", "<a>\xE4"},
    {"element text, 3 bytes of which 2 are there", "<root><a>\xE4\xB8"},
    {"element text, 2-byte lead", "<a>\xC3"},
    {"attribute value", "<a b=\"\xF0"},
    {"attribute value in single quotes", "<a b='c\xF4"},
    {"attribute value without quotes", "<a b=\xF0"},
    {"comment", "<a><!--\xF0"},
    {"CDATA section", "<a><![CDATA[\xF3"},
    {"after a whole element", "<a x=\"1\">text</a><b>\xF0"},
    {"element name", "<\xF0"},
    {"end tag", "<a></\xF0"},
    {"entity", "<a>&\xF0"},
    {"declaration", "<?xml version=\"\xF0"},
};

}  // namespace

TEST(XmlText, TextCutInsideAUtf8SequenceIsAnErrorAndNothingBeyondIsRead) {
    for (const CutCase& c : kCutTexts) {
        SCOPED_TRACE(c.what);
        const testbed::GuardedBytes text(c.text, true);
        ASSERT_TRUE(text.Data());
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlText(document, text.Data(), TIXML_ENCODING_UTF8));
        EXPECT_TRUE(document.Error());

        // The cursor, which the catalogue reads through, the same; with the
        // encoding given, and found by the parser from a declaration or a
        // byte order mark.
        CXmlCursor cursor;
        EXPECT_FALSE(cursor.LoadFromTextEx(text.Data(), TIXML_ENCODING_UTF8));
        const testbed::GuardedBytes declared(kUtf8Declaration + c.text, true);
        EXPECT_FALSE(cursor.LoadFromText(declared.Data()));
        const testbed::GuardedBytes marked("\xEF\xBB\xBF" + c.text, true);
        EXPECT_FALSE(cursor.LoadFromText(marked.Data()));
    }
}

// Bytes without a terminator (a resource block) are read up to their length
// or to a NUL among them.
TEST(XmlText, BytesWithoutATerminatorAreReadUpToTheirLength) {
    for (const CutCase& c : kCutTexts) {
        SCOPED_TRACE(c.what);
        const testbed::GuardedBytes bytes(c.text, false);
        ASSERT_TRUE(bytes.Data());
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlBytes(document, bytes.Data(), bytes.Size(), TIXML_ENCODING_UTF8));
        EXPECT_TRUE(document.Error());
    }
    const std::string whole = "<a b=\"\xE4\xB8\xAD\"/>";
    const testbed::GuardedBytes sound(whole, false);
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlBytes(document, sound.Data(), sound.Size(), TIXML_ENCODING_UTF8));
    ASSERT_TRUE(document.RootElement());
    EXPECT_STREQ("\xE4\xB8\xAD", document.RootElement()->Attribute("b"));

    // Up to a NUL among them: what follows it is not part of the text.
    const std::string withNul("<a/>\0<<broken", 13);
    const testbed::GuardedBytes stopped(withNul, false);
    EXPECT_TRUE(ParseXmlBytes(document, stopped.Data(), stopped.Size(), TIXML_ENCODING_UTF8));
    EXPECT_STREQ("a", document.RootElement()->Value());
    EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
}

TEST(XmlText, WholeTextsAtTheEndOfTheirMemoryParse) {
    const std::string texts[] = {"<a b=\"\xE4\xB8\xAD\">\xF0\x9F\x98\x80</a>", kUtf8Declaration + "<a b=\"\xE4\xB8\xAD\"/>"};
    for (const std::string& whole : texts) {
        SCOPED_TRACE(whole);
        const testbed::GuardedBytes text(whole, true);
        CXmlCursor cursor;
        ASSERT_TRUE(cursor.LoadFromTextEx(text.Data(), TIXML_ENCODING_UTF8));
        ASSERT_TRUE(cursor.GoToPath("a", FALSE));
        CStringW value;
        EXPECT_TRUE(cursor.ReadAttributeW("b", value));
        EXPECT_EQ(CStringW(L"\x4E2D"), value);
    }
    // A parse replaces the document the last one left; null and empty
    // texts are errors.
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, "<first/>", TIXML_ENCODING_UTF8));
    EXPECT_TRUE(ParseXmlText(document, "<second/>", TIXML_ENCODING_UTF8));
    EXPECT_STREQ("second", document.RootElement()->Value());
    EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
    EXPECT_FALSE(ParseXmlText(document, "<third>", TIXML_ENCODING_UTF8));
    EXPECT_FALSE(ParseXmlText(document, nullptr, TIXML_ENCODING_UTF8));
    EXPECT_TRUE(document.Error());
    EXPECT_FALSE(ParseXmlText(document, "", TIXML_ENCODING_UTF8));
    // Nor is a text without any element a document.
    EXPECT_FALSE(ParseXmlText(document, (kUtf8Declaration + "<!-- no element -->").c_str(), TIXML_ENCODING_UTF8));
    EXPECT_TRUE(document.Error());
}
