// The backup-and-restore page through its real window, driven by the test
// agent with real mouse messages, against the real engine: the façade and
// the backup module copying on the scratch data drive, the shell's own
// folder dialog answered from its callback.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "../backup/fixture_tree.h"
#include "../backup/tree_files.h"
#include "backup_page_doubles.h"
#include "core_wrap.h"
#include "event_hub.h"
#include "page_test_support.h"
#include "page_window.h"
#include "path_provider.h"
#include "small_drive.h"
#include "table_path_links.h"
#include "testbed.h"
#include "ui_agent.h"
#include "vl_backup_restore_dlg.h"
#include "vl_backup_rules.h"
#include "vl_message_box.h"

using namespace pagetest;
using namespace testbackup;

namespace {

Manifest WithoutSkipped(Manifest manifest, const std::vector<std::wstring>& skipped) {
    for (const std::wstring& path : skipped) manifest.erase(path);
    return manifest;
}

// Counts the files the engine starts on, as the hub delivers them.
class FileEvents : public velmarch::EngineEventListener {
public:
    FileEvents() : files(0) {}
    void OnEngineEvent(int eventId, const void*) override {
        if (eventId == EVT_BACKUP_FILE) ++files;
    }
    int files;
};

class BackupPage : public ::testing::Test {
protected:
    void SetUp() override {
        pagetest::LoadKitTables();
        m_root = testbed::FreshFolder(pagetest::TestName(L"pages-"), pagetest::kQuietParent);
        ASSERT_TRUE(testbed::IsInsideScratch(m_root));
        m_desktop = m_root + L"\\user\\Desktop";
        m_documents = m_root + L"\\user\\Documents";
        m_favourites = m_root + L"\\user\\Favorites";
        m_backup = m_root + L"\\backup";
        for (const CStringW& folder : {m_desktop, m_documents, m_favourites, m_backup})
            ASSERT_TRUE(pagetest::MakeFolders(folder));
        pagetest::PointUserFolder(CSIDL_DESKTOP, m_desktop);
        pagetest::PointUserFolder(CSIDL_PERSONAL, m_documents);
        pagetest::PointUserFolder(CSIDL_FAVORITES, m_favourites);
        VLSetUserFolderLookup(&pagetest::LookUpPointedFolder);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(&pagetest::LookUpPointedFolder);

        // The hub's window belongs to the thread of its first use: this one.
        velmarch::EngineEventHub::GetInstance()->AddListener(EVT_BACKUP_FILE, &m_fileEvents);
        velmarch::SetEngineModules(&m_modules);
        velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
        ASSERT_TRUE(core->Init());
        ASSERT_TRUE(core->WaitForEngineThread(30000));

        m_frame.reset(new pagetest::PageFrame());
        ASSERT_TRUE(m_frame->Window()) << "the frame: " << pagetest::WindowingState(m_frame->CreationError());
        VLBackupRestoreDlg* page = VLBackupRestoreDlg::GetInstance(m_frame->Window());
        ASSERT_TRUE(page) << "the page: " << pagetest::WindowingState(GetLastError());
        m_frame->Hold(page->m_hWnd);
    }

    void TearDown() override {
        velmarch::VLBackup::GetInstance()->StopFiles();
        velmarch::VLBackup::GetInstance()->WaitUntilIdle(20000);
        VLBackupRestoreDlg::DestroyInstance();
        VLBackupRestoreDlg::SetFolderDialogObserver(NULL);
        m_frame.reset();
        velmarch::VLCoreWrap::ReleaseInstance();
        velmarch::SetEngineModules(NULL);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(NULL);
        VLSetUserFolderLookup(NULL);
        pagetest::ClearPointedFolders();
    }

    VLBackupRestoreDlg* Page() const { return VLBackupRestoreDlg::PeekInstance(); }

    void RunScript(const UiAgent::Script& script) {
        UiAgent agent;
        agent.Start(script);
        // Below the test's own limit, so that its message is printed.
        EXPECT_TRUE(agent.Join(100000));
    }

    // The folder through the shell's dialog: the browse button opens it,
    // its callback picks the folder and presses OK.
    static void ChooseThroughDialog(UiAgent& a, HWND page, UINT browse, const CStringW& folder) {
        const int before = pagetest::FolderDialogsShown();
        pagetest::AnswerFolderDialogs(folder);
        a.Click(page, browse);
        EXPECT_TRUE(a.WaitUntil([&] { return pagetest::FolderDialogsShown() > before; }));
    }

