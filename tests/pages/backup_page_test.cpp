// The backup-and-restore page through its real window, driven by the test
// agent with real mouse messages, against the real engine: the façade and
// the backup module copying on the scratch data drive, the shell's own
// folder dialog answered from its callback.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>

#include "../backup/fixture_tree.h"
#include "../backup/tree_files.h"
#include "backup/vl_backup.h"
#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "core_wrap.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "page_test_support.h"
#include "page_window.h"
#include "path_provider.h"
#include "seams/restart.h"
#include "system/sync_lock.h"
#include "testbed.h"
#include "ui_agent.h"
#include "vl_backup_restore_dlg.h"
#include "vl_backup_rules.h"
#include "vl_install_sys_dlg.h"
#include "vl_main_dlg.h"
#include "vl_message_box.h"
#include "vl_messages.h"
#include "vl_reboot_dlg.h"

using namespace testbackup;

namespace {

const UINT kPage = 3002;
const UINT kBackupBoxes[] = {312411, 312412, 312413};
const UINT kRestoreBoxes[] = {312416, 312417, 312418};
const UINT kBackupFolderText = 312414;
const UINT kRestoreFolderText = 312419;
const UINT kBackupBrowse = 312415;
const UINT kRestoreBrowse = 3124110;
const UINT kBackupButton = 3124112;
const UINT kRestoreButton = 3124111;

// The engine as the program has it for backups: the façade with the real
// backup module; the other modules are not in this test.
class BackupModules : public velmarch::VLEngineModules {
public:
    BackupModules() : stopAsked(CreateEventW(NULL, TRUE, FALSE, NULL)) {}
    ~BackupModules() override { CloseHandle(stopAsked); }
    velmarch::VLEventDispatcher* BackupEvents() override { return velmarch::VLBackup::GetInstance(); }
    BOOL BackupInit() override { return velmarch::VLBackup::GetInstance()->Init(); }
    BOOL BackupStartBackupFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override {
        return velmarch::VLBackup::GetInstance()->StartBackupFiles(folder, kinds);
    }
    BOOL BackupStartRecoverFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override {
        return velmarch::VLBackup::GetInstance()->StartRecoverFiles(folder, kinds);
    }
    void BackupStop() override {
        velmarch::VLBackup::GetInstance()->StopFiles();
        SetEvent(stopAsked);
    }
    BOOL BackupWaitUntilIdle(DWORD milliseconds) override {
        return velmarch::VLBackup::GetInstance()->WaitUntilIdle(milliseconds);
    }
    // The boot is prepared (the boot module itself is not in this test), so
    // that the reboot step arms its countdown and its restart.
    BOOL RebootRun() override { return TRUE; }
    // Set once the interface has asked the engine to stop.
    HANDLE stopAsked;
};

// Engine-side, on the backup worker before each file: holds the worker
// before the n-th file until the release is set (the interface's stop
// request, or the test's own event), so that what the test does comes
// exactly while the run is on that file. Held at most for the bound.
class FileGate : public velmarch::VLEventListener {
public:
    FileGate(int holdAt, HANDLE release, DWORD boundMs = 60000)
        : m_holdAt(holdAt), m_release(release), m_boundMs(boundMs), m_seen(0) {}
    int OnEvent(int eventId, const void* data, int) override {
        if (eventId != EVT_BACKUP_FILE || !data) return 1;
        const velmarch::BackupProgressEvent* progress = static_cast<const velmarch::BackupProgressEvent*>(data);
        {
            CSyncLockGuard guard(&m_lock);
            m_names.push_back(progress->fileName);
        }
        if (InterlockedIncrement(&m_seen) == m_holdAt) WaitForSingleObject(m_release, m_boundMs);
        return 1;
    }
    LONG Seen() const { return m_seen; }
    std::vector<std::wstring> Names() {
        CSyncLockGuard guard(&m_lock);
        return m_names;
    }

private:
    const LONG m_holdAt;
    HANDLE m_release;
    const DWORD m_boundMs;
    volatile LONG m_seen;
    CSyncLock m_lock;
    std::vector<std::wstring> m_names;
};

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
        VLBackupRestoreDlg* page = VLBackupRestoreDlg::GetInstance(m_frame->Window());
        ASSERT_TRUE(page);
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
        EXPECT_TRUE(agent.Join(240000));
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
        EXPECT_EQ(CStringW(L"备份完成。"), a.MessageBoxText(120000));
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
        EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(120000));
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

