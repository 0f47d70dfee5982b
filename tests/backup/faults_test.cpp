// The cases where a copy goes wrong or could go round in circles: nothing
// of the user's is lost, the end event says what was left behind, and the
// walk never enters its own output or a link.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <process.h>

#include <set>
#include <vector>

#include "backup_harness.h"
#include "crypto_md5.h"
#include "testbed.h"
#include "tree_files.h"

using namespace testbackup;
using velmarch::BACKUP_MODE_BACKUP;
using velmarch::BACKUP_MODE_RECOVER;

namespace {

const ULONGLONG kGiB = 1ull << 30;

CStringW LargeBackupFolder() { return testbed::FixturesFolder(L"backup") + L"\\largebackup"; }

std::string LargeDigest() {
    std::string digest = ReadWholeFile(LargeBackupFolder() + L"\\big.md5");
    digest.erase(digest.find_last_not_of("\r\n") + 1);
    return digest;
}

HANDLE OpenWithoutSharing(const CStringW& path) {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Watches a file's size from another thread while a run replaces it.
struct SizeWatcher {
    CStringW path;
    ULONGLONG oldSize = 0, newSize = 0;
    volatile LONG stop = 0;
    LONG looks = 0, halfWritten = 0, missing = 0;
    HANDLE thread = nullptr;

    static unsigned __stdcall Watch(void* self) {
        SizeWatcher* watcher = static_cast<SizeWatcher*>(self);
        while (!watcher->stop) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            ++watcher->looks;
            if (!GetFileAttributesExW(watcher->path, GetFileExInfoStandard, &data)) {
                ++watcher->missing;
                continue;
            }
            const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            if (size != watcher->oldSize && size != watcher->newSize) ++watcher->halfWritten;
        }
        return 0;
    }
    void Start() { thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Watch, this, 0, nullptr)); }
    void Finish() {
        InterlockedExchange(&stop, 1);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
};

}  // namespace

class Faults : public BackupCase {};

TEST_F(Faults, FileHeldOpenIsCountedAndTheRestIsCopied) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\busy.db", "in use"));
    ASSERT_TRUE(MakeFile(user + L"\\free.txt", "free"));
    PointKindAt(CSIDL_PERSONAL, user);
    HANDLE busy = OpenWithoutSharing(user + L"\\busy.db");
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    const bool ran = Run(BACKUP_MODE_BACKUP, backup, {CSIDL_PERSONAL});
    CloseHandle(busy);
    ASSERT_TRUE(ran);

    EXPECT_EQ(1, Unfinished()) << "a backup that missed a file must not read as complete";
    EXPECT_EQ(0, m_events.CountOf(EVT_BACKUP_ABORTED));
    EXPECT_FALSE(PathExists(backup + L"\\velmarch_backup_mydocument\\busy.db"));
    EXPECT_EQ("free", ReadWholeFile(backup + L"\\velmarch_backup_mydocument\\free.txt"));
    EXPECT_EQ("in use", ReadWholeFile(user + L"\\busy.db"));
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
}

TEST_F(Faults, RestoreOntoAFileHeldOpenLeavesItAsItWas) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFolder(backup + L"\\velmarch_backup_desktop"));
    ASSERT_TRUE(MakeFile(backup + L"\\velmarch_backup_desktop\\表格.xls", PatternBytes(50000, 3)));
    ASSERT_TRUE(MakeFile(backup + L"\\velmarch_backup_desktop\\other.txt", "other"));
    ASSERT_TRUE(MakeFile(user + L"\\表格.xls", "the user's open sheet"));
    PointKindAt(CSIDL_DESKTOP, user);
    HANDLE open = OpenWithoutSharing(user + L"\\表格.xls");
    ASSERT_NE(INVALID_HANDLE_VALUE, open);
    const bool ran = Run(BACKUP_MODE_RECOVER, backup, {CSIDL_DESKTOP});
    CloseHandle(open);
    ASSERT_TRUE(ran);

    EXPECT_EQ(1, Unfinished());
    EXPECT_EQ("the user's open sheet", ReadWholeFile(user + L"\\表格.xls"));
    EXPECT_EQ("other", ReadWholeFile(user + L"\\other.txt"));
    EXPECT_TRUE(LeftoverTempFiles(m_root).empty());
}