    // The page's one-line or two-line message, answered.
    static void ExpectMessage(UiAgent& a, const wchar_t* text) {
        EXPECT_EQ(CStringW(text), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    }

    static CStringA StyleOf(UiAgent& a, HWND page, UINT id) {
        CStringA style;
        a.RunOnUi([&] {
            if (CVxWindow* element = UiAgent::ElementOf(page, id)) style = element->GetStyleName();
        });
        return style;
    }

    BackupModules m_modules;
    FileEvents m_fileEvents;
    std::unique_ptr<pagetest::PageFrame> m_frame;
    CStringW m_root, m_desktop, m_documents, m_favourites, m_backup;
};

// A page whose window cannot be made is no page, and the system's reason is
// left for its caller (the main window, a test) to say.
TEST(BackupPageWindow, APageWhoseWindowCannotBeMadeLeavesTheReason) {
    pagetest::LoadKitTables();
    HWND noWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FF0));
    ASSERT_FALSE(IsWindow(noWindow));
    SetLastError(0);
    EXPECT_EQ(VLBackupRestoreDlg::GetInstance(noWindow), nullptr);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_EQ(VLBackupRestoreDlg::PeekInstance(), nullptr);
}

TEST_F(BackupPage, StartsWithTheDataFoldersBackupFolderOnBothHalves) {
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        const CStringW folder = VLPathProvider::GetInstance()->GetPath(PATH_DOC_BACKUP);
        EXPECT_FALSE(folder.IsEmpty());
        EXPECT_EQ(folder, a.Text(page, kBackupFolderText));
        EXPECT_EQ(folder, a.Text(page, kRestoreFolderText));
        CStringW tip;
        a.RunOnUi([&] { tip = UiAgent::ElementOf(page, kBackupFolderText)->GetTipText(); });
        EXPECT_EQ(folder, tip);
        EXPECT_EQ(CStringW(L"立刻备份"), a.Text(page, kBackupButton));
        EXPECT_EQ(CStringW(L"立刻还原"), a.Text(page, kRestoreButton));
        a.RunOnUi([&] { pagetest::SaveShot(page, L"backup_page_idle"); });
    });
}

TEST_F(BackupPage, BoxesTakeTheColourOfTheirHalfWhenTicked) {
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.Click(page, kBackupBoxes[1]);
        EXPECT_TRUE(a.State(page, kBackupBoxes[1]) & VX_STATE_CHECKED);
        EXPECT_EQ(CStringA("baseText_green"), StyleOf(a, page, kBackupBoxes[1]));
        a.Click(page, kRestoreBoxes[2]);
        EXPECT_EQ(CStringA("baseText_blue"), StyleOf(a, page, kRestoreBoxes[2]));
        a.Click(page, kBackupBoxes[1]);
        EXPECT_FALSE(a.State(page, kBackupBoxes[1]) & VX_STATE_CHECKED);
        EXPECT_EQ(CStringA("baseText_gray"), StyleOf(a, page, kBackupBoxes[1]));
        EXPECT_EQ(CStringA("baseText_gray"), StyleOf(a, page, kBackupBoxes[0]));
    });
}

