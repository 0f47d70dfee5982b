/*
 * Checks the XML cursor, the splitting of its paths and the writer that adds layout elements
 * through it. The cursor tests load a text or start from an empty document, set the position with
 * GoToPath, and then read, walk or edit at the current element. That position is the state to
 * watch: a walk that finds nothing leaves it alone, while a failed GoToPath or a new load clears
 * it. Edited trees are judged mainly by the text that ToText gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixture_data.h"
#include "system/layout_element_writer.h"
#include "system/xml_cursor.h"

namespace {

std::string Catalogue() { return fixtures::Bytes(L"xml\\catalogue.xml"); }

std::string Narrow(const CStringW& text) { return fixtures::WideToUtf8(text); }

}  // namespace

// Every attribute that Python's xml.etree reads from the fixture is found by
// walking the same paths with the cursor.
TEST(XmlCursor, ReadsWhatXmlEtreeReads) {
    CXmlCursor cursor;
    ASSERT_TRUE(cursor.LoadFromText(Catalogue().c_str()));
    int checked = 0;
    // A row holds a path, an index among siblings of the same name, an attribute and its expected
    // value. For root/systems/system with index 2 the cursor goes to root/systems, enters the
    // first system and steps twice, which lands on the one with id 3.
    for (const std::string& row : fixtures::Lines(L"xml\\elements.txt")) {
        const auto f = fixtures::Fields(row, '\t');
        SCOPED_TRACE(row);
        const std::string path = f[0];
        // The path needs at least one slash. Without it rfind gives npos, npos + 1 wraps to 0, and
        // parent and name would both be the whole path.
        const size_t slash = path.rfind('/');
        const std::string parent = path.substr(0, slash), name = path.substr(slash + 1);
        ASSERT_TRUE(cursor.GoToPath(parent.c_str(), FALSE));
        ASSERT_TRUE(cursor.IntoFirstChild(name.c_str()));
        for (int i = 0; i < std::stoi(f[1]); ++i) ASSERT_TRUE(cursor.ToNextSibling(name.c_str()));
        CStringW value;
        ASSERT_TRUE(cursor.ReadAttributeW(f[2].c_str(), value));
        EXPECT_EQ(Narrow(value), f[3]);
        ++checked;
    }
    // Keeps the test from passing when the list of elements is empty or cut short.
    EXPECT_GT(checked, 20);
}

TEST(XmlCursor, SiblingWalksSkipOtherNames) {
    CXmlCursor cursor;
    ASSERT_TRUE(cursor.LoadFromText(Catalogue().c_str()));
    ASSERT_TRUE(cursor.GoToPath("root/systems", FALSE));
    ASSERT_TRUE(cursor.IntoFirstChild("system"));
    CStringW id;
    std::string ids;
    do {
        ASSERT_TRUE(cursor.ReadAttributeW("id", id));
        ids += Narrow(id);
    } while (cursor.ToNextSibling("system"));
    EXPECT_EQ(ids, "123");
    // After the last one the cursor has not moved.
    EXPECT_TRUE(cursor.ReadAttributeW("id", id));
    EXPECT_EQ(Narrow(id), "3");

    ASSERT_TRUE(cursor.GoToPath("root/systems", FALSE));
    // A null name and an empty one both match an element of whatever name, so this walk stops at
    // the note that the walk by name never visits.
    ASSERT_TRUE(cursor.IntoFirstChild(nullptr));
    ASSERT_TRUE(cursor.ToNextSibling(""));
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "note");
    EXPECT_FALSE(cursor.IntoFirstChild("system"));  // note has no children
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "note");
}

// An empty run ends the path, and the names before it decide the result: root//softs still reaches
// root, while /root has no name before the run and fails. Null and empty paths are not failures
// but mean the root element.
TEST(XmlCursor, PathTable) {
    struct Case {
        const char* path;
        BOOL create;
        BOOL result;
        const char* element;  // the current element's name afterwards
    } cases[] = {
        {"root/systems", FALSE, TRUE, "systems"},
        {"root\\softs/soft", FALSE, TRUE, "soft"},
        {"root//softs", FALSE, TRUE, "root"},     // an empty run ends the path
        {"root/softs/", FALSE, TRUE, "softs"},
        {"/root", FALSE, FALSE, nullptr},
        {"", FALSE, TRUE, "root"},
        {nullptr, FALSE, TRUE, "root"},
        {"other", FALSE, FALSE, nullptr},
        {"other/x", TRUE, FALSE, nullptr},         // never a second root
        {"root/missing", FALSE, FALSE, nullptr},
        {"Root/systems", FALSE, FALSE, nullptr},   // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        CXmlCursor cursor;
        ASSERT_TRUE(cursor.LoadFromText(Catalogue().c_str()));
        EXPECT_EQ(cursor.GoToPath(c.path, c.create), c.result);
        if (c.element) {
            ASSERT_NE(cursor.GetCurrentElement(), nullptr);
            EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), c.element);
        } else {
            EXPECT_EQ(cursor.GetCurrentElement(), nullptr);
            // Filled beforehand, so that the check shows a failed read emptying the output.
            CStringW value = L"stale";
            EXPECT_FALSE(cursor.ReadAttributeW("id", value));
            EXPECT_TRUE(value.IsEmpty());
        }
    }
}

// The result tells whether the path was well formed, the count how many names were taken before
// the fault. One separator at the end is allowed and a second makes an empty run: "a/" gives TRUE
// and "a//" FALSE, both with 1 name. Null is refused here although GoToPath takes it as the root.
TEST(XmlCursor, SplitTable) {
    struct Case {
        const char* path;
        BOOL result;
        int count;
    } cases[] = {{"root\\a/b", TRUE, 3}, {"root//a", FALSE, 1}, {"/a", FALSE, 0}, {"a/", TRUE, 1},
                 {"a//", FALSE, 1},     {"", TRUE, 0},          {nullptr, FALSE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        CXmlPathParts parts;
        EXPECT_EQ(parts.Split(c.path), c.result);
        EXPECT_EQ(parts.GetCount(), c.count);
        // The index one past the last name gives null, and so does -1 below.
        EXPECT_EQ(parts.GetAt(c.count), nullptr);
    }
    CXmlPathParts parts;
    ASSERT_TRUE(parts.Split("root\\a/b"));
    EXPECT_STREQ(parts.GetAt(0), "root");
    EXPECT_STREQ(parts.GetAt(2), "b");
    EXPECT_EQ(parts.GetAt(-1), nullptr);
}

TEST(XmlCursor, CreatingPaths) {
    CXmlCursor cursor;
    // systems2 shows that names are compared whole. A match by prefix would take it for systems,
    // and no new element would be made.
    ASSERT_TRUE(cursor.LoadFromText("<root><systems2/></root>"));
    EXPECT_FALSE(cursor.GoToPath("root/systems", FALSE));
    ASSERT_TRUE(cursor.GoToPath("root/systems/system", TRUE));
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "system");
    EXPECT_TRUE(cursor.GoToPath("root/systems", FALSE));
    // Created elements go after the existing ones. There is no declaration because the loaded text
    // had none; the document that GoToPath starts below gets one.
    EXPECT_EQ(std::string(cursor.ToText().GetString()),
              "<root>\n    <systems2 />\n    <systems>\n        <system />\n    </systems>\n</root>\n");

    CXmlCursor empty;
    EXPECT_FALSE(empty.GoToPath("root/a", FALSE));
    ASSERT_TRUE(empty.GoToPath("root/a/b", TRUE));
    const std::string text = empty.ToText().GetString();
    EXPECT_EQ(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"), 0u) << text;
    EXPECT_NE(text.find("<root>"), std::string::npos);
    EXPECT_TRUE(empty.GoToPath("root/a/b", FALSE));
    EXPECT_TRUE(empty.GoToPath("", FALSE));
    EXPECT_EQ(std::string(empty.GetCurrentElement()->Value()), "root");
}

TEST(XmlCursor, AttributesTextAndChildren) {
    CXmlCursor cursor;
    // A new cursor has no current element, so these edits have nothing to act on and must report
    // FALSE.
    EXPECT_FALSE(cursor.PutAttribute("a", "1"));
    EXPECT_FALSE(cursor.PutAttributeInt("a", 1));
    EXPECT_FALSE(cursor.PutAttributeW("a", L"1"));
    EXPECT_FALSE(cursor.AddChild("x", TRUE));
    EXPECT_FALSE(cursor.PutTextW(L"t", FALSE));

    ASSERT_TRUE(cursor.GoToPath("root", TRUE));
    EXPECT_TRUE(cursor.PutAttribute("b", "first"));
    EXPECT_TRUE(cursor.PutAttributeInt("a", -42));
    EXPECT_TRUE(cursor.PutAttributeW("title", L"\x7CFB\x7EDF & <\x91CD\x88C5>"));
    EXPECT_TRUE(cursor.PutAttribute("b", "second"));  // replaced in place
    EXPECT_FALSE(cursor.PutAttributeW("c", nullptr));
    EXPECT_FALSE(cursor.PutAttribute("c", nullptr));
    EXPECT_FALSE(cursor.AddChild("", TRUE));
    EXPECT_FALSE(cursor.AddChild(nullptr, FALSE));
    // The flag decides where the cursor ends: FALSE leaves it on root, TRUE moves it into the new
    // element. Both elements become children of root.
    EXPECT_TRUE(cursor.AddChild("child", FALSE));
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "root");
    EXPECT_TRUE(cursor.AddChild("child", TRUE));
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "child");

    CStringW title;
    ASSERT_TRUE(cursor.GoToPath("root", FALSE));
    ASSERT_TRUE(cursor.ReadAttributeW("title", title));
    EXPECT_EQ(title, L"\x7CFB\x7EDF & <\x91CD\x88C5>");
    // title still holds the value read above, so finding it empty shows that a missing attribute
    // clears the output.
    EXPECT_FALSE(cursor.ReadAttributeW("missing", title));
    EXPECT_TRUE(title.IsEmpty());

    const std::string text = cursor.ToText().GetString();
    // b keeps its first place although it was set again after title, and the special characters
    // are escaped on writing.
    EXPECT_NE(text.find("<root b=\"second\" a=\"-42\" title=\"\xE7\xB3\xBB\xE7\xBB\x9F &amp; &lt;"), std::string::npos)
        << text;

    // The text replaces the first child node, whatever its kind.
    ASSERT_TRUE(cursor.PutTextW(L"\x6587\x5B57", FALSE));
    // root had two child elements. The first has given way to the text and the second remains.
    ASSERT_NE(cursor.GetCurrentElement()->FirstChild()->ToText(), nullptr);
    EXPECT_EQ(cursor.GetCurrentElement()->FirstChildElement("child"), cursor.GetCurrentElement()->FirstChildElement());
    ASSERT_TRUE(cursor.PutTextW(L"a<b", TRUE));
    const std::string withCdata = cursor.ToText().GetString();
    EXPECT_NE(withCdata.find("<![CDATA[a<b]]>"), std::string::npos) << withCdata;
    // These bytes begin the earlier text in UTF-8. They must be gone, because the CDATA section
    // took that text's place instead of joining it.
    EXPECT_EQ(withCdata.find("\xE6\x96\x87"), std::string::npos);

    CXmlCursor leaf;
    ASSERT_TRUE(leaf.GoToPath("root", TRUE));
    ASSERT_TRUE(leaf.PutTextW(L"only", FALSE));
    EXPECT_NE(std::string(leaf.ToText().GetString()).find("<root>only</root>"), std::string::npos);
}

// A load drops the position whether it succeeds or fails, so GoToPath has to come before the next
// read.
TEST(XmlCursor, LoadClearsAndReportsParseErrors) {
    CXmlCursor cursor;
    ASSERT_TRUE(cursor.LoadFromText("<a><b/></a>"));
    ASSERT_TRUE(cursor.GoToPath("a/b", FALSE));
    EXPECT_FALSE(cursor.LoadFromText("<a><b></a>"));
    EXPECT_EQ(cursor.GetCurrentElement(), nullptr);
    EXPECT_FALSE(cursor.LoadFromText(""));
    EXPECT_FALSE(cursor.LoadFromText(nullptr));
    ASSERT_TRUE(cursor.LoadFromTextEx("<c x='\xE4\xB8\xAD'/>", TIXML_ENCODING_UTF8));
    EXPECT_EQ(cursor.GetCurrentElement(), nullptr);
    EXPECT_FALSE(cursor.GoToPath("a", FALSE));
    ASSERT_TRUE(cursor.GoToPath("c", FALSE));
    CStringW x;
    ASSERT_TRUE(cursor.ReadAttributeW("x", x));
    EXPECT_EQ(x, L"\x4E2D");
}

// AddElement leaves the cursor on the new element, so file, put afterwards, lands there. For the
// same reason the cursor must go back to root before the next AddElement, or the new element would
// be nested in the last one. The writer works through the caller's cursor, which must outlive it.
TEST(LayoutElementWriter, WritesIdThenTheGivenAttributesInOrder) {
    CXmlCursor cursor;
    ASSERT_TRUE(cursor.GoToPath("root", TRUE));
    CLayoutElementWriter writer(&cursor);
    ASSERT_TRUE(writer.AddElement("storageimageex", 0, "0,0,0,0", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(cursor.GetCurrentElement()->Value()), "storageimageex");
    EXPECT_TRUE(cursor.PutAttributeW("file", L"x.png"));
    std::string text = cursor.ToText().GetString();
    EXPECT_NE(text.find("<storageimageex id=\"0\" pos=\"0,0,0,0\" file=\"x.png\" />"), std::string::npos) << text;

    ASSERT_TRUE(cursor.GoToPath("root", FALSE));
    // The arguments come as pos, show, skin, class and onlydrawchild, but show is written before
    // pos. A null argument, as in the first call, leaves its attribute out.
    ASSERT_TRUE(writer.AddElement("text", 7, "1,2,3,4", "1", "skin_a", "cls", "0"));
    text = cursor.ToText().GetString();
    EXPECT_NE(text.find("<text id=\"7\" show=\"1\" pos=\"1,2,3,4\" skin=\"skin_a\" class=\"cls\" onlydrawchild=\"0\" />"),
              std::string::npos)
        << text;

    // With no current element the writer reports FALSE and does not start a root of its own.
    CXmlCursor nowhere;
    CLayoutElementWriter lost(&nowhere);
    EXPECT_FALSE(lost.AddElement("text", 1, "0,0,0,0", nullptr, nullptr, nullptr, nullptr));
    CLayoutElementWriter unnamed(&cursor);
    EXPECT_FALSE(unnamed.AddElement("", 1, nullptr, nullptr, nullptr, nullptr, nullptr));
}
