/*
 * Checks the VxJson reader and writer: corpus files first, then tables of error positions, root
 * types, nesting and output forms, and last the handles that edit a tree in place. In the table
 * tests Document::Parse builds a tree or sets an error, and ToString turns the tree back into
 * text. The handle tests build or change the tree through Child and SetString and judge it mainly
 * by the text written. Members come out in key order, not source order, so the expected texts are
 * sorted.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixture_data.h"
#include "system/vx_json.h"

using namespace VxJson;

namespace {

std::string Utf8(const CStringW& text) { return fixtures::WideToUtf8(text); }

}  // namespace

// Python's json module read each corpus text; the program must read the same
// tree and write it in the same compact and indented forms.
TEST(VxJsonCorpus, ParsesAndWritesLikePython) {
    // count.txt gives the number of corpus texts. The lower bound keeps the test from passing with
    // little or nothing checked when the fixture data is short.
    const int count = std::stoi(fixtures::Bytes(L"json\\count.txt"));
    ASSERT_GE(count, 50);
    for (int n = 0; n < count; ++n) {
        // _snwprintf adds no terminator when its output fills the buffer. The name takes 12
        // characters before the number and n at most 10 digits, so 32 leaves room for the
        // terminator.
        wchar_t base[32];
        _snwprintf(base, 32, L"json\\corpus_%02d", n);
        SCOPED_TRACE(n);
        const CStringW text = fixtures::Utf8ToWide(fixtures::Bytes(CStringW(base) + L".json"));
        Document document;
        ASSERT_TRUE(document.Parse(text)) << "code " << document.GetError().code << " at "
                                          << document.GetError().line << ":" << document.GetError().column;
        EXPECT_FALSE(document.GetError().IsSet());
        EXPECT_EQ(Utf8(document.ToString(FALSE, 4)), fixtures::Bytes(CStringW(base) + L".compact"));
        EXPECT_EQ(Utf8(document.ToString(TRUE, 4)), fixtures::Bytes(CStringW(base) + L".pretty"));
    }
}

// Text after the root's closing bracket is ignored, so the "{} trailing" row succeeds. Lines and
// columns count from 1: in {"a":[-x]} the minus is column 7 and the error is at the x, column 8. A
// line break starts the column again, so {"a":1,\nx} fails at 2:1.
TEST(VxJsonParse, ErrorTable) {
    struct Case {
        const wchar_t* text;
        BOOL ok;
        // Success is code 0 with -1 for both positions. The code also tells a wrong character from
        // a text that ends too soon: {"a":-} gives 9, while {"a":- gives 5 at the same column.
        int code, line, column;
    } cases[] = {
        {L"{}", TRUE, 0, -1, -1},
        {L"{} trailing", TRUE, 0, -1, -1},
        {L"[]", TRUE, 0, -1, -1},
        {L" \r\n\t{ }", TRUE, 0, -1, -1},
        {L"-", FALSE, 1, 1, 1},
        {L"null", FALSE, 1, 1, 1},
        {L" true", FALSE, 1, 1, 2},
        {L"[null]", TRUE, 0, -1, -1},
        {L"{\"a\":[-x]}", FALSE, 9, 1, 8},
        {L"{\"a\" 1}", FALSE, 6, 1, 6},
        {L"{\"a\":1 \"b\":2}", FALSE, 7, 1, 8},
        {L"{\"a\":[1,]}", FALSE, 9, 1, 9},
        {L"{\"a\":,}", FALSE, 9, 1, 6},
        {L"{\"a\":\"abc", FALSE, 4, 1, 10},
        {L"{\"a\":\n\"abc\n", FALSE, 4, 3, 1},
        {L"{\"a\":1,\n\"b\"?", FALSE, 6, 2, 4},
        {L"{\"a\":1,\nx}", FALSE, 3, 2, 1},
        {L"{1:2}", FALSE, 3, 1, 2},
        {L"{\"a\":\"\\q\"}", FALSE, 8, 1, 8},
        {L"{\"a\":\"\\u12\"}", FALSE, 8, 1, 8},
        {L"{\"a\":\"\\u12", FALSE, 8, 1, 8},
        {L"{\"a\":\"\\u0000\"}", FALSE, 8, 1, 8},
        {L"{\"a\":\"x\\", FALSE, 4, 1, 9},
        {L"{\"a\":-}", FALSE, 9, 1, 7},
        {L"{\"a\":-", FALSE, 5, 1, 7},
        {L"{\"a\":tru}", FALSE, 9, 1, 6},
        {L"{\"a\":1.5}", FALSE, 7, 1, 7},
        {L"{\"a\"", FALSE, 6, 1, 5},
        {L"{\"a\":1", FALSE, 7, 1, 7},
        {L"", FALSE, 1, 1, 1},
        {L"x", FALSE, 1, 1, 1},
        {L"[1,2", FALSE, 1, 1, 1},  // the Object attempt's error is the one kept
        // Integers beyond 32 bits are refused where they start, never
        // wrapped round (4294967296 would read as the 0 of an acceptance).
        {L"{\"code\":4294967296}", FALSE, 12, 1, 9},
        {L"{\"a\":2147483648}", FALSE, 12, 1, 6},
        {L"{\"a\":-2147483649}", FALSE, 12, 1, 6},
        {L"{\"a\":[1,\n  4294967297]}", FALSE, 12, 2, 3},
        {L"{\"a\":123456789012345678901234567890}", FALSE, 12, 1, 6},
        {L"{\"a\":2147483647,\"b\":-2147483648}", TRUE, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        // A new Document for each row, so that an error or root left by the row before cannot pass
        // for this one's.
        Document document;
        EXPECT_EQ(document.Parse(c.text), c.ok);
        EXPECT_EQ(document.GetError().code, c.code);
        EXPECT_EQ(document.GetError().line, c.line);
        EXPECT_EQ(document.GetError().column, c.column);
        // A root exists exactly when the parse succeeded. Even {"a":1, which fails only at its
        // end, leaves no partly read tree.
        EXPECT_EQ(document.GetRoot() != nullptr, c.ok == TRUE);
    }
}

// Only the start of the text has to be a value: "123 tail" reads as 123 and "falsey" as false. Of
// a repeated key the last value stays, so b ends as 3. Leading zeros do not count towards the size
// of an integer, and -0 is written as 0.
TEST(VxJsonParse, RootTypesAndValues) {
    struct Case {
        const wchar_t* text;
        int type;
        const wchar_t* written;
    } cases[] = {
        {L"123 tail", kTypeLong, L"123"},
        {L"-17", kTypeLong, L"-17"},
        {L"true", kTypeBool, L"true"},
        {L"falsey", kTypeBool, L"false"},
        {L"\"s\\/\\\"\\\\\\b\\f\\n\\r\\t\\u00E9\\u4e2d\"", kTypeString, L"\"s\\/\\\"\\\\\\b\\f\\n\\r\\t\\u00e9\x4E2D\""},
        {L" [1, \"x\" , null,true ,{}]", kTypeArray, L"[1,\"x\",null,true,{}]"},
        {L"{\"b\":1,\"a\":2,\"b\":3}", kTypeObject, L"{\"a\":2,\"b\":3}"},
        {L"[2147483647,-2147483648,-0,000000000002147483647]", kTypeArray, L"[2147483647,-2147483648,0,2147483647]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        Document document;
        ASSERT_TRUE(document.Parse(c.text));
        EXPECT_EQ(document.GetRoot()->GetType(), c.type);
        EXPECT_EQ(Utf8(document.ToString(FALSE, 4)), Utf8(c.written));
    }
}

// Exactly kMaxDepth levels parse and one more is refused. The row of 200000 is deep enough that a
// reader recursing without a limit could run out of stack before it answers.
TEST(VxJsonParse, NestingIsLimited) {
    struct Case {
        int depth;
        BOOL ok;
    } cases[] = {{kMaxDepth, TRUE}, {kMaxDepth + 1, FALSE}, {200000, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        std::wstring arrays(c.depth, L'[');
        arrays += std::wstring(c.depth, L']');
        Document document;
        EXPECT_EQ(document.Parse(arrays.c_str()), c.ok);

        std::wstring objects;
        for (int i = 0; i < c.depth; ++i) objects += L"{\"a\":";
        objects += L"1";
        objects += std::wstring(c.depth, L'}');
        Document nested;
        EXPECT_EQ(nested.Parse(objects.c_str()), c.ok);
        if (!c.ok) {
            EXPECT_EQ(nested.GetError().code, kErrorTooDeep);
            // Five characters open each level, so the levels allowed fill kMaxDepth * 5 columns
            // and the error is at the brace that follows. With a limit of 10 that would be column
            // 51.
            EXPECT_EQ(nested.GetError().column, kMaxDepth * 5 + 1);
        }
    }
}

TEST(VxJsonWrite, Table) {
    struct Case {
        const wchar_t* text;
        BOOL pretty;
        const wchar_t* written;
    } cases[] = {
        {L"[\"\xE9\"]", FALSE, L"[\"\\u00e9\"]"},
        {L"[\"\x7F\x80\xFF\x100\"]", FALSE, L"[\"\\u007f\\u0080\\u00ff\x100\"]"},
        {L"[\"\x4E2D\"]", FALSE, L"[\"\x4E2D\"]"},
        {L"[\"a/b\"]", FALSE, L"[\"a\\/b\"]"},
        {L"[\"\\u0001\\u001f\"]", FALSE, L"[\"\\u0001\\u001f\"]"},
        {L"{\"a\":[1,2]}", TRUE, L"{\r\n    \"a\" : [\r\n        1, \r\n        2\r\n    ]\r\n}"},
        {L"{}", TRUE, L"{\r\n}"},
        {L"{\"a\":{}}", TRUE, L"{\r\n    \"a\" : {\r\n    }\r\n}"},
        {L"[7]", TRUE, L"[7]"},
        {L"[]", TRUE, L"[]"},
        {L"[[]]", TRUE, L"[\r\n    []\r\n]"},
        {L"{\"b\":true,\"a\":null}", TRUE, L"{\r\n    \"a\" : null,\r\n    \"b\" : true\r\n}"},
        {L"{\"b\":true,\"a\":null}", FALSE, L"{\"a\":null,\"b\":true}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        Document document;
        ASSERT_TRUE(document.Parse(c.text));
        EXPECT_EQ(Utf8(document.ToString(c.pretty, 4)), Utf8(c.written));
    }
    Document empty;
    EXPECT_TRUE(empty.ToString(FALSE, 4).IsEmpty());
}

// RootChild makes the root object of a document that has none, and Child makes a member that is
// missing, so a whole path can be built without a Parse. Setting os again replaces its value and
// adds no second member.
TEST(VxJsonHandles, BuildingAReportRecord) {
    Document document;
    Handle params = document.RootChild(L"params");
    params.Child(L"tablename").SetString(L"public");
    Handle data = params.Child(L"tabledata");
    data.Child(L"os").SetString(L"Windows XP");
    data.Child(L"mem").SetString(L"2048");
    data.Child(L"os").SetString(L"Windows 7");  // replaced
    EXPECT_EQ(Utf8(document.ToString(FALSE, 4)),
              "{\"params\":{\"tabledata\":{\"mem\":\"2048\",\"os\":\"Windows 7\"},\"tablename\":\"public\"}}");
    EXPECT_EQ(CStringW(document.Child(L"params").Child(L"tablename").GetString()), L"public");
}

TEST(VxJsonHandles, ChildSetStringAndGetters) {
    Document document;
    ASSERT_TRUE(document.Parse(L"{\"s\":\"text\",\"n\":42,\"arr\":[5,\"x\"]}"));
    // The getters do not convert. A 0 from GetLong may therefore be a stored 0 or a value of
    // another type, as with the string s.
    EXPECT_EQ(document.Child(L"n").GetLong(), 42);
    EXPECT_EQ(document.Child(L"n").GetString(), nullptr);
    EXPECT_EQ(document.Child(L"s").GetLong(), 0);

    // Child on a string member turns it into an empty object.
    Handle s = document.Child(L"s");
    // The text is dropped and s itself follows the new object, so it can still be used. The member
    // k exists from this call on, as null until it is set.
    Handle inner = s.Child(L"k");
    EXPECT_EQ(s.GetValue()->GetType(), kTypeObject);
    EXPECT_EQ(inner.GetValue()->GetType(), kTypeNull);
    EXPECT_EQ(Utf8(document.ToString(FALSE, 4)), "{\"arr\":[5,\"x\"],\"n\":42,\"s\":{\"k\":null}}");

    // SetString on an array element keeps its place.
    ValueArray* arr = static_cast<ValueArray*>(document.Child(L"arr").GetValue());
    Handle first(arr, arr->GetAt(0));
    first.SetString(L"five");
    EXPECT_EQ(Utf8(document.ToString(FALSE, 4)), "{\"arr\":[\"five\",\"x\"],\"n\":42,\"s\":{\"k\":null}}");
    Handle second(arr, arr->GetAt(1));
    second.Child(L"z").SetString(L"y");
    EXPECT_EQ(Utf8(document.ToString(FALSE, 4)),
              "{\"arr\":[\"five\",{\"z\":\"y\"}],\"n\":42,\"s\":{\"k\":null}}");

    // The empty handle stays empty.
    Handle empty = Handle::Empty();
    // Calls on the empty handle need no check before them: they give back an empty handle, null or
    // 0.
    EXPECT_TRUE(empty.SetString(L"x").IsEmpty());
    EXPECT_TRUE(empty.Child(L"x").IsEmpty());
    EXPECT_TRUE(Handle::Empty().IsEmpty());
    EXPECT_EQ(empty.GetString(), nullptr);
    EXPECT_EQ(empty.GetLong(), 0);

    // A root that is not an object answers the empty handle and stays.
    Document number;
    ASSERT_TRUE(number.Parse(L"5"));
    EXPECT_TRUE(number.Child(L"a").IsEmpty());
    EXPECT_TRUE(number.SetString(L"x").GetString() == nullptr);
    EXPECT_EQ(Utf8(number.ToString(FALSE, 4)), "5");
}

// Detach hands ownership to the caller. The document then has no root and writes an empty text,
// while the tree stays usable until the delete at the end.
TEST(VxJsonHandles, DetachHandsOverTheRoot) {
    Document document;
    ASSERT_TRUE(document.Parse(L"{\"a\":1}"));
    Value* root = document.Detach();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_TRUE(document.ToString(FALSE, 4).IsEmpty());
    CStringW out;
    EXPECT_TRUE(root->Write(out, FALSE, 0, 4));
    EXPECT_EQ(Utf8(out), "{\"a\":1}");
    delete root;
}

// The failed parse must drop the earlier {"a":1} as well, or a caller could take old data for the
// new. The next good parse must clear the error.
TEST(VxJsonParse, ReparseReplacesTheRootAndAFailureLeavesNone) {
    Document document;
    ASSERT_TRUE(document.Parse(L"{\"a\":1}"));
    EXPECT_FALSE(document.Parse(L"{\"a\":"));
    EXPECT_EQ(document.GetRoot(), nullptr);
    ASSERT_TRUE(document.Parse(L"[1]"));
    EXPECT_FALSE(document.GetError().IsSet());
    EXPECT_EQ(document.GetError().code, 0);
}