TEST_F(BackupPage, BackupAndRestoreThroughThePageBringTheTreeBack) {
    FixtureTree desktopTree, documentsTree, favouritesTree;
    ASSERT_TRUE(MakeFixtureTree(m_desktop, 1, desktopTree));
    ASSERT_TRUE(MakeFixtureTree(m_documents, 2, documentsTree));
    ASSERT_TRUE(MakeFile(m_favourites + L"\\书签.url", "[InternetShortcut]\r\nURL=http://example.org/\r\n"));
    const Manifest desktopBefore = TakeManifest(m_desktop);
    const Manifest documentsBefore = TakeManifest(m_documents);
    const Manifest favouritesBefore = TakeManifest(m_favourites);

    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        for (UINT box : kBackupBoxes) a.Click(page, box);
        ChooseThroughDialog(a, page, kBackupBrowse, m_backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == m_backup; }));
        EXPECT_EQ(m_backup, a.Text(page, kBackupFolderText));

        a.Click(page, kBackupButton);
        // The click's own handler has turned the page busy.
        EXPECT_EQ(CStringW(L"正在备份..."), a.Text(page, kBackupButton));
        EXPECT_FALSE(a.Enabled(page, kBackupButton));
        EXPECT_FALSE(a.Enabled(page, kRestoreButton));
        a.RunOnUi([&] { pagetest::SaveShot(page, L"backup_page_copying"); });
        EXPECT_EQ(CStringW(L"备份完成。"), a.MessageBoxText(60000));
        a.RunOnUi([&] { pagetest::SaveShot(page, L"backup_page_done"); });
        const HWND box = a.FindHost(3127);
        a.RunOnUi([&] { pagetest::SaveShot(box, L"backup_message_done"); });
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_EQ(CStringW(L"立刻备份"), a.Text(page, kBackupButton));
        EXPECT_TRUE(a.Enabled(page, kBackupButton));
        EXPECT_TRUE(a.Enabled(page, kRestoreButton));
    });
    EXPECT_EQ(WithoutSkipped(desktopBefore, desktopTree.skipped), TakeManifest(m_backup + L"\\velmarch_backup_desktop"));
    EXPECT_EQ(WithoutSkipped(documentsBefore, documentsTree.skipped),
              TakeManifest(m_backup + L"\\velmarch_backup_mydocument"));
    EXPECT_EQ(favouritesBefore, TakeManifest(m_backup + L"\\velmarch_backup_collection"));
    EXPECT_GT(m_fileEvents.files, 0);

    // The reinstall takes the user's folders; the restore brings them back.
    ASSERT_TRUE(RemoveTreeLong(m_desktop));
    ASSERT_TRUE(RemoveTreeLong(m_documents));
    ASSERT_TRUE(RemoveTreeLong(m_favourites));
    ASSERT_TRUE(MakeFolder(m_documents));
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        for (UINT box : kRestoreBoxes) a.Click(page, box);
        ChooseThroughDialog(a, page, kRestoreBrowse, m_backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetRestoreFolder() == m_backup; }));
        a.Click(page, kRestoreButton);
        EXPECT_EQ(CStringW(L"正在还原..."), a.Text(page, kRestoreButton));
        EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(60000));
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_EQ(CStringW(L"立刻还原"), a.Text(page, kRestoreButton));
    });
    const Manifest desktopAfter = TakeManifest(m_desktop);
    EXPECT_EQ(WithoutSkipped(desktopBefore, desktopTree.skipped), desktopAfter)
        << DescribeDifferences(WithoutSkipped(desktopBefore, desktopTree.skipped), desktopAfter);
    EXPECT_EQ(WithoutSkipped(documentsBefore, documentsTree.skipped), TakeManifest(m_documents));
    EXPECT_EQ(favouritesBefore, TakeManifest(m_favourites));
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
}

TEST_F(BackupPage, EndWithFilesLeftBehindSaysHowMany) {
    // Two files the copy cannot read: locked by this test without sharing.
    ASSERT_TRUE(MakeFile(m_desktop + L"\\a.txt", "a"));
    ASSERT_TRUE(MakeFile(m_desktop + L"\\locked1.txt", "1"));
    ASSERT_TRUE(MakeFile(m_desktop + L"\\locked2.txt", "2"));
    HANDLE locks[2];
    locks[0] = CreateFileW(m_desktop + L"\\locked1.txt", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    locks[1] = CreateFileW(m_desktop + L"\\locked2.txt", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, locks[0]);
    ASSERT_NE(INVALID_HANDLE_VALUE, locks[1]);
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.Click(page, kBackupBoxes[1]);
        ChooseThroughDialog(a, page, kBackupBrowse, m_backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == m_backup; }));
        a.Click(page, kBackupButton);
        EXPECT_EQ(CStringW(L"备份未全部完成，有2项未能备份。\n请检查后重新备份！"), a.MessageBoxText(60000));
        const HWND box = a.FindHost(3127);
        a.RunOnUi([&] { pagetest::SaveShot(box, L"backup_message_incomplete"); });
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
    });
    CloseHandle(locks[0]);
    CloseHandle(locks[1]);
    EXPECT_EQ("a", ReadWholeFile(m_backup + L"\\velmarch_backup_desktop\\a.txt"));
}

