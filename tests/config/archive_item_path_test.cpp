// Which archive item paths may be joined to a target folder.
#include <gtest/gtest.h>

#include "config/archive_item_path.h"
#include "config_test_support.h"

// A ".." is refused only where it is a whole path component. "..name" and "a..b\\c" pass, while
// "a/../b" is refused although it would resolve to "b" inside the folder.
TEST(ArchiveItemPath, OnlyPlainRelativePathsAreSafe) {
    const struct {
        const wchar_t* path;
        BOOL safe;
    } cases[] = {
        {L"xldl.dll", TRUE},
        {L"sub\\deeper\\leaf.bin", TRUE},
        {L"sub/inner.txt", TRUE},
        {L"..name", TRUE},          // a name that merely starts with dots
        {L"a..b\\c", TRUE},
        {L"folder\\", TRUE},        // a folder entry
        {L"", FALSE},
        {L"..", FALSE},
        {L"..\\evil.txt", FALSE},
        {L"a\\..\\..\\evil.txt", FALSE},
        {L"a/../b", FALSE},
        {L"sub\\..", FALSE},
        {L"\\rooted.txt", FALSE},
        {L"/rooted.txt", FALSE},
        {L"\\\\server\\share\\x", FALSE},
        {L"C:evil.txt", FALSE},
        {L"C:\\evil.txt", FALSE},
        {L"good.txt:stream", FALSE},
        {L"a\\\\b", FALSE},
    };
    // Each row carries its own path into the failure message, so one bad row names itself and the
    // others still run.
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, IsSafeArchiveItemPath(c.path)) << CW2A(c.path, CP_UTF8).operator const char*();
    EXPECT_FALSE(IsSafeArchiveItemPath(nullptr));
}

TEST(ArchiveItemPath, JoinedPathLiesInsideTheFolder) {
    // The folder goes in with its closing backslash, as the expected result is the two texts set
    // end to end.
    const CStringW folder = config_test::Scratch(L"join") + L"\\";
    CStringW joined;
    EXPECT_TRUE(JoinArchiveItemPath(folder, L"sub\\a.txt", joined));
    EXPECT_EQ(folder + L"sub\\a.txt", joined);
    EXPECT_FALSE(JoinArchiveItemPath(folder, L"..\\evil.txt", joined));
    // joined still held the path of the successful call, so finding it empty proves that a refusal
    // clears it.
    EXPECT_TRUE(joined.IsEmpty());
    EXPECT_FALSE(JoinArchiveItemPath(folder, L"C:\\evil.txt", joined));
    // The folder itself is no item.
    EXPECT_FALSE(JoinArchiveItemPath(folder, L".", joined));
}