// A reader of the target sees the old file or the whole new one, never a
// part: the 1 GiB restore gives it time to look many times.
TEST_F(Faults, ReaderNeverSeesAHalfWrittenTarget) {
    const CStringW user = Scratch(L"user");
    ASSERT_TRUE(AllInsideScratch({user, LargeBackupFolder()}));
    ASSERT_EQ(32u, LargeDigest().size()) << "fixtures.sh did not run";
    ASSERT_TRUE(MakeFile(user + L"\\big.bin", PatternBytes(1000, 4)));
    PointKindAt(CSIDL_DESKTOP, user);

    SizeWatcher watcher;
    watcher.path = user + L"\\big.bin";
    watcher.oldSize = 1000;
    watcher.newSize = kGiB;
    watcher.Start();
    const bool ran = Run(BACKUP_MODE_RECOVER, LargeBackupFolder(), {CSIDL_DESKTOP});
    watcher.Finish();
    ASSERT_TRUE(ran);

    EXPECT_EQ(0, Unfinished());
    EXPECT_GT(watcher.looks, 10);
    EXPECT_EQ(0, watcher.halfWritten);
    EXPECT_EQ(0, watcher.missing);
    EXPECT_EQ(LargeDigest(), CryptoMd5OfFile(user + L"\\big.bin"));
}

// A stop while a large file is being copied: the stop comes once the copy's
// temporary file is there, a gigabyte before its end, so it lands in the
// middle of the copy. The target keeps the old file, no temporary file is
// left, and the run ends as stopped.
TEST_F(Faults, StopDuringALargeFileLeavesNoPartialCopy) {
    const CStringW user = Scratch(L"user");
    ASSERT_TRUE(AllInsideScratch({user, LargeBackupFolder()}));
    ASSERT_EQ(32u, LargeDigest().size()) << "fixtures.sh did not run";
    const std::string old = PatternBytes(1000, 5);
    ASSERT_TRUE(MakeFile(user + L"\\big.bin", old));
    PointKindAt(CSIDL_DESKTOP, user);
    PointKindAt(CSIDL_PERSONAL, Scratch(L"documents"));

    HANDLE announced = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_events.onFile = [&](const RecordedEvent&) { SetEvent(announced); };
    ASSERT_TRUE(m_backup.Init());
    ASSERT_TRUE(m_backup.StartRecoverFiles(LargeBackupFolder(), {CSIDL_DESKTOP, CSIDL_PERSONAL}));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(announced, 30000));
    const DWORD waitStart = GetTickCount();
    while (LeftoverTempFiles(user).empty() && GetTickCount() - waitStart < 30000) Sleep(1);
    ASSERT_FALSE(LeftoverTempFiles(user).empty()) << "the copy of big.bin never began";
    m_backup.StopFiles();
    ASSERT_TRUE(m_events.WaitForEnd(90000));
    ASSERT_TRUE(m_backup.WaitUntilIdle(30000));
    m_events.onFile = nullptr;
    CloseHandle(announced);

    EXPECT_EQ(1, m_events.CountOf(EVT_BACKUP_ABORTED));
    EXPECT_GE(Unfinished(), 1);
    EXPECT_EQ(old, ReadWholeFile(user + L"\\big.bin")) << "the stop did not land in the middle of the copy";
    EXPECT_TRUE(LeftoverTempFiles(user).empty());
}