// A backup onto a drive that fills: the test bed's small drive (E:, a file
// system of its own) with 1.5 MB left for two files of 1 MB and one of
// 4 MB. What fits is copied, what does not is counted as ever, and the end
// message says that the backup folder's drive is full.
TEST_F(BackupPage, BackupOntoADriveThatFillsSaysTheDriveIsFull) {
    const std::string missing = testbed::SmallDriveMissing();
    ASSERT_TRUE(missing.empty()) << missing;
    ASSERT_TRUE(testbed::EmptySmallDrive());
    struct Emptied {
        ~Emptied() { EXPECT_TRUE(testbed::EmptySmallDrive()); }
    } emptied;
    ASSERT_TRUE(MakeFile(m_desktop + L"\\one.bin", std::string(1 << 20, '1')));
    ASSERT_TRUE(MakeFile(m_desktop + L"\\two.bin", std::string(1 << 20, '2')));
    ASSERT_TRUE(MakeFile(m_desktop + L"\\large.bin", std::string(4 << 20, 'L')));
    const CStringW backup = L"E:\\backup";
    ASSERT_TRUE(CreateDirectoryW(backup, NULL));
    ASSERT_TRUE(testbed::FillSmallDrive(L"E:\\filler.bin", 3 << 19));
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.Click(page, kBackupBoxes[1]);
        ChooseThroughDialog(a, page, kBackupBrowse, backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == backup; }));
        a.Click(page, kBackupButton);
        EXPECT_EQ(CStringW(L"备份未全部完成，有2项未能备份。\nE: 盘已满，请清理后重新备份！"), a.MessageBoxText(60000));
        const HWND box = a.FindHost(3127);
        a.RunOnUi([&] { pagetest::SaveShot(box, L"backup_message_drive_full"); });
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.Enabled(page, kBackupButton));
    });
    const CStringW copied = backup + L"\\velmarch_backup_desktop";
    const int whole = (ReadWholeFile(copied + L"\\one.bin") == std::string(1 << 20, '1')) +
                      (ReadWholeFile(copied + L"\\two.bin") == std::string(1 << 20, '2'));
    EXPECT_EQ(1, whole) << "the one file of 1 MB that fits is not there whole";
    EXPECT_TRUE(LeftoverTempFiles(backup).empty());
}

TEST_F(BackupPage, FolderOnTheSystemDriveOrInsideACopiedFolderIsRefused) {
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        const CStringW before = Page()->GetBackupFolder();
        a.Click(page, kBackupBoxes[1]);
        // An existing folder on C:, which the reinstall empties.
        ChooseThroughDialog(a, page, kBackupBrowse, L"C:\\users");
        ExpectMessage(a, L"系统盘在重装时会被清空，\n请选择其他磁盘上的位置！");
        EXPECT_EQ(before, Page()->GetBackupFolder());
        EXPECT_EQ(before, a.Text(page, kBackupFolderText));

        // The desktop itself while the desktop is to be copied...
        ChooseThroughDialog(a, page, kBackupBrowse, m_desktop);
        ExpectMessage(a, L"存放位置不能为当前需备份目录。\n请重新选择！");
        EXPECT_EQ(before, Page()->GetBackupFolder());
        // ... is fine once it is not.
        a.Click(page, kBackupBoxes[1]);
        ChooseThroughDialog(a, page, kBackupBrowse, m_desktop);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == m_desktop; }));
        // Ticking the desktop again: the start refuses with the same reason.
        a.Click(page, kBackupBoxes[1]);
        a.Click(page, kBackupButton);
        ExpectMessage(a, L"存放位置不能为当前需备份目录。\n请重新选择！");
        EXPECT_EQ(CStringW(L"立刻备份"), a.Text(page, kBackupButton));
        EXPECT_TRUE(a.Enabled(page, kRestoreButton));
    });
    EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
    EXPECT_FALSE(PathExists(m_desktop + L"\\velmarch_backup_desktop"));
}

TEST_F(BackupPage, FolderWhoseWayLeadsOntoTheSystemDriveIsRefused) {
    // A folder of the data drive that is a junction into C:, as Windows
    // tells it; the shell's dialog shows the folder itself.
    const CStringW intoSystem = m_root + L"\\into-system";
    ASSERT_TRUE(pagetest::MakeFolders(intoSystem));
    pagetest::TablePathLinks links;
    links.links[intoSystem] = {PATH_LINK_MOUNT_POINT, L"\\??\\C:\\users"};
    const pagetest::InstalledPathLinks installed(links);
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        const CStringW before = Page()->GetBackupFolder();
        ChooseThroughDialog(a, page, kBackupBrowse, intoSystem);
        ExpectMessage(a, L"系统盘在重装时会被清空，\n请选择其他磁盘上的位置！");
        EXPECT_EQ(before, Page()->GetBackupFolder());
        EXPECT_EQ(before, a.Text(page, kBackupFolderText));
        // Its neighbour, a plain folder of the data drive, is taken.
        ChooseThroughDialog(a, page, kBackupBrowse, m_backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == m_backup; }));
    });
}

