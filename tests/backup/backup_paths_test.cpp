// The path rules the walk depends on: one spelling per folder, the extended
// form for the file API, and shortcuts told by their extension.
#include <gtest/gtest.h>

#include "backup/backup_paths.h"
#include "testbed.h"
#include "tree_files.h"

using velmarch::IsSameFolderPath;
using velmarch::IsShortcutFileName;
using velmarch::JoinPath;
using velmarch::NormaliseFolderPath;
using velmarch::ToExtendedPath;

// The folder has to exist on disk, since a short name can only be asked for, and turned back into
// the long one, while there is an entry to look up.
TEST(BackupPaths, SpellingsOfOneFolderNormaliseAlike) {
    const CStringW root = testbed::FreshFolder(L"backup-paths-normalise");
    const CStringW folder = root + L"\\Long Folder Name 文件夹";
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    wchar_t shortName[MAX_PATH] = {0};
    ASSERT_GT(GetShortPathNameW(folder, shortName, MAX_PATH), 0u);
    // Needs a volume that makes short names. Without them GetShortPathNameW hands back the long
    // path, and the test stops here instead of checking the same spelling twice.
    ASSERT_STRNE(folder, shortName);

    // No folder x is ever made, so "x\.." has to fold away as text. The spelling with forward
    // slashes is written out in full and must name the same folder as root.
    const CStringW spellings[] = {
        folder, folder + L"\\", folder + L"\\\\", root + L"\\.\\Long Folder Name 文件夹",
        root + L"\\x\\..\\Long Folder Name 文件夹", CStringW(L"D:/tests/backup-paths-normalise/Long Folder Name 文件夹"),
        CStringW(shortName), CStringW(L"\\\\?\\") + folder, CStringW(L"\\\\.\\") + folder,
    };
    for (const CStringW& spelling : spellings) {
        CString normal;
        ASSERT_TRUE(NormaliseFolderPath(spelling, normal)) << CStringA(spelling).GetString();
        EXPECT_STREQ(folder, normal) << CStringA(spelling).GetString();
    }
    testbed::RemoveTree(root);
}

TEST(BackupPaths, NormaliseKeepsRootsAndRefusesNothing) {
    CString normal;
    // A root keeps its backslash, because "D:" alone means the current directory of that drive.
    ASSERT_TRUE(NormaliseFolderPath(L"D:\\", normal));
    EXPECT_STREQ(L"D:\\", normal);
    // A folder that does not exist still normalises; just the trailing backslash goes.
    ASSERT_TRUE(NormaliseFolderPath(L"D:\\no such folder\\", normal));
    EXPECT_STREQ(L"D:\\no such folder", normal);
    EXPECT_FALSE(NormaliseFolderPath(L"", normal));
    EXPECT_FALSE(NormaliseFolderPath(nullptr, normal));
}

// Behind "\\?\" or "\\.\" a volume's own name has no drive-rooted form: it
// keeps its prefix, never read as a folder of the current directory.
TEST(BackupPaths, AVolumesOwnNameStaysItself) {
    const CStringW volume = L"\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\Backup";
    // Both device prefixes must end up as the "\\?\" one, and the second spelling also loses its
    // trailing backslash.
    for (const wchar_t* spelling : {L"\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\Backup",
                                    L"\\\\.\\Volume{c0000000-0000-0000-0000-000000000001}\\Backup\\"}) {
        CString normal;
        ASSERT_TRUE(NormaliseFolderPath(spelling, normal)) << CStringA(spelling).GetString();
        EXPECT_STREQ(volume, normal) << CStringA(spelling).GetString();
    }
}

// A share swaps its two leading backslashes for "\\?\UNC\". Paths that already have a device
// prefix stay as they are, and so do relative ones, which Windows would not resolve behind "\\?\".
TEST(BackupPaths, ExtendedForm) {
    const struct {
        const wchar_t* path;
        const wchar_t* extended;
    } cases[] = {
        {L"C:\\Users\\a", L"\\\\?\\C:\\Users\\a"},
        {L"D:\\", L"\\\\?\\D:\\"},
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
        {L"\\\\.\\PhysicalDrive0", L"\\\\.\\PhysicalDrive0"},
        {L"relative\\x", L"relative\\x"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.extended, ToExtendedPath(c.path)) << CStringA(c.path).GetString();
}

TEST(BackupPaths, JoinDoesNotDoubleTheRootBackslash) {
    EXPECT_STREQ(L"D:\\a", JoinPath(L"D:\\", L"a"));
    EXPECT_STREQ(L"D:\\x\\a", JoinPath(L"D:\\x", L"a"));
}

// Case folding has to reach beyond ASCII, as the umlaut shows. A common beginning is not enough:
// neither "ab" nor the child "a\b" matches "a", and two empty paths do not match each other.
TEST(BackupPaths, SameFolderIgnoresCaseOnly) {
    EXPECT_TRUE(IsSameFolderPath(L"D:\\Tests\\Ärger", L"d:\\tests\\ärger"));
    EXPECT_FALSE(IsSameFolderPath(L"D:\\tests\\a", L"D:\\tests\\ab"));
    EXPECT_FALSE(IsSameFolderPath(L"D:\\tests\\a", L"D:\\tests\\a\\b"));
    EXPECT_FALSE(IsSameFolderPath(L"", L""));
}

// The last extension decides, in any case: "report.lnk.docx" is a document, while a bare ".lnk" is
// a shortcut. A trailing space makes it a different extension.
TEST(BackupPaths, ShortcutsAreToldByTheirExtension) {
    const struct {
        const wchar_t* name;
        bool shortcut;
    } cases[] = {
        {L"a.lnk", true},         {L"Shortcut.LNK", true},    {L"快捷方式.Lnk", true}, {L".lnk", true},
        {L"report.lnk.docx", false}, {L"a.lnkfile", false},   {L"lnk", false},       {L"alnk", false},
        {L"a.lnk ", false},       {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shortcut, IsShortcutFileName(c.name) != FALSE) << CStringA(c.name).GetString();
    EXPECT_FALSE(IsShortcutFileName(nullptr));
}
