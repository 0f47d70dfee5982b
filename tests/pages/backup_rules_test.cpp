// The backup page's decisions without its window: the kinds it passes, the
// folders it refuses, and what it says at the end of a run.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <map>

#include "page_test_support.h"
#include "testbed.h"
#include "vl_backup_rules.h"

namespace {

class BackupRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testbed::FreshFolder(pagetest::TestName(L"rules-"));
        m_desktop = m_root + L"\\user\\Desktop";
        m_documents = m_root + L"\\user\\Documents";
        ASSERT_TRUE(pagetest::MakeFolders(m_desktop));
        ASSERT_TRUE(pagetest::MakeFolders(m_documents));
        pagetest::PointUserFolder(CSIDL_DESKTOP, m_desktop);
        pagetest::PointUserFolder(CSIDL_PERSONAL, m_documents);
        pagetest::PointUserFolder(CSIDL_FAVORITES, CStringW());
        VLSetUserFolderLookup(&pagetest::LookUpPointedFolder);
    }
    void TearDown() override {
        VLSetUserFolderLookup(NULL);
        pagetest::ClearPointedFolders();
    }

    CStringW m_root, m_desktop, m_documents;
};

TEST_F(BackupRules, KindsGoToTheEngineAsFavouritesDesktopDocuments) {
    struct Case {
        BOOL favourites, desktop, documents;
        velmarch::VLFolderKindList kinds;
    } cases[] = {
        {FALSE, FALSE, FALSE, {}},
        {TRUE, TRUE, TRUE, {CSIDL_FAVORITES, CSIDL_DESKTOP, CSIDL_PERSONAL}},
        {FALSE, TRUE, TRUE, {CSIDL_DESKTOP, CSIDL_PERSONAL}},
        {TRUE, FALSE, TRUE, {CSIDL_FAVORITES, CSIDL_PERSONAL}},
        {FALSE, FALSE, TRUE, {CSIDL_PERSONAL}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kinds, VLBackupKinds(c.favourites, c.desktop, c.documents))
            << c.favourites << c.desktop << c.documents;
    }
}

