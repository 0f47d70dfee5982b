// What the windows hear from a run: one EVT_BACKUP_FILE before each file,
// then always the end event with how much was left behind; a stop ends the
// whole run with EVT_BACKUP_ABORTED once.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <stddef.h>

#include <set>

#include "backup/backup_folder_kinds.h"
#include "backup_harness.h"
#include "tree_files.h"

using namespace testbackup;
using velmarch::BACKUP_MODE_BACKUP;
using velmarch::BACKUP_MODE_RECOVER;
using velmarch::BackupProgressEvent;

class Events : public BackupCase {};

// The offsets follow from the fields: 4 bytes of kind, then 260 characters of 2 bytes each put
// mode at 4 + 520 = 524, and its own 4 bytes end the record at 528.
TEST(BackupRecord, LayoutIsTheOneTheWindowsRead) {
    EXPECT_EQ(528u, sizeof(BackupProgressEvent));
    EXPECT_EQ(0u, offsetof(BackupProgressEvent, kind));
    EXPECT_EQ(4u, offsetof(BackupProgressEvent, fileName));
    EXPECT_EQ(524u, offsetof(BackupProgressEvent, mode));
}

// A null name is a valid answer for a kind without a folder of its own.
// KindWithoutAFolderNameGoesStraightIntoTheBackupFolder shows what a run does with such a kind.
TEST(BackupRecord, FolderNamesOfTheKinds) {
    const struct {
        int kind;
        const wchar_t* name;
    } cases[] = {
        {CSIDL_DESKTOP, L"velmarch_backup_desktop"},   {CSIDL_PERSONAL, L"velmarch_backup_mydocument"},
        {CSIDL_FAVORITES, L"velmarch_backup_collection"}, {CSIDL_MYMUSIC, L"velmarch_backup_music"},
        {CSIDL_MYVIDEO, L"velmarch_backup_video"},     {CSIDL_MYPICTURES, L"velmarch_backup_picture"},
        {CSIDL_PROGRAMS, nullptr},                       {-1, nullptr},
    };
    for (const auto& c : cases) {
        const wchar_t* name = velmarch::BackupFolderNameOf(c.kind);
        if (!c.name) {
            EXPECT_EQ(nullptr, name) << c.kind;
        } else {
            EXPECT_STREQ(c.name, name) << c.kind;
        }
    }
}