TEST_F(BackupPage, CancelledFolderDialogChangesNothing) {
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        const CStringW before = Page()->GetRestoreFolder();
        ChooseThroughDialog(a, page, kRestoreBrowse, CStringW());
        EXPECT_EQ(before, Page()->GetRestoreFolder());
        EXPECT_EQ(before, a.Text(page, kRestoreFolderText));
    });
}

TEST_F(BackupPage, RestoreFromAFolderWithoutBackupsIsRefused) {
    const CStringW empty = m_root + L"\\nothing-here";
    const CStringW desktopOnly = m_root + L"\\desktop-only";
    ASSERT_TRUE(MakeFolder(empty));
    ASSERT_TRUE(pagetest::MakeFolders(desktopOnly + L"\\velmarch_backup_desktop"));
    ASSERT_TRUE(MakeFile(desktopOnly + L"\\velmarch_backup_desktop\\d.txt", "from the backup"));
    ASSERT_TRUE(MakeFile(m_documents + L"\\mine.txt", "the user's own"));
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        const CStringW before = Page()->GetRestoreFolder();
        a.Click(page, kRestoreBoxes[1]);
        ChooseThroughDialog(a, page, kRestoreBrowse, empty);
        ExpectMessage(a, L"所选目录中没有已备份资料。\n请重新选择！");
        EXPECT_EQ(before, Page()->GetRestoreFolder());

        ChooseThroughDialog(a, page, kRestoreBrowse, desktopOnly);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetRestoreFolder() == desktopOnly; }));
        // The documents as well: the folder holds no backup of them.
        a.Click(page, kRestoreBoxes[2]);
        a.Click(page, kRestoreButton);
        ExpectMessage(a, L"所选目录中没有已备份资料。\n请重新选择！");
        EXPECT_EQ(CStringW(L"立刻还原"), a.Text(page, kRestoreButton));
        EXPECT_TRUE(a.Enabled(page, kBackupButton));
    });
    // Nothing was restored, not even the desktop that was there.
    EXPECT_FALSE(PathExists(m_desktop + L"\\d.txt"));
    EXPECT_EQ("the user's own", ReadWholeFile(m_documents + L"\\mine.txt"));
    EXPECT_EQ(0, m_fileEvents.files);
}

// A second run while one goes on is refused by the engine.
TEST_F(BackupPage, RefusedStartPutsThePageBackAndSaysSo) {
    const CStringW large = testbed::FixturesFolder(L"backup") + L"\\largebackup";
    const CStringW elsewhere = m_root + L"\\elsewhere";
    ASSERT_TRUE(MakeFolder(elsewhere));
    ASSERT_TRUE(PathExists(large + L"\\velmarch_backup_desktop\\big.bin")) << "tests/backup/fixtures.sh did not run";
    ASSERT_TRUE(MakeFile(m_desktop + L"\\a.txt", "a"));
    // A long backup of a kind the page does not offer, started by hand.
    pagetest::PointUserFolder(CSIDL_MYVIDEO, large + L"\\velmarch_backup_desktop");
    velmarch::VLBackup* backup = velmarch::VLBackup::GetInstance();
    ASSERT_TRUE(backup->Init());
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.Click(page, kBackupBoxes[1]);
        ChooseThroughDialog(a, page, kBackupBrowse, m_backup);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetBackupFolder() == m_backup; }));
        ASSERT_TRUE(backup->StartBackupFiles(elsewhere, {CSIDL_MYVIDEO}));
        ASSERT_TRUE(backup->IsRunning());
        a.Click(page, kBackupButton);
        ExpectMessage(a, L"备份未能开始。\n请稍后重试！");
        // Idle again: nothing turns, both buttons work, the text is back.
        EXPECT_EQ(CStringW(L"立刻备份"), a.Text(page, kBackupButton));
        EXPECT_TRUE(a.Enabled(page, kBackupButton));
        EXPECT_TRUE(a.Enabled(page, kRestoreButton));
        BOOL hooked = TRUE;
        a.RunOnUi([&] { hooked = UiAgent::ElementOf(page, 3124113)->GetPaintHook() != NULL; });
        EXPECT_FALSE(hooked);
        EXPECT_FALSE(VLBackupRestoreDlg::IsCopyRunning());
    });
    backup->StopFiles();
    EXPECT_TRUE(backup->WaitUntilIdle(20000));
    EXPECT_FALSE(PathExists(m_backup + L"\\velmarch_backup_desktop"));
    EXPECT_TRUE(LeftoverTempFiles(elsewhere).empty());
}