TEST_F(BackupRules, FoldersOnTheDriveOfWindowsAreOnTheSystemDrive) {
    wchar_t system[MAX_PATH] = {0};
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    const CStringW letter(system[0]);
    struct Case {
        CStringW folder;
        BOOL onSystem;
    } cases[] = {
        {letter + L":\\Backup", TRUE},
        {letter + L":\\", TRUE},
        {letter + L":/users/Backup/not-made-yet", TRUE},
        {letter + L":\\users\\..\\Backup", TRUE},
        {m_root, FALSE},
        {m_root + L"\\not\\made\\yet", FALSE},
        {L"D:\\", FALSE},
        {CStringW(), FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.onSystem, VLIsOnSystemDrive(c.folder)) << CW2A(c.folder, CP_UTF8).operator const char*();
    // Whatever case the letter is written in.
    CStringW lower = letter + L":\\Backup";
    lower.MakeLower();
    EXPECT_TRUE(VLIsOnSystemDrive(lower));
}

TEST_F(BackupRules, BackupFolderIsRefusedOnTheSystemDriveAndInsideACopiedFolder) {
    const velmarch::VLFolderKindList desktop = VLBackupKinds(FALSE, TRUE, FALSE);
    const velmarch::VLFolderKindList documents = VLBackupKinds(FALSE, FALSE, TRUE);
    const velmarch::VLFolderKindList all = VLBackupKinds(TRUE, TRUE, TRUE);
    ASSERT_TRUE(pagetest::MakeFolders(m_root + L"\\user\\Desktop2"));
    struct Case {
        CStringW folder;
        velmarch::VLFolderKindList kinds;
        VLFolderVerdict verdict;
    } cases[] = {
        {L"C:\\Backup", documents, FOLDER_ON_SYSTEM_DRIVE},
        {m_desktop, desktop, FOLDER_INSIDE_COPIED_FOLDER},
        {m_desktop + L"\\bk", desktop, FOLDER_INSIDE_COPIED_FOLDER},
        {m_desktop + L"\\bk\\", all, FOLDER_INSIDE_COPIED_FOLDER},
        {m_root + L"\\USER\\desktop\\bk", desktop, FOLDER_INSIDE_COPIED_FOLDER},
        // Not a copied kind now: the box is unticked.
        {m_desktop + L"\\bk", documents, FOLDER_OK},
        // A neighbour whose name only starts like the user folder.
        {m_root + L"\\user\\Desktop2", all, FOLDER_OK},
        {m_root + L"\\backup", all, FOLDER_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.verdict, VLCheckBackupFolder(c.folder, c.kinds)) << CW2A(c.folder, CP_UTF8).operator const char*();
}

TEST_F(BackupRules, RestoreFolderMustHoldTheBackupOfEveryKindToRestore) {
    const CStringW backups = m_root + L"\\backups";
    ASSERT_TRUE(pagetest::MakeFolders(backups + L"\\velmarch_backup_desktop"));
    const CStringW empty = m_root + L"\\empty";
    ASSERT_TRUE(pagetest::MakeFolders(empty));
    // A file of the backup folder's name is no backup.
    const CStringW fileOnly = m_root + L"\\file-only";
    ASSERT_TRUE(pagetest::MakeFolders(fileOnly));
    ASSERT_TRUE(testbed::WriteFileBytes(fileOnly + L"\\velmarch_backup_desktop", "x", 1));
    struct Case {
        CStringW folder;
        velmarch::VLFolderKindList kinds;
        VLFolderVerdict verdict;
    } cases[] = {
        {backups, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_OK},
        {backups + L"\\", VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_OK},
        {backups, VLBackupKinds(FALSE, TRUE, TRUE), FOLDER_HOLDS_NO_BACKUP},
        {backups, VLBackupKinds(TRUE, FALSE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        // No kind ticked yet: a backup of any of the page's kinds will do.
        {backups, VLBackupKinds(FALSE, FALSE, FALSE), FOLDER_OK},
        {empty, VLBackupKinds(FALSE, FALSE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {empty, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {fileOnly, VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {m_root + L"\\missing", VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
        {CStringW(), VLBackupKinds(FALSE, TRUE, FALSE), FOLDER_HOLDS_NO_BACKUP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.verdict, VLCheckRestoreFolder(c.folder, c.kinds)) << CW2A(c.folder, CP_UTF8).operator const char*();
}

TEST(BackupMessages, EndSaysDoneOnlyWhenNothingWasLeftBehind) {
    struct Case {
        BOOL backup;
        intptr_t unfinished;
        const wchar_t* first;
        const wchar_t* second;
        int icon;
    } cases[] = {
        {TRUE, 0, L"备份完成。", L"", 1},
        {FALSE, 0, L"还原完成。", L"", 1},
        {TRUE, 3, L"备份未全部完成，有3项未能备份。", L"请检查后重新备份！", 0},
        {FALSE, 1, L"还原未全部完成，有1项未能还原。", L"请检查后重新还原！", 0},
        {TRUE, 12345, L"备份未全部完成，有12345项未能备份。", L"请检查后重新备份！", 0},
    };
    for (const Case& c : cases) {
        const VLPageMessage message = VLCopyEndMessage(c.backup, c.unfinished);
        EXPECT_EQ(CStringW(c.first), message.first) << c.unfinished;
        EXPECT_EQ(CStringW(c.second), message.second) << c.unfinished;
        EXPECT_EQ(c.icon, message.icon) << c.unfinished;
    }
}

TEST(BackupMessages, RefusalsSayWhyInTwoLines) {
    EXPECT_EQ(CStringW(L"系统盘在重装时会被清空，"), VLFolderRefusalMessage(FOLDER_ON_SYSTEM_DRIVE).first);
    EXPECT_EQ(CStringW(L"存放位置不能为当前需备份目录。"), VLFolderRefusalMessage(FOLDER_INSIDE_COPIED_FOLDER).first);
    EXPECT_EQ(CStringW(L"所选目录中没有已备份资料。"), VLFolderRefusalMessage(FOLDER_HOLDS_NO_BACKUP).first);
    for (VLFolderVerdict verdict : {FOLDER_ON_SYSTEM_DRIVE, FOLDER_INSIDE_COPIED_FOLDER, FOLDER_HOLDS_NO_BACKUP})
        EXPECT_FALSE(VLFolderRefusalMessage(verdict).second.IsEmpty());
    EXPECT_EQ(CStringW(L"备份未能开始。"), VLStartRefusedMessage(TRUE).first);
    EXPECT_EQ(CStringW(L"还原未能开始。"), VLStartRefusedMessage(FALSE).first);
}

TEST(BackupTurn, SquareAnglesAreDrawnAlittleFurtherOn) {
    struct Case {
        float angle, drawn;
    } cases[] = {
        {0.0f, 0.0f},    {20.0f, 20.0f},   {89.85f, 89.85f}, {89.95f, 90.25f}, {90.0f, 90.3f},
        {90.05f, 90.35f}, {180.0f, 180.3f}, {270.0f, 270.3f}, {269.92f, 270.22f}, {360.0f, 360.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.drawn, VLDrawnRotationAngle(c.angle), 0.001f) << c.angle;
}

}  // namespace