// However the backup folder is spelled, a backup into a folder inside the
// copied user folder never copies the backup into itself.
TEST_F(Faults, BackupFolderInsideTheUserFolderIsNotCopied) {
    const CStringW user = Scratch(L"user");
    const CStringW inside = user + L"\\My Backup Folder";
    ASSERT_TRUE(AllInsideScratch({user}));
    ASSERT_TRUE(MakeFolder(inside));
    ASSERT_TRUE(MakeFile(user + L"\\doc.txt", "doc"));
    ASSERT_TRUE(MakeFolder(user + L"\\sub"));
    wchar_t shortName[MAX_PATH] = {0};
    GetShortPathNameW(inside, shortName, MAX_PATH);
    PointKindAt(CSIDL_DESKTOP, user);

    const CStringW spellings[] = {
        inside,
        inside + L"\\",
        user + L"\\my backup FOLDER",
        user + L"\\sub\\..\\My Backup Folder",
        user + L"\\.\\My Backup Folder\\\\",
        CStringW(shortName),
    };
    for (const CStringW& spelling : spellings) {
        SCOPED_TRACE(CStringA(spelling).GetString());
        ASSERT_TRUE(RemoveTreeLong(inside));
        ASSERT_TRUE(MakeFolder(inside));
        ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, spelling, {CSIDL_DESKTOP}));
        EXPECT_EQ(0, Unfinished());
        const Manifest copy = TakeManifest(inside + L"\\velmarch_backup_desktop");
        EXPECT_EQ(2u, copy.size()) << DescribeDifferences(Manifest(), copy);
        EXPECT_EQ(1u, copy.count(L"doc.txt"));
        EXPECT_EQ(1u, copy.count(L"sub"));
    }
}

TEST_F(Faults, BackupIntoTheUserFolderItselfCopiesItOnce) {
    const CStringW user = Scratch(L"user");
    ASSERT_TRUE(AllInsideScratch({user}));
    ASSERT_TRUE(MakeFile(user + L"\\doc.txt", "doc"));
    PointKindAt(CSIDL_DESKTOP, user);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, user, {CSIDL_DESKTOP}));
        EXPECT_EQ(0, Unfinished());
    }
    const Manifest tree = TakeManifest(user);
    EXPECT_EQ(3u, tree.size()) << DescribeDifferences(Manifest(), tree);
    EXPECT_EQ("doc", ReadWholeFile(user + L"\\velmarch_backup_desktop\\doc.txt"));
}

// The fixture's aliased\bk-link leads to aliased\user\bk: the backup folder
// given by the link still lies inside the copied user folder.
TEST_F(Faults, BackupFolderReachedThroughALinkIsNotCopied) {
    const CStringW aliased = testbed::FixturesFolder(L"backup") + L"\\aliased";
    const CStringW user = aliased + L"\\user", backupFolder = user + L"\\bk", link = aliased + L"\\bk-link";
    // The link itself fails the check by design; what it leads to passes it.
    ASSERT_TRUE(AllInsideScratch({user, backupFolder}));
    const DWORD linkAttributes = GetFileAttributesW(link);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, linkAttributes) << "fixtures.sh did not run";
    ASSERT_TRUE(linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    const CStringW output = backupFolder + L"\\velmarch_backup_desktop";
    ASSERT_TRUE(RemoveTreeLong(output));
    PointKindAt(CSIDL_DESKTOP, user);

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, link, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    std::set<std::wstring> copied;
    for (const auto& entry : TakeManifest(output)) copied.insert(entry.first);
    EXPECT_EQ((std::set<std::wstring>{L"doc.txt"}), copied);
    EXPECT_TRUE(RemoveTreeLong(output));
}

// A kind without a folder name, backed up into its own folder, would be
// copied onto itself: refused and counted, the files untouched.
TEST_F(Faults, CopyOntoItselfIsRefused) {
    const CStringW user = Scratch(L"user");
    ASSERT_TRUE(AllInsideScratch({user}));
    ASSERT_TRUE(MakeFile(user + L"\\doc.txt", "doc"));
    PointKindAt(CSIDL_PROGRAMS, user);
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, user + L"\\", {CSIDL_PROGRAMS}));
    EXPECT_EQ(1, Unfinished());
    EXPECT_EQ(0, m_events.CountOf(EVT_BACKUP_FILE));
    const Manifest tree = TakeManifest(user);
    EXPECT_EQ(1u, tree.size());
    EXPECT_EQ("doc", ReadWholeFile(user + L"\\doc.txt"));
}