TEST_F(Events, EachFileIsAnnouncedBeforeItIsCopied) {
    // The order of the modes matters: the recovery reads the backup that the first pass has just
    // made, and writes to a folder that is still empty.
    for (int mode : {BACKUP_MODE_BACKUP, BACKUP_MODE_RECOVER}) {
        SCOPED_TRACE(mode);
        const CStringW user = Scratch(mode == BACKUP_MODE_BACKUP ? L"user" : L"restored");
        const CStringW backup = Scratch(L"backup");
        ASSERT_TRUE(AllInsideScratch({user, backup}));
        const CStringW from = mode == BACKUP_MODE_BACKUP ? user : backup + L"\\velmarch_backup_mydocument";
        const CStringW to = mode == BACKUP_MODE_BACKUP ? backup + L"\\velmarch_backup_mydocument" : user;
        if (mode == BACKUP_MODE_BACKUP) {
            ASSERT_TRUE(MakeFolder(user + L"\\子目录"));
            ASSERT_TRUE(MakeFile(user + L"\\一.txt", "1"));
            ASSERT_TRUE(MakeFile(user + L"\\子目录\\二.txt", "22"));
            // Never expected among the names below: shortcuts are left out of a backup, and
            // leaving one out does not count as unfinished.
            ASSERT_TRUE(MakeFile(user + L"\\快捷.lnk", "shortcut"));
            ASSERT_TRUE(MakeFile(user + L"\\空.bin", ""));
        }
        PointKindAt(CSIDL_PERSONAL, user);

        std::vector<std::wstring> presentAtEvent;
        m_events.onFile = [&](const RecordedEvent& event) {
            // The event carries the bare file name, so the one file in the subfolder needs its
            // folder put back before the paths can be checked.
            const CStringW relative = event.name == L"二.txt" ? CStringW(L"子目录\\二.txt") : CStringW(event.name.c_str());
            // Also collects a name whose source is missing, so an event that belongs to no real
            // file fails the test too.
            if (PathExists(to + L"\\" + relative) || !PathExists(from + L"\\" + relative))
                presentAtEvent.push_back(event.name);
        };
        // The log goes on growing over both passes: the recovery starts with the 4 events of the
        // backup before it, and these are cut off below.
        const size_t before = m_events.Events().size();
        ASSERT_TRUE(Run(mode, backup, {CSIDL_PERSONAL}));
        // The callback refers to locals of this pass, so it is dropped as soon as Run has seen the
        // worker idle.
        m_events.onFile = nullptr;

        std::vector<RecordedEvent> events = m_events.Events();
        events.erase(events.begin(), events.begin() + before);
        EXPECT_TRUE(presentAtEvent.empty()) << "a file was already copied when its event came";
        // Three files and the end event. With exactly three file events, the set of three names
        // below also proves that no file was announced twice.
        ASSERT_EQ(4u, events.size());
        std::set<std::wstring> names;
        for (size_t i = 0; i + 1 < events.size(); ++i) {
            EXPECT_EQ(EVT_BACKUP_FILE, events[i].id);
            EXPECT_EQ(CSIDL_PERSONAL, events[i].kind);
            EXPECT_EQ(mode, events[i].mode);
            // Events come on the worker thread, not on the one that started the run.
            EXPECT_NE(GetCurrentThreadId(), events[i].threadId);
            names.insert(events[i].name);
        }
        EXPECT_EQ((std::set<std::wstring>{L"一.txt", L"二.txt", L"空.bin"}), names);
        EXPECT_EQ(mode == BACKUP_MODE_BACKUP ? EVT_BACKUP_DONE : EVT_RECOVER_DONE, events.back().id);
        EXPECT_EQ(0, events.back().value);
        EXPECT_EQ(0, m_events.WrongSizes());
    }
}

// Both runs write into one log, so the backup's end is the first entry and the recovery's the
// second.
TEST_F(Events, EmptyKindListRaisesOnlyTheEndEvent) {
    const CStringW backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({backup}));
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {}));
    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {}));
    const std::vector<RecordedEvent> events = m_events.Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(EVT_BACKUP_DONE, events[0].id);
    EXPECT_EQ(EVT_RECOVER_DONE, events[1].id);
    EXPECT_EQ(0, events[0].value);
    EXPECT_EQ(0, events[1].value);
}

// Each missing piece counts once; the other kinds are still copied.
TEST_F(Events, WhatIsMissingIsCountedInTheEndEvent) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\kept.txt", "kept"));
    PointKindAt(CSIDL_PERSONAL, user);
    PointKindAt(CSIDL_MYMUSIC, L"");  // the shell has no folder for it

    // The kind without a folder goes first, so the copied file proves that its failure does not
    // stop the kinds after it.
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_MYMUSIC, CSIDL_PERSONAL}));
    EXPECT_EQ(1, Unfinished());
    // Told of each kind: the one without a folder left it, the other none.
    typedef std::vector<std::pair<int, int> > KindsLeft;
    // The pairs keep the order of the kind list, and their counts add up to the total: 1 + 0 = 1.
    EXPECT_EQ((KindsLeft{{CSIDL_MYMUSIC, 1}, {CSIDL_PERSONAL, 0}}), m_events.Events().back().kindsLeft);
    EXPECT_EQ(0, m_events.WrongSizes());
    EXPECT_EQ("kept", ReadWholeFile(backup + L"\\velmarch_backup_mydocument\\kept.txt"));

    // No favourites were ever backed up, and music has no folder.
    PointKindAt(CSIDL_FAVORITES, Scratch(L"favourites"));
    // Documents now point at an empty folder, so the text found there at the end can only have
    // come out of the backup.
    const CStringW restored = Scratch(L"restored");
    PointKindAt(CSIDL_PERSONAL, restored);
    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_FAVORITES, CSIDL_MYMUSIC, CSIDL_PERSONAL}));
    EXPECT_EQ(EVT_RECOVER_DONE, m_events.Events().back().id);
    // One for the favourites, which the backup does not hold, and one for music, which has no
    // folder to go to. Unfinished reads the latest end event, not the 1 of the backup run.
    EXPECT_EQ(2, Unfinished());
    EXPECT_EQ((KindsLeft{{CSIDL_FAVORITES, 1}, {CSIDL_MYMUSIC, 1}, {CSIDL_PERSONAL, 0}}),
              m_events.Events().back().kindsLeft);
    EXPECT_EQ("kept", ReadWholeFile(restored + L"\\kept.txt"));
}

