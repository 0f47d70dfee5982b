// Back up, wipe, restore: the tree that comes back is the tree that was
// there, except for the shortcuts, which a backup never carries.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "backup_harness.h"
#include "crypto_md5.h"
#include "fixture_tree.h"
#include "system/sys_utils.h"
#include "testbed.h"
#include "tree_files.h"

using namespace testbackup;
using velmarch::BACKUP_MODE_BACKUP;
using velmarch::BACKUP_MODE_RECOVER;

namespace {

// Works on its own copy, so the caller's manifest keeps the shortcuts. Erasing a path that is not
// in the manifest does nothing, so a wrong entry in skipped goes unnoticed here; for the desktop
// tree the comparison with Missing() brings it out.
Manifest WithoutSkipped(Manifest manifest, const std::vector<std::wstring>& skipped) {
    for (const std::wstring& path : skipped) manifest.erase(path);
    return manifest;
}

// Looks one way only: an entry found just in after, or one whose content changed, is not reported.
// The result is in ascending order, so a list compared with it has to be sorted too.
std::vector<std::wstring> Missing(const Manifest& before, const Manifest& after) {
    std::vector<std::wstring> missing;
    for (const auto& item : before)
        if (!after.count(item.first)) missing.push_back(item.first);
    std::sort(missing.begin(), missing.end());
    return missing;
}

}  // namespace

class RoundTrip : public BackupCase {};

TEST_F(RoundTrip, TreeComesBackExceptTheShortcuts) {
    const CStringW desktop = Scratch(L"desktop"), documents = Scratch(L"documents"), backup = Scratch(L"backup");
    // Checked before anything is made, because whole trees under these paths are deleted later.
    ASSERT_TRUE(AllInsideScratch({desktop, documents, backup}));
    FixtureTree desktopTree, documentsTree;
    ASSERT_TRUE(MakeFixtureTree(desktop, 1, desktopTree));
    ASSERT_TRUE(MakeFixtureTree(documents, 2, documentsTree));
    PointKindAt(CSIDL_DESKTOP, desktop);
    PointKindAt(CSIDL_PERSONAL, documents);
    // Taken before either run, so that both the backup and the restored folders are measured
    // against the untouched trees.
    const Manifest desktopBefore = TakeManifest(desktop), documentsBefore = TakeManifest(documents);
    // A folder that cannot be listed is left out of a manifest without an error. If the long path
    // were missing before and after alike, the comparisons below would still pass.
    ASSERT_TRUE(desktopBefore.count(desktopTree.longFile));

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP, CSIDL_PERSONAL}));
    EXPECT_EQ(0, Unfinished());
    const Manifest copiedDesktop = TakeManifest(backup + L"\\velmarch_backup_desktop");
    // Keys are relative to each root, so trees in different places compare directly. Equality
    // covers size, digest, the kept attribute bits and a file's write time, not just the names.
    EXPECT_EQ(WithoutSkipped(desktopBefore, desktopTree.skipped), copiedDesktop)
        << DescribeDifferences(WithoutSkipped(desktopBefore, desktopTree.skipped), copiedDesktop);
    EXPECT_EQ(WithoutSkipped(documentsBefore, documentsTree.skipped),
              TakeManifest(backup + L"\\velmarch_backup_mydocument"));

    // The user's folders are gone (the reinstall), then come back.
    ASSERT_TRUE(RemoveTreeLong(desktop));
    ASSERT_TRUE(RemoveTreeLong(documents));
    ASSERT_TRUE(MakeFolder(documents));  // one is there empty, one is missing
    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_DESKTOP, CSIDL_PERSONAL}));
    EXPECT_EQ(0, Unfinished());

    const Manifest desktopAfter = TakeManifest(desktop), documentsAfter = TakeManifest(documents);
    EXPECT_EQ(WithoutSkipped(desktopBefore, desktopTree.skipped), desktopAfter)
        << DescribeDifferences(WithoutSkipped(desktopBefore, desktopTree.skipped), desktopAfter);
    EXPECT_EQ(WithoutSkipped(documentsBefore, documentsTree.skipped), documentsAfter)
        << DescribeDifferences(WithoutSkipped(documentsBefore, documentsTree.skipped), documentsAfter);
    // Vector equality depends on order, and Missing() returns its paths sorted. An exact match
    // shows that the shortcuts are lost and nothing else is.
    std::vector<std::wstring> expectedSkipped = desktopTree.skipped;
    std::sort(expectedSkipped.begin(), expectedSkipped.end());
    EXPECT_EQ(expectedSkipped, Missing(desktopBefore, desktopAfter));
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
}

