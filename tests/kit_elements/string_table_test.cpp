// The string table and the "%str<n>%" references of layout texts.
#include <gtest/gtest.h>

#include "element_support.h"

namespace {

// The tables are loaded again before each test, since one of them replaces the strings. Get
// returns NULL for a number that is not defined, which is different from the empty text of a
// defined one.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { LoadKitTables(); }
    static LPCWSTR Get(UINT id) { return VxString::Instance().GetString(id); }
};

TEST_F(StringTableTest, TheProgramsStringsAreThere) {
    EXPECT_STREQ(L"微软雅黑", Get(1));
    EXPECT_STREQ(L"下一步", Get(10)) << "the built-in definition wins over the folder's";
    EXPECT_STREQ(L"当前系统：%s %s", Get(11));
    EXPECT_STREQ(L"Brenvox", Get(22));
    EXPECT_TRUE(Get(9) == NULL) << "id 9 is not defined";
    EXPECT_TRUE(Get(25) == NULL);
}

TEST_F(StringTableTest, TheFolderAddsStringsAndTheFirstOfANumberWins) {
    EXPECT_STREQ(L"A", Get(901));
    EXPECT_STREQ(L"BB", Get(902));
    ASSERT_TRUE(Get(903) != NULL);
    EXPECT_STREQ(L"", Get(903)) << "an empty body is an empty text";
    EXPECT_TRUE(Get(904) == NULL) << "only \"s\" elements";
    EXPECT_TRUE(Get(0) == NULL) << "an element without a number";
}

// As with the skins, TRUE means only that the block exists. The table is replaced even when the
// new block adds nothing, so string 1 is gone afterwards.
TEST_F(StringTableTest, BlocksThatDoNotParseOrHaveAnotherRootAddNothing) {
    EXPECT_TRUE(VxString::Instance().LoadStrings(61002)) << "the block is found";
    EXPECT_TRUE(Get(5) == NULL) << "but its root is not \"string\"";
    EXPECT_TRUE(Get(1) == NULL) << "loading replaces the table";
    EXPECT_FALSE(VxString::Instance().LoadStrings(61999));
}

struct ExpansionCase {
    const wchar_t* text;
    const wchar_t* expanded;
};

// Replacement runs from left to right and goes on after the text it put in, so "%str900%", whose
// text names itself, is expanded once and does not loop. A reference without a valid number stops
// the run: in "%str901%,%str0%,%str901%" the first becomes A and the last is left as written.
TEST_F(StringTableTest, ReferencesAreReplacedInTurn) {
    const ExpansionCase cases[] = {
        {L"%str10%", L"下一步"},
        {L"<%str10%>", L"<下一步>"},
        {L"%str6%%str7%", L"基础硬件条件......系统软件环境......"},  // adjacent references
        {L"%str901%%str902%%str901%", L"ABBA"},
        {L"a%str777%b", L"ab"},                          // an unknown number gives nothing
        {L"%str10", L"%str10"},                          // no closing '%': left as it is
        {L"%str0%x", L"%str0%x"},                        // number 0 ends the replacement
        {L"%str901%,%str0%,%str901%", L"A,%str0%,%str901%"},
        {L"%strx%", L"%strx%"},
        {L"[%str900%]", L"[[%str900%]]"},                // a string naming itself is put in once
        {L"%str901% and %str10%", L"A and 下一步"},
        {L"", L""},
    };
    for (const ExpansionCase& c : cases) {
        // The expansion changes the string in place, so each case works on its own copy and the
        // table's text stays usable for the failure message.
        CString text(c.text);
        ExpandStringReferences(text);
        EXPECT_EQ(CString(c.expanded), text) << CStringA(ATL::ToNarrow(c.text, CP_UTF8)).GetString();
    }
}

}  // namespace