// The file lands beside the named kind folders, not inside one of them.
TEST_F(Events, KindWithoutAFolderNameGoesStraightIntoTheBackupFolder) {
    const CStringW user = Scratch(L"programs"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\app.txt", "app"));
    PointKindAt(CSIDL_PROGRAMS, user);
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_PROGRAMS}));
    EXPECT_EQ(0, Unfinished());
    EXPECT_EQ("app", ReadWholeFile(backup + L"\\app.txt"));
}

TEST_F(Events, StartIsRefusedWhileARunIsGoingOn) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup"), other = Scratch(L"other");
    ASSERT_TRUE(AllInsideScratch({user, backup, other}));
    ASSERT_TRUE(MakeFile(user + L"\\a.txt", "a"));
    PointKindAt(CSIDL_PERSONAL, user);
    HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Holds the worker inside its first event, which keeps the run going for as long as the test
    // needs it.
    m_events.onFile = [&](const RecordedEvent&) {
        SetEvent(inside);
        WaitForSingleObject(release, 30000);
    };
    // Started by hand because Run would wait for an end that cannot come before release is set.
    ASSERT_TRUE(m_backup.Init());
    ASSERT_TRUE(m_backup.StartBackupFiles(backup, {CSIDL_PERSONAL}));
    // From here on the worker is known to be inside the callback, so the refusals below are tried
    // against a live run and not against one that may already be over.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(inside, 30000));
    EXPECT_TRUE(m_backup.IsRunning());
    EXPECT_FALSE(m_backup.StartBackupFiles(other, {CSIDL_PERSONAL}));
    EXPECT_FALSE(m_backup.StartRecoverFiles(other, {CSIDL_PERSONAL}));
    SetEvent(release);
    ASSERT_TRUE(m_events.WaitForEnd(30000));
    ASSERT_TRUE(m_backup.WaitUntilIdle(30000));
    // Only now is the worker done with the callback and with the two handles it uses, so they can
    // go.
    m_events.onFile = nullptr;
    CloseHandle(inside);
    CloseHandle(release);

    // The refused calls changed nothing: the run went where it was sent.
    EXPECT_EQ("a", ReadWholeFile(backup + L"\\velmarch_backup_mydocument\\a.txt"));
    EXPECT_FALSE(PathExists(other + L"\\velmarch_backup_mydocument"));
    // A refused start must not raise an end event of its own.
    EXPECT_EQ(1, m_events.CountOf(EVT_BACKUP_DONE));
    EXPECT_EQ(0, m_events.CountOf(EVT_RECOVER_DONE));
}