TEST_F(RoundTrip, RestoreReplacesFilesOfTheSameNameAndLeavesOthers) {
    const CStringW desktop = Scratch(L"desktop"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({desktop, backup}));
    // Different seeds and lengths, so that neither file's content can pass for the other's.
    const std::string original = PatternBytes(3000, 1), readOnlyOriginal = PatternBytes(100, 2);
    ASSERT_TRUE(MakeFile(desktop + L"\\笔记.txt", original));
    ASSERT_TRUE(MakeFile(desktop + L"\\locked.txt", readOnlyOriginal));
    PointKindAt(CSIDL_DESKTOP, desktop);
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    ASSERT_EQ(0, Unfinished());

    // After the backup the user changed one file, made another read-only
    // with new content, and added a third.
    ASSERT_TRUE(MakeFile(desktop + L"\\笔记.txt", "changed later"));
    // The file is still writable when MakeFile opens it and turns read-only afterwards. The
    // restore then meets a target that Windows will not let it simply overwrite.
    ASSERT_TRUE(MakeFile(desktop + L"\\locked.txt", "read-only now", FILE_ATTRIBUTE_READONLY));
    // The backup holds no file of this name, so the restore has nothing to put in its place and
    // must leave it.
    ASSERT_TRUE(MakeFile(desktop + L"\\新文件.txt", "made after the backup"));
    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());

    EXPECT_EQ(original, ReadWholeFile(desktop + L"\\笔记.txt"));
    EXPECT_EQ(readOnlyOriginal, ReadWholeFile(desktop + L"\\locked.txt"));
    EXPECT_EQ("made after the backup", ReadWholeFile(desktop + L"\\新文件.txt"));
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
}

TEST_F(RoundTrip, SecondBackupReplacesTheFirstIncludingReadOnlyCopies) {
    const CStringW desktop = Scratch(L"desktop"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({desktop, backup}));
    ASSERT_TRUE(MakeFile(desktop + L"\\只读.txt", "first", FILE_ATTRIBUTE_READONLY));
    PointKindAt(CSIDL_DESKTOP, desktop);
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    // MakeFile opens with CREATE_ALWAYS, which Windows refuses for a read-only file, so the bit
    // has to go before the second version is written.
    ASSERT_TRUE(SetFileAttributesW(desktop + L"\\只读.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(MakeFile(desktop + L"\\只读.txt", "second", FILE_ATTRIBUTE_READONLY));

    // Same backup folder as before: the first run's copy is in the way and has to be replaced,
    // even if it took over the read-only bit.
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    EXPECT_EQ("second", ReadWholeFile(backup + L"\\velmarch_backup_desktop\\只读.txt"));
}

// 1 GiB made sparse on the host, its digest by the host's md5sum.
TEST_F(RoundTrip, LargeFileKeepsItsDigestBothWays) {
    const CStringW fixtures = testbed::FixturesFolder(L"backup") + L"\\largebackup";
    const CStringW source = fixtures + L"\\velmarch_backup_desktop";
    const CStringW backup = Scratch(L"backup"), restored = Scratch(L"restored");
    ASSERT_TRUE(AllInsideScratch({source, backup, restored}));
    std::string expected = ReadWholeFile(fixtures + L"\\big.md5");
    // Cuts the line end: for 32 digits and "\n" the last other character is at 31, so erasing
    // starts at 32. A missing file reads as empty; npos + 1 is then 0, the erase does nothing, and
    // the length check below stops the test.
    expected.erase(expected.find_last_not_of("\r\n") + 1);
    ASSERT_EQ(32u, expected.size()) << "fixtures.sh did not run";

    PointKindAt(CSIDL_DESKTOP, source);
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    // Compared by digest, which spares the test from holding two strings of 1 GiB.
    EXPECT_EQ(expected, CryptoMd5OfFile(backup + L"\\velmarch_backup_desktop\\big.bin"));

    // The restore goes to another folder than the source, so the file checked below can only have
    // come from the backup, and the fixture stays as it is.
    PointKindAt(CSIDL_DESKTOP, restored);
    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    EXPECT_EQ(expected, CryptoMd5OfFile(restored + L"\\big.bin"));
}

// The shell's own folder, as the program finds it, in the test prefix.
TEST_F(RoundTrip, ShellFolderOfTheKindIsUsed) {
    // With no resolver set, the run has to find the folder by itself; the test asks
    // GetShellFolderPath for the same kind to know where to look.
    m_backup.SetUserFolderResolver(nullptr);
    CString videos;
    ASSERT_TRUE(GetShellFolderPath(CSIDL_MYVIDEO, videos));
    // A subfolder named after the last part of m_root: for "C:\s\run7" the last backslash is at 4,
    // and Mid(5) gives "run7". The test then removes only this subfolder, not the video folder
    // around it.
    const CStringW mine = videos + L"\\" + m_root.Mid(m_root.ReverseFind(L'\\') + 1);
    const CStringW backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({videos, backup}));
    // The result is not needed: a folder that is not there counts as removed, and MakeFolder
    // accepts one that already exists.
    RemoveTreeLong(mine);
    ASSERT_TRUE(MakeFolder(mine));
    ASSERT_TRUE(MakeFile(mine + L"\\影片.mp4", PatternBytes(4000, 9)));

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_MYVIDEO}));
    const CStringW copy = backup + L"\\velmarch_backup_video\\" + mine.Mid(mine.ReverseFind(L'\\') + 1);
    EXPECT_EQ(PatternBytes(4000, 9), ReadWholeFile(copy + L"\\影片.mp4"));
    ASSERT_TRUE(RemoveTreeLong(mine));

    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_MYVIDEO}));
    EXPECT_EQ(PatternBytes(4000, 9), ReadWholeFile(mine + L"\\影片.mp4"));
    // This folder was not made through Scratch(), so the test removes it itself.
    EXPECT_TRUE(RemoveTreeLong(mine));
}