// ---- the same through the main window --------------------------------------------

namespace {

const UINT kMainWindow = 100;
const UINT kStartButton = 30001;
const UINT kBackupTab = 2002;
const UINT kCloseButton = 1000;
const UINT kActionButton = 4001;
const wchar_t kStopRestoreQuestion[] = L"正在还原文件，退出将中止还原。\n确定要退出程序吗？";

volatile LONG g_restarts = 0;

BOOL RecordRestart(UINT) {
    InterlockedIncrement(&g_restarts);
    return TRUE;
}

LONG Restarts() { return InterlockedCompareExchange(&g_restarts, 0, 0); }

// The countdown's own timer as the main window's loops take it from the
// queue: the real timer, not one a test posts.
class CountdownTicks {
public:
    CountdownTicks() { s_hook = SetWindowsHookExW(WH_GETMESSAGE, &Taken, NULL, GetCurrentThreadId()); }
    ~CountdownTicks() {
        if (s_hook) UnhookWindowsHookEx(s_hook);
        s_hook = NULL;
        s_window = NULL;
        s_count = 0;
    }
    BOOL Hooked() const { return s_hook != NULL; }
    void Watch(HWND window) { s_window = window; }
    LONG Count() const { return s_count; }

private:
    static LRESULT CALLBACK Taken(int code, WPARAM removal, LPARAM lParam) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removal == PM_REMOVE && message->message == WM_TIMER &&
            message->wParam == VLMainDlg::kCountdownTimer && s_window && message->hwnd == s_window)
            InterlockedIncrement(&s_count);
        return CallNextHookEx(s_hook, code, removal, lParam);
    }
    static HHOOK s_hook;
    static HWND volatile s_window;
    static volatile LONG s_count;
};
HHOOK CountdownTicks::s_hook = NULL;
HWND volatile CountdownTicks::s_window = NULL;
volatile LONG CountdownTicks::s_count = 0;

CStringW ActionText(HWND main) {
    CVxWindow* button = UiAgent::ElementOf(main, kActionButton);
    return button ? CStringW(button->GetInnerText()) : CStringW();
}

