/*
 * Checks the two conversion classes in both directions: the converted text, the count they report,
 * and whether the result stayed in the inline buffer. The template argument is that buffer's
 * capacity in target units, and the count includes the closing NUL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_data.h"
#include "vxwin/framework/dutfconv.h"

TEST(DUTFConversion, InlineOrHeapBufferAndCount) {
    // The capacity is 128 with the NUL: 127 letters fill it exactly and 128 spill to the heap. At
    // 3 bytes each, 42 characters need 127 bytes, but 50 need 151.
    struct Case {
        std::wstring text;
        bool inlineBuffer;
        int count;
    } cases[] = {
        {std::wstring(127, L'a'), true, 128},
        {std::wstring(128, L'a'), false, 129},
        {std::wstring(50, L'\x4E2D'), false, 151},  // 3 bytes per character
        {std::wstring(42, L'\x4E2D'), true, 127},
        {L"", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        DUTF16ToUTF8Ex<128> utf8(c.text.c_str());
        EXPECT_EQ(utf8.IsInline(), c.inlineBuffer);
        EXPECT_EQ(utf8.m_nCharCount, c.count);
        const std::string expected = fixtures::WideToUtf8(c.text.c_str());
        EXPECT_EQ(std::string(utf8), expected);
        EXPECT_EQ(strlen(utf8) + 1, static_cast<size_t>(c.count));

        DUTF8ToUTF16Ex<128> back(utf8);
        EXPECT_EQ(std::wstring(back.GetResult()), c.text);
        EXPECT_EQ(back.m_nCharCount, static_cast<int>(c.text.size()) + 1);
        // Counted in UTF-16 units here, so the 50 characters that spilled as UTF-8 need only 51
        // and stay inline.
        EXPECT_EQ(back.IsInline(), c.text.size() + 1 <= 128);
    }
}

TEST(DUTFConversion, NullSourceAndSurrogatePairs) {
    DUTF16ToUTF8Ex<128> nullWide(nullptr);
    EXPECT_EQ(nullWide.GetResult(), nullptr);
    EXPECT_EQ(nullWide.m_nCharCount, 0);
    DUTF8ToUTF16Ex<128> nullNarrow(nullptr);
    EXPECT_EQ(nullNarrow.GetResult(), nullptr);
    EXPECT_EQ(nullNarrow.m_nCharCount, 0);

    // The pair becomes 4 bytes, giving 1 + 4 + 1 and the NUL, 7 in all; back in UTF-16 it is 5
    // units.
    const wchar_t smile[] = L"a\xD83D\xDE00z";  // U+1F600
    DUTF16ToUTF8Ex<128> utf8(smile);
    EXPECT_EQ(std::string(utf8), "a\xF0\x9F\x98\x80z");
    EXPECT_EQ(utf8.m_nCharCount, 7);
    DUTF8ToUTF16Ex<128> back("a\xF0\x9F\x98\x80z");
    EXPECT_EQ(std::wstring(back.GetResult()), smile);
    EXPECT_EQ(back.m_nCharCount, 5);
}

TEST(DUTFConversion, SmallInlineBufferSizes) {
    DUTF16ToUTF8Ex<4> fits(L"abc");
    EXPECT_TRUE(fits.IsInline());
    DUTF16ToUTF8Ex<4> spills(L"abcd");
    EXPECT_FALSE(spills.IsInline());
    EXPECT_EQ(std::string(spills), "abcd");
    EXPECT_EQ(spills.m_nCharCount, 5);
}