// The fixture's links, made on the host: sub\up -> .., self -> ., flink -> a.txt.
TEST_F(Faults, LinksToFoldersAreNotFollowed) {
    const CStringW loop = testbed::FixturesFolder(L"backup") + L"\\looptree";
    const CStringW backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({loop, backup}));
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(loop + L"\\self")) << "fixtures.sh did not run";
    ASSERT_TRUE(GetFileAttributesW(loop + L"\\self") & FILE_ATTRIBUTE_REPARSE_POINT);
    PointKindAt(CSIDL_DESKTOP, loop);

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    std::set<std::wstring> copied;
    for (const auto& entry : TakeManifest(backup + L"\\velmarch_backup_desktop")) copied.insert(entry.first);
    EXPECT_EQ((std::set<std::wstring>{L"a.txt", L"flink", L"sub", L"sub\\b.txt"}), copied);
    // A link to a file brings the file's content.
    EXPECT_EQ(ReadWholeFile(loop + L"\\a.txt"), ReadWholeFile(backup + L"\\velmarch_backup_desktop\\flink"));
}

namespace {

// Folders the listing shows as reparse points with a tag of the test's
// choosing: Wine makes no reparse point but its own symbolic links, which
// it lists without a tag. The tags are those of a cloud file service's
// placeholder folder and of deduplicated data (no name surrogates), of a
// symbolic link and of a junction (name surrogates).
const struct {
    const wchar_t* name;
    DWORD tag;
} kTaggedFolders[] = {
    {L"cloud", 0x9000001A},
    {L"dedup", 0x80000013},
    {L"symlink", 0xA000000C},
    {L"junction", 0xA0000003},
};

void TagEntry(LPWIN32_FIND_DATAW entry) {
    for (const auto& tagged : kTaggedFolders) {
        if (_wcsicmp(entry->cFileName, tagged.name) != 0) continue;
        entry->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        entry->dwReserved0 = tagged.tag;
    }
}

HANDLE WINAPI TaggingFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) {
    const HANDLE find = FindFirstFileW(pattern, entry);
    if (find != INVALID_HANDLE_VALUE) TagEntry(entry);
    return find;
}

BOOL WINAPI TaggingFindNext(HANDLE find, LPWIN32_FIND_DATAW entry) {
    const BOOL found = FindNextFileW(find, entry);
    if (found) TagEntry(entry);
    return found;
}

}  // namespace

// Only a reparse point that stands for another name is a link: a folder
// held by a cloud file service, or by deduplication, holds the user's own
// files and is copied with them, each one announced. The folders shown as
// a symbolic link and a junction lead into the copied folder itself, so
// they are skipped without a word.
TEST_F(Faults, ReparseFolderThatIsNoLinkIsCopiedAsAFolder) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\doc.txt", "doc"));
    ASSERT_TRUE(MakeFolder(user + L"\\cloud"));
    ASSERT_TRUE(MakeFolder(user + L"\\cloud\\inner"));
    ASSERT_TRUE(MakeFile(user + L"\\cloud\\c.txt", "in the cloud"));
    ASSERT_TRUE(MakeFile(user + L"\\cloud\\inner\\d.txt", "deeper in the cloud"));
    ASSERT_TRUE(MakeFolder(user + L"\\dedup"));
    ASSERT_TRUE(MakeFile(user + L"\\dedup\\e.txt", "deduplicated"));
    for (const wchar_t* link : {L"symlink", L"junction"}) {
        ASSERT_TRUE(MakeFolder(user + L"\\" + link));
        ASSERT_TRUE(MakeFile(user + L"\\" + link + L"\\behind.txt", "behind a link"));
    }
    PointKindAt(CSIDL_DESKTOP, user);
    m_backup.SetFolderListing(velmarch::VLBackup::FolderListing{&TaggingFindFirst, &TaggingFindNext});

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(0, Unfinished());
    const CStringW copy = backup + L"\\velmarch_backup_desktop";
    std::set<std::wstring> copied;
    for (const auto& entry : TakeManifest(copy)) copied.insert(entry.first);
    EXPECT_EQ((std::set<std::wstring>{L"doc.txt", L"cloud", L"cloud\\c.txt", L"cloud\\inner", L"cloud\\inner\\d.txt",
                                      L"dedup", L"dedup\\e.txt"}),
              copied);
    EXPECT_EQ("deeper in the cloud", ReadWholeFile(copy + L"\\cloud\\inner\\d.txt"));
    const std::vector<std::wstring> announced = m_events.FileNames();
    const std::multiset<std::wstring> files(announced.begin(), announced.end());
    EXPECT_EQ((std::multiset<std::wstring>{L"doc.txt", L"c.txt", L"d.txt", L"e.txt"}), files);
}