struct CloseQuestion {
    BOOL answered;
    BOOL quit;
    HWND owner;
};

void AskToClose(void* context) {
    CloseQuestion* question = static_cast<CloseQuestion*>(context);
    question->quit = VLBackupRestoreDlg::ConfirmStopCopy(question->owner);
    // The program ends here: the page goes with the main window.
    if (question->quit) VLBackupRestoreDlg::DestroyInstance();
    question->answered = TRUE;
}

// A restore over the user's older files; the close comes while the engine
// is on the second of three.
TEST_F(BackupPage, CloseDuringACopyStopsItAtAFileBoundary) {
    const CStringW restoreFrom = m_root + L"\\restore-from";
    const CStringW kept = restoreFrom + L"\\velmarch_backup_desktop";
    ASSERT_TRUE(pagetest::MakeFolders(kept));
    const wchar_t* names[] = {L"one.bin", L"two.bin", L"three.bin"};
    for (unsigned i = 0; i < 3; ++i) {
        ASSERT_TRUE(MakeFile(kept + L"\\" + names[i], PatternBytes(300000, 10 + i)));
        ASSERT_TRUE(MakeFile(m_desktop + L"\\" + names[i], PatternBytes(200000, 20 + i)));
    }
    FileGate gate(2, m_modules.stopAsked);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);

    CloseQuestion question = {FALSE, FALSE, m_frame->Window()};
    RunScript([&](UiAgent& a) {
        HWND page = a.WaitForHost(kPage);
        a.Click(page, kRestoreBoxes[1]);
        ChooseThroughDialog(a, page, kRestoreBrowse, restoreFrom);
        EXPECT_TRUE(a.WaitUntil([&] { return Page()->GetRestoreFolder() == restoreFrom; }));
        a.Click(page, kRestoreButton);
        // The engine has finished the first file and is on the second.
        EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 2; }));
        EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
        // The picture turns meanwhile (a few turns of its timer more).
        for (int tick = 0; tick < 3; ++tick) a.PostTimer(page, 200);
        a.RunOnUi([&] { pagetest::SaveShot(page, L"backup_page_restoring"); });
        EXPECT_EQ(CStringW(L"正在还原..."), a.Text(page, kRestoreButton));

        // Declined: the copy goes on.
        m_frame->PostDeferred(&AskToClose, &question);
        EXPECT_EQ(CStringW(L"正在还原文件，退出将中止还原。\n确定要退出程序吗？"), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerCancel);
        EXPECT_TRUE(a.WaitUntil([&] { return question.answered != FALSE; }));
        EXPECT_FALSE(question.quit);
        EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));

        // Confirmed: the engine is told to stop, and the program ends only
        // once the run has.
        question.answered = FALSE;
        m_frame->PostDeferred(&AskToClose, &question);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.WaitUntil([&] { return question.answered != FALSE; }, 30000));
        EXPECT_TRUE(question.quit);
        EXPECT_FALSE(velmarch::VLBackup::GetInstance()->IsRunning());
    });
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);

    // The first file came back whole; the one the stop met, and the one
    // after it, are the user's as they were. Nothing is cut off.
    const std::vector<std::wstring> started = gate.Names();
    ASSERT_EQ(2u, started.size());
    for (unsigned i = 0; i < 3; ++i) {
        const std::string now = ReadWholeFile(m_desktop + L"\\" + names[i]);
        if (started[0] == names[i])
            EXPECT_EQ(PatternBytes(300000, 10 + i), now) << i;
        else
            EXPECT_EQ(PatternBytes(200000, 20 + i), now) << i;
    }
    EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
}

}  // namespace
