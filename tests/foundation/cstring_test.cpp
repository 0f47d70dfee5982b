// The text layer: Microsoft printf semantics and the ATL operations the code
// base is written in.
#include <gtest/gtest.h>

#include "cstring.h"

// In a wide format %s takes wide text and %S narrow, and in a narrow format %s takes narrow text;
// %ws and %hs fix the width in either. Each case is a captureless lambda, which converts to a
// plain function pointer and lets every row pass its own argument types.
TEST(CStringFormat, FollowsMicrosoftConventions) {
    struct Case { CStringW (*make)(); const wchar_t* expected; } cases[] = {
        {[] { CStringW s; s.Format(L"%s|%S", L"宽", "narrow"); return s; }, L"宽|narrow"},
        {[] { CStringW s; s.Format(L"%ws|%hs", L"w", "h"); return s; }, L"w|h"},
        {[] { CStringW s; s.Format(L"%I64d", -(1LL << 40)); return s; }, L"-1099511627776"},
        {[] { CStringW s; s.Format(L"%08X%04x", 0xABCDu, 0xEFu); return s; }, L"0000ABCD00ef"},
        {[] { CStringW s; s.Format(L"%.2lf %d%%", 5.0, 7); return s; }, L"5.00 7%"},
        {[] { CStringW s; s.Format(L"%c%c", L'中', L'A'); return s; }, L"中A"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.expected, c.make().GetString());

    CStringA narrow;
    narrow.Format("%ws=%s %I64u", L"key", "value", 18446744073709551615ull);
    // The number is 2^64 - 1, so it prints correctly only if all 64 bits are read as unsigned.
    EXPECT_STREQ("key=value 18446744073709551615", narrow);
}

TEST(CStringFormat, GrowsPastAnyFixedBuffer) {
    CStringW big(L'x', 100000);
    CStringW s;
    s.Format(L"[%s]", big.GetString());
    // 100000 characters plus the two brackets.
    EXPECT_EQ(100002, s.GetLength());
    s.AppendFormat(L"%d", 42);
    EXPECT_EQ(L"42", s.Right(2));
}

// Indexes count from 0: the backslashes are at 2, 4 and 6, and "c.txt" starts at 7. Positions and
// counts past the end are harmless: Find gives -1, Mid an empty string, Left the whole text.
TEST(CStringOps, SearchAndSlice) {
    CStringW s(L"C:\\a\\b\\c.txt");
    EXPECT_EQ(6, s.ReverseFind(L'\\'));
    EXPECT_EQ(2, s.Find(L'\\'));
    EXPECT_EQ(4, s.Find(L'\\', 3));
    EXPECT_EQ(-1, s.Find(L'\\', 100));
    EXPECT_EQ(7, s.Find(L"c.t"));
    EXPECT_EQ(L"C:", s.Left(2));
    EXPECT_EQ(L"txt", s.Right(3));
    EXPECT_EQ(L"a\\b", s.Mid(3, 3));
    EXPECT_EQ(L"", s.Mid(50));
    EXPECT_EQ(L"C:\\a\\b\\c.txt", s.Left(99));
    // FindOneOf takes a set of characters and returns the earliest hit, here the colon at 1 rather
    // than the dot at 8.
    EXPECT_EQ(1, s.FindOneOf(L":."));
}

TEST(CStringOps, TrimReplaceRemoveInsert) {
    CStringW s(L"  \t key = value \r\n");
    s.Trim();
    EXPECT_EQ(L"key = value", s);
    CStringW spaces(L"\t a \t");
    // Given a character, Trim strips that one alone, so the outer tabs stop it at once.
    spaces.Trim(L' ');
    EXPECT_EQ(L"\t a \t", spaces);
    CStringW set(L"--x--");
    set.Trim(L"-");
    EXPECT_EQ(L"x", set);

    CStringW r(L"aXbXXc");
    // Replace returns the number of matches and doesn't search the text it has put in, so three X
    // become six; Remove then counts those six.
    EXPECT_EQ(3, r.Replace(L"X", L"XX"));
    EXPECT_EQ(L"aXXbXXXXc", r);
    EXPECT_EQ(6, r.Remove(L'X'));
    EXPECT_EQ(L"abc", r);
    r.Insert(1, L"--");
    EXPECT_EQ(L"a--bc", r);
    CStringW lines(L"a\rb\r");
    EXPECT_EQ(2, lines.Replace(L'\r', L'\n'));
    EXPECT_EQ(L"a\nb\n", lines);
}

TEST(CStringOps, TokenizeDropsEmptyPieces) {
    CStringW text(L"\r\nHTTP/1.1 200 OK\r\n\r\nContent-Length: 5\r\n");
    int pos = 0;
    std::vector<CStringW> tokens;
    // The delimiters are a set, and runs of them are skipped, so the blank line yields no token.
    // The end shows in pos turning negative, which is why the loop tests pos and not the token.
    for (CStringW token = text.Tokenize(L"\r\n", pos); pos >= 0; token = text.Tokenize(L"\r\n", pos))
        tokens.push_back(token);
    ASSERT_EQ(2u, tokens.size());
    EXPECT_EQ(L"HTTP/1.1 200 OK", tokens[0]);
    EXPECT_EQ(L"Content-Length: 5", tokens[1]);
}

TEST(CStringOps, CaseAndComparison) {
    CStringW a(L"Content-Length");
    EXPECT_EQ(0, a.CompareNoCase(L"content-length"));
    EXPECT_NE(0, a.Compare(L"content-length"));
    // MakeUpper and MakeLower change the string they are called on, so each gets a copy.
    EXPECT_EQ(L"CONTENT-LENGTH", CStringW(a).MakeUpper());
    EXPECT_EQ(L"content-length", CStringW(a).MakeLower());
    EXPECT_TRUE(CStringW(L"a") < CStringW(L"b"));
}

TEST(CStringOps, BufferRoundTripForWin32OutParameters) {
    CStringW path;
    UINT length = GetSystemDirectoryW(path.GetBuffer(MAX_PATH), MAX_PATH);
    // The API wrote straight into the buffer, so the string learns its new length only here, by
    // looking for the terminator. GetLength must come after it.
    path.ReleaseBuffer();
    EXPECT_EQ(static_cast<int>(length), path.GetLength());
    EXPECT_EQ(L':', path[1]);
}

TEST(CStringConvert, CodePagesRoundTrip) {
    const wchar_t* chinese = L"重装系统 C:\\桌面";
    CStringA utf8 = ATL::ToNarrow(chinese, CP_UTF8);
    EXPECT_STREQ("\xE9\x87\x8D\xE8\xA3\x85\xE7\xB3\xBB\xE7\xBB\x9F C:\\\xE6\xA1\x8C\xE9\x9D\xA2", utf8);
    EXPECT_EQ(CStringW(chinese), ATL::ToWide(utf8, CP_UTF8));
    // The test bed runs with code page 936, as a Chinese Windows does.
    CStringA gbk = ATL::ToNarrow(L"中", 936);
    EXPECT_STREQ("\xD6\xD0", gbk);
    // This constructor is given no code page, so the check depends on the process's ANSI code page
    // being 936.
    EXPECT_EQ(CStringW(L"中"), CStringW(gbk.GetString()));  // through CP_ACP
    EXPECT_TRUE(ATL::ToWide(nullptr, CP_UTF8).IsEmpty());
}