TEST_F(Events, StopEndsTheWholeRunOnce) {
    const CStringW documents = Scratch(L"documents"), desktop = Scratch(L"desktop"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({documents, desktop, backup}));
    for (const wchar_t* folder : {L"a", L"b", L"c"}) {
        ASSERT_TRUE(MakeFolder(documents + L"\\" + folder));
        // Nine files in three folders, so wherever the walk begins, the stop at the second event
        // leaves files and whole folders still to do.
        for (int i = 0; i < 3; ++i) {
            CStringW name;
            name.Format(L"%s\\%d.txt", folder, i);
            ASSERT_TRUE(MakeFile(documents + L"\\" + name, "x"));
        }
    }
    ASSERT_TRUE(MakeFile(desktop + L"\\later.txt", "later"));
    PointKindAt(CSIDL_PERSONAL, documents);
    PointKindAt(CSIDL_DESKTOP, desktop);
    int files = 0;
    m_events.onFile = [&](const RecordedEvent&) {
        // Called on the worker thread from inside the event, before the second file is copied.
        // StopFiles must therefore not wait for the run to end.
        if (++files == 2) m_backup.StopFiles();
    };
    // Run returns true here as well: a stopped run still raises its end event and goes idle.
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_PERSONAL, CSIDL_DESKTOP}));
    m_events.onFile = nullptr;

    const std::vector<RecordedEvent> events = m_events.Events();
    // Two files, the abort, then the end. The desktop kind must add neither a file event nor a
    // second abort.
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ(EVT_BACKUP_FILE, events[0].id);
    EXPECT_EQ(EVT_BACKUP_FILE, events[1].id);
    EXPECT_EQ(EVT_BACKUP_ABORTED, events[2].id);
    EXPECT_EQ(EVT_BACKUP_DONE, events[3].id);
    EXPECT_GE(events[3].value, 1) << "a stopped backup must not read as complete";
    // Neither the kind the stop cut short nor the one it kept from starting
    // is whole.
    ASSERT_EQ(2u, events[3].kindsLeft.size());
    EXPECT_EQ(CSIDL_PERSONAL, events[3].kindsLeft[0].first);
    EXPECT_GE(events[3].kindsLeft[0].second, 1);
    EXPECT_EQ(CSIDL_DESKTOP, events[3].kindsLeft[1].first);
    EXPECT_GE(events[3].kindsLeft[1].second, 1);
    // The file whose event came with the stop was not copied, nor anything after.
    size_t copiedFiles = 0;
    for (const auto& entry : TakeManifest(backup + L"\\velmarch_backup_mydocument"))
        if (entry.second.size >= 0) ++copiedFiles;
    // The first file was copied before the stop; the second was announced but not copied.
    EXPECT_EQ(1u, copiedFiles);
    EXPECT_FALSE(PathExists(backup + L"\\velmarch_backup_desktop"));
    // Looks through the whole scratch folder, since an interrupted copy could leave its temporary
    // file behind.
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());

    // The next run is not stopped by the last one's request.
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    EXPECT_EQ("later", ReadWholeFile(backup + L"\\velmarch_backup_desktop\\later.txt"));
}

// The end event tells of at most kBackupEndKinds kinds: a longer list is
// refused before anything is copied.
TEST_F(Events, MoreKindsThanTheEndTellsOfAreRefused) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\a.txt", "a"));
    PointKindAt(CSIDL_PERSONAL, user);
    ASSERT_TRUE(m_backup.Init());
    // Parentheses give a list of kBackupEndKinds + 1 entries of the same kind; braces would give a
    // list of just two numbers.
    const velmarch::VLFolderKindList tooMany(velmarch::kBackupEndKinds + 1, CSIDL_PERSONAL);
    EXPECT_FALSE(m_backup.StartBackupFiles(backup, tooMany));
    EXPECT_FALSE(m_backup.StartRecoverFiles(backup, tooMany));
    EXPECT_FALSE(m_backup.IsRunning());
    EXPECT_FALSE(PathExists(backup + L"\\velmarch_backup_mydocument"));
    // A refusal is told by the return value alone, without any event.
    EXPECT_TRUE(m_events.Events().empty());
    const velmarch::VLFolderKindList most(velmarch::kBackupEndKinds, CSIDL_PERSONAL);
    // The limit itself is still accepted. Repeated kinds are not merged: each place in the list
    // gets its own pair in the end event.
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, most));
    EXPECT_EQ(static_cast<size_t>(velmarch::kBackupEndKinds), m_events.Events().back().kindsLeft.size());
}

TEST_F(Events, StopWithoutARunChangesNothing) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\a.txt", "a"));
    PointKindAt(CSIDL_PERSONAL, user);
    ASSERT_TRUE(m_backup.Init());
    // A request made while nothing runs must not be kept for the next start, or the run below
    // would end with EVT_BACKUP_ABORTED and copy nothing. Run calls Init again, so a second Init
    // has to succeed as well.
    m_backup.StopFiles();
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_PERSONAL}));
    EXPECT_EQ(0, m_events.CountOf(EVT_BACKUP_ABORTED));
    EXPECT_EQ(0, Unfinished());
    EXPECT_EQ("a", ReadWholeFile(backup + L"\\velmarch_backup_mydocument\\a.txt"));
}