// The program's own window with its pages, the engine's backup module real,
// the statistics sent to the test server.
class BackupInMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        pagetest::LoadKitTables();
        m_root = testbed::FreshFolder(pagetest::TestName(L"pages-"), pagetest::kQuietParent);
        ASSERT_TRUE(testbed::IsInsideScratch(m_root));
        m_desktop = m_root + L"\\user\\Desktop";
        m_restoreFrom = m_root + L"\\restore-from";
        ASSERT_TRUE(pagetest::MakeFolders(m_desktop));
        ASSERT_TRUE(pagetest::MakeFolders(m_restoreFrom + L"\\velmarch_backup_desktop"));
        for (unsigned i = 0; i < 3; ++i) {
            ASSERT_TRUE(MakeFile(m_restoreFrom + L"\\velmarch_backup_desktop\\" + kNames[i], PatternBytes(300000, 10 + i)));
            ASSERT_TRUE(MakeFile(m_desktop + L"\\" + kNames[i], PatternBytes(200000, 20 + i)));
        }
        pagetest::PointUserFolder(CSIDL_DESKTOP, m_desktop);
        VLSetUserFolderLookup(&pagetest::LookUpPointedFolder);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(&pagetest::LookUpPointedFolder);
        velmarch::SetEngineModules(&m_modules);
        g_restarts = 0;
        SetRestartFunction(&RecordRestart);
        if (httptest::TestServerPort()) {
            const std::string path = "/report/" + httptest::UniqueName("pages") + "?reply=report/accept.json";
            velmarch::VLConfig::GetInstance()->SetReportUrl(httptest::UrlOn(httptest::TestServerPort(), path.c_str()));
        }
    }
    void TearDown() override {
        velmarch::VLBackup::GetInstance()->StopFiles();
        velmarch::VLBackup::GetInstance()->WaitUntilIdle(20000);
        VLBackupRestoreDlg::SetFolderDialogObserver(NULL);
        velmarch::SetEngineModules(NULL);
        SetRestartFunction(NULL);
        velmarch::VLBackup::GetInstance()->SetUserFolderResolver(NULL);
        VLSetUserFolderLookup(NULL);
        pagetest::ClearPointedFolders();
    }

    // Runs the main window; the script goes to the backup page, starts a
    // restore of the desktop's three files and waits until the engine is on
    // the second, then hands over. Answers DoModal's result.
    UINT RunRestore(FileGate& gate, const std::function<void(UiAgent&, HWND main)>& then,
                    DWORD scriptMs = 60000) {
        UiAgent agent;
        VLMainDlg dialog;
        dialog.SetCommandLine(L"brenvox.exe");
        agent.Start([&](UiAgent& a) {
            HWND main = a.WaitForHost(kMainWindow);
            if (!main) return;
            a.Click(main, kStartButton);
            a.Click(main, kBackupTab);
            HWND page = a.WaitForHost(kPage);
            EXPECT_TRUE(a.WaitUntil([&] { return IsWindowVisible(page) != FALSE; }));
            a.Click(page, kRestoreBoxes[1]);
            const int before = pagetest::FolderDialogsShown();
            pagetest::AnswerFolderDialogs(m_restoreFrom);
            a.Click(page, kRestoreBrowse);
            EXPECT_TRUE(a.WaitUntil([&] { return pagetest::FolderDialogsShown() > before; }));
            EXPECT_TRUE(a.WaitUntil([&] {
                return VLBackupRestoreDlg::PeekInstance()->GetRestoreFolder() == m_restoreFrom;
            }));
            a.Click(page, kRestoreButton);
            EXPECT_TRUE(a.WaitUntil([&] { return gate.Seen() >= 2; }));
            EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
            then(a, main);
            a.RunOnUi([&] {
                if (dialog.m_hWnd && !dialog.IsFinished()) dialog.EndDialog(0);
            });
        });
        const UINT code = dialog.DoModal(NULL, NULL);
        EXPECT_TRUE(agent.Join(scriptMs));
        return code;
    }

    // The verified image hands over to the reboot step while the copy goes
    // on (a download that ends under a copy the user started meanwhile): the
    // window comes back to the install page and the countdown starts.
    static void ReachRebootStep(UiAgent& a, HWND main) {
        // The check the start began has ended (the machine facts are not in
        // this test), and with it the engine's run, which the boot
        // preparation waits for.
        EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) == L"重新检测"; }, 60000));
        EXPECT_TRUE(velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(30000));
        a.RunOnUi([] { VLInstallSysDlg::PeekInstance()->ShowPage(VLInstallSysDlg::StepReboot); });
        EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) == L"立即重启(60)"; }));
        EXPECT_TRUE(a.Visible(main, 3001)) << "not back on the install page";
        EXPECT_TRUE(a.Enabled(main, kActionButton));
        EXPECT_TRUE(VLBackupRestoreDlg::IsCopyRunning());
    }

    // At the reboot step with the restore on its second file, a way out
    // (the element of the layout) asks about the copy first: a "no" keeps
    // the copy and the program, a "yes" stops the copy at the file's end and
    // ends, with the restarts asked for.
    void ExpectWayOutAsksAboutTheCopy(UINT layout, UINT element, int restarts) {
        FileGate gate(2, m_modules.stopAsked);
        velmarch::VLBackup::GetInstance()->AddListener(&gate);
        const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
            ReachRebootStep(a, main);
            HWND host = layout == kMainWindow ? main : a.WaitForHost(layout);
            a.Click(host, element);
            EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
            a.AnswerMessageBox(VLMessageBox::AnswerCancel);
            EXPECT_TRUE(a.WaitUntil([] { return VLMessageBox::OpenCount() == 0; }));
            EXPECT_TRUE(IsWindow(main));
            EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_modules.stopAsked, 0));
            EXPECT_EQ(0, Restarts());

            a.Click(host, element);
            EXPECT_EQ(CStringW(kStopRestoreQuestion), a.MessageBoxText());
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
        });
        velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
        EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_modules.stopAsked, 0));
        EXPECT_EQ(restarts, Restarts());
        ExpectStoppedAtTheSecondFile(gate);
    }

    // The first file came back whole, the rest are the user's as they were.
    void ExpectStoppedAtTheSecondFile(FileGate& gate) {
        const std::vector<std::wstring> started = gate.Names();
        ASSERT_EQ(2u, started.size());
        for (unsigned i = 0; i < 3; ++i) {
            const std::string now = ReadWholeFile(m_desktop + L"\\" + kNames[i]);
            EXPECT_EQ(started[0] == kNames[i] ? PatternBytes(300000, 10 + i) : PatternBytes(200000, 20 + i), now) << i;
        }
        EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
    }

    static const wchar_t* const kNames[3];
    BackupModules m_modules;
    CStringW m_root, m_desktop, m_restoreFrom;
};