// The fixture's linktree: a link into the copied folder and one that leads
// nowhere are skipped without a word; one that leads out of every copied
// folder holds content that the copy leaves behind, and says so.
TEST_F(Faults, LinkOutOfTheCopiedFoldersIsCountedAsLeftBehind) {
    const CStringW user = testbed::FixturesFolder(L"backup") + L"\\linktree\\user";
    const CStringW backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(user + L"\\away")) << "fixtures.sh did not run";
    for (const wchar_t* link : {L"\\away", L"\\inner"})
        ASSERT_TRUE(GetFileAttributesW(user + link) & FILE_ATTRIBUTE_REPARSE_POINT);
    PointKindAt(CSIDL_DESKTOP, user);
    PointKindAt(CSIDL_PERSONAL, Scratch(L"documents"));

    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, backup, {CSIDL_DESKTOP, CSIDL_PERSONAL}));
    EXPECT_EQ(1, Unfinished()) << "the content behind away is not in the backup";
    std::set<std::wstring> copied;
    for (const auto& entry : TakeManifest(backup + L"\\velmarch_backup_desktop")) copied.insert(entry.first);
    EXPECT_EQ((std::set<std::wstring>{L"doc.txt", L"sub", L"sub\\s.txt"}), copied);

    // Backed up as a kind of its own, the folder behind the link is copied:
    // nothing is left behind.
    PointKindAt(CSIDL_PERSONAL, testbed::FixturesFolder(L"backup") + L"\\linktree\\elsewhere");
    ASSERT_TRUE(Run(BACKUP_MODE_BACKUP, Scratch(L"backup2"), {CSIDL_DESKTOP, CSIDL_PERSONAL}));
    EXPECT_EQ(0, Unfinished());
}

// Where the restore needs a folder, the user has a file: the file stays,
// the folder's contents are counted, everything else is restored.
TEST_F(Faults, FileInThePlaceOfAFolderIsKeptAndCounted) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    const CStringW kindFolder = backup + L"\\velmarch_backup_desktop";
    ASSERT_TRUE(MakeFolder(kindFolder));
    ASSERT_TRUE(MakeFolder(kindFolder + L"\\照片"));
    ASSERT_TRUE(MakeFile(kindFolder + L"\\照片\\1.jpg", "jpg"));
    ASSERT_TRUE(MakeFile(kindFolder + L"\\top.txt", "top"));
    ASSERT_TRUE(MakeFile(user + L"\\照片", "a file named like the folder"));
    PointKindAt(CSIDL_DESKTOP, user);

    ASSERT_TRUE(Run(BACKUP_MODE_RECOVER, backup, {CSIDL_DESKTOP}));
    EXPECT_EQ(1, Unfinished());
    EXPECT_EQ("a file named like the folder", ReadWholeFile(user + L"\\照片"));
    EXPECT_EQ("top", ReadWholeFile(user + L"\\top.txt"));
}