const wchar_t* const BackupInMainWindow::kNames[3] = {L"one.bin", L"two.bin", L"three.bin"};

TEST_F(BackupInMainWindow, CloseButtonDuringARestoreAsksToStopItAndQuitsOnlyOnceItHas) {
    FileGate gate(2, m_modules.stopAsked);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    const UINT code = RunRestore(gate, [&](UiAgent& a, HWND main) {
        // Not the plain close question: the copy is what the user decides on.
        a.Click(main, kCloseButton);
        EXPECT_EQ(CStringW(L"正在还原文件，退出将中止还原。\n确定要退出程序吗？"), a.MessageBoxText());
        a.AnswerMessageBox(VLMessageBox::AnswerCancel);
        EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());
        a.Click(main, kCloseButton);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 30000));
    });
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_FALSE(velmarch::VLBackup::GetInstance()->IsRunning());
    ExpectStoppedAtTheSecondFile(gate);
}

// The reboot step's "restart later" and "restart now" end the program (and
// the second restarts into the reinstall, which empties C:): neither cuts
// the user's copy short unasked.
TEST_F(BackupInMainWindow, RestartLaterDuringACopyAsksFirstAndANoKeepsBoth) {
    ExpectWayOutAsksAboutTheCopy(VLRebootDlg::kLayoutId, VLRebootDlg::ItemLater, 0);
}

TEST_F(BackupInMainWindow, RestartNowDuringACopyAsksFirstAndANoKeepsBoth) {
    ExpectWayOutAsksAboutTheCopy(kMainWindow, kActionButton, 1);
}

// The countdown left alone while the restore is held on its second file:
// the real timer runs past the countdown's length and nothing restarts; the
// copy ends whole, and only then the countdown runs out and restarts once.
TEST_F(BackupInMainWindow, CountdownWaitsForTheCopyThenRunsOutAndRestartsOnce) {
    HANDLE release = CreateEventW(NULL, TRUE, FALSE, NULL);
    FileGate gate(2, release, 200000);
    velmarch::VLBackup::GetInstance()->AddListener(&gate);
    CountdownTicks ticks;
    ASSERT_TRUE(ticks.Hooked());
    const UINT code = RunRestore(
        gate,
        [&](UiAgent& a, HWND main) {
            ReachRebootStep(a, main);
            ticks.Watch(main);
            EXPECT_TRUE(a.WaitUntil([&] { return ticks.Count() > VLMainDlg::kCountdownSeconds + 1; }, 120000))
                << "the countdown's timer ticked " << ticks.Count() << " times";
            EXPECT_EQ(0, Restarts());
            EXPECT_TRUE(IsWindow(main));
            EXPECT_EQ(CStringW(L"立即重启(60)"), a.Text(main, kActionButton));
            EXPECT_TRUE(velmarch::VLBackup::GetInstance()->IsRunning());

            SetEvent(release);
            EXPECT_EQ(CStringW(L"还原完成。"), a.MessageBoxText(30000));
            a.AnswerMessageBox(VLMessageBox::AnswerOk);
            EXPECT_TRUE(a.WaitUntil([&] { return ActionText(main) != L"立即重启(60)"; }, 5000))
                << "the countdown did not go on";
            EXPECT_TRUE(a.WaitUntil([&] { return !IsWindow(main); }, 90000));
        },
        240000);
    velmarch::VLBackup::GetInstance()->RemoveListener(&gate);
    CloseHandle(release);
    EXPECT_EQ(static_cast<UINT>(VLMainDlg::kEndCode), code);
    EXPECT_EQ(1, Restarts());
    // Every file came back whole.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(PatternBytes(300000, 10 + i), ReadWholeFile(m_desktop + L"\\" + kNames[i])) << i;
    EXPECT_TRUE(LeftoverTempFiles(m_desktop).empty());
}

}  // namespace
