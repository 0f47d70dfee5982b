// The in-memory 7z extractor against archives made by Debian's 7-Zip.
#include <gtest/gtest.h>

#include <memory>

#include "config/sevenzip_extract_impl.h"
#include "config_test_support.h"

using namespace config_test;

namespace {

// The extractor is given back through Release and not deleted directly, so the object itself
// decides when its memory goes.
struct ExtractorDeleter {
    void operator()(C7zExtractImpl* extractor) const { extractor->Release(); }
};
typedef std::unique_ptr<C7zExtractImpl, ExtractorDeleter> Extractor;

// The pointer calls Release when the test ends, also when an ASSERT leaves the test early.
Extractor NewExtractor() { return Extractor(new C7zExtractImpl()); }

// Returns the extractor's own result, so a test can tell a refused path from a damaged item.
HRESULT ExtractFixture(C7zExtractImpl& extractor, const wchar_t* archive, const wchar_t* folder) {
    const std::vector<BYTE> bytes = FixtureBytes(archive);
    return extractor.ExtractToFolder(bytes.data(), static_cast<DWORD>(bytes.size()), folder);
}

HRESULT ExtractFixtureToMemory(C7zExtractImpl& extractor, const wchar_t* archive) {
    // The archive's bytes are gone when this function returns, while tests read the memory files
    // afterwards. The extractor must therefore keep copies and not pointers into the archive.
    const std::vector<BYTE> bytes = FixtureBytes(archive);
    return extractor.ExtractToMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// A set, so a comparison with ListTree or KeptItems does not depend on the order in which items
// were unpacked.
std::set<CStringW> Names(std::initializer_list<const wchar_t*> names) {
    std::set<CStringW> result;
    for (const wchar_t* name : names) result.insert(name);
    return result;
}

// The item paths an extractor keeps as memory files.
std::set<CStringW> KeptItems(const C7zExtractImpl& extractor) {
    // ItemPath is the path inside the archive with its folders, such as "sub\\inner.txt", so equal
    // names in different groups stay apart.
    std::set<CStringW> kept;
    for (const auto& group : extractor.MemoryFiles())
        for (const auto& file : group.second) kept.insert(file->ItemPath());
    return kept;
}

// Ends in a backslash, so a file name can be appended directly.
CStringW SystemDriversFolder() {
    wchar_t system[MAX_PATH] = {0};
    GetSystemDirectoryW(system, MAX_PATH);
    return CStringW(system) + L"\\drivers\\";
}

}  // namespace

TEST(SevenZipExtract, SolidBcj2ArchiveLandsInAFolderThatDidNotExist) {
    // Three folder levels are missing below the scratch folder, so the extractor has to create all
    // of them.
    const CStringW target = Scratch(L"bcj2") + L"\\not\\there\\yet";
    Extractor extractor = NewExtractor();
    ASSERT_EQ(S_OK, ExtractFixture(*extractor, L"archives\\bcj2.7z", target));
    CStringA difference;
    EXPECT_TRUE(SameFiles(Fixture(L"expected\\bcj2"), target, difference)) << difference.GetString();
    // Nothing else is left behind, the working files of each item included.
    EXPECT_EQ(Names({L"xldl.dll", L"minithunderplatform.exe", L"notes.txt", L"empty.dat"}), ListTree(target));
}

TEST(SevenZipExtract, FoldersAndMethodsAreUnpackedAsStored) {
    const struct {
        const wchar_t* archive;
    } cases[] = {{L"archives\\tree_copy.7z"}, {L"archives\\tree_lzma.7z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.archive).operator const char*());
        // Both rounds use the same folder name. Scratch empties it each time, so files from the
        // first archive cannot make the second one pass.
        const CStringW target = Scratch(L"tree");
        Extractor extractor = NewExtractor();
        ASSERT_EQ(S_OK, ExtractFixture(*extractor, c.archive, target));
        CStringA difference;
        EXPECT_TRUE(SameFiles(Fixture(L"expected\\tree"), target, difference)) << difference.GetString();
        // SameFiles passes over folders, so an empty one needs this check and the comparison of
        // both listings below.
        EXPECT_TRUE(FolderExists(target + L"\\emptydir"));
        EXPECT_EQ(ListTree(Fixture(L"expected\\tree")), ListTree(target));
    }
}

TEST(SevenZipExtract, DriverNamedItemsStayInTheTargetFolder) {
    const CStringW target = Scratch(L"drivers");
    Extractor extractor = NewExtractor();
    // The archive holds an item named like a driver. The name must not change where it goes: it
    // lands in the target, and the system's drivers folder stays without it.
    ASSERT_EQ(S_OK, ExtractFixture(*extractor, L"archives\\tree_copy.7z", target));
    EXPECT_TRUE(FileExists(target + L"\\HELPER.SYS"));
    EXPECT_FALSE(FileExists(SystemDriversFolder() + L"HELPER.SYS"));
}

TEST(SevenZipExtract, ExtractingAgainReplacesEarlierFiles) {
    const CStringW target = Scratch(L"again");
    Extractor extractor = NewExtractor();
    ASSERT_EQ(S_OK, ExtractFixture(*extractor, L"archives\\bcj2.7z", target));
    // Changed between the two runs, so an extractor that skipped existing files would leave this
    // text and fail the comparison.
    ASSERT_TRUE(WriteText(target + L"\\notes.txt", "changed since"));
    ASSERT_EQ(S_OK, ExtractFixture(*extractor, L"archives\\bcj2.7z", target));
    EXPECT_EQ(FixtureBytes(L"expected\\bcj2\\notes.txt"), ReadBytes(target + L"\\notes.txt"));
}

TEST(SevenZipExtract, ItemsThatWouldLeaveTheFolderAreRefused) {
    const struct {
        const wchar_t* archive;
        const wchar_t* strayName;  // where a naive join would have written
    } cases[] = {
        {L"archives\\climb.7z", L"evil_climb.txt"},
        {L"archives\\inner_climb.7z", L"evil.txt"},
        {L"archives\\absolute.7z", L"evil_climb.txt"},
        {L"archives\\drive.7z", L"evil_drive.txt"},
        {L"archives\\drive_root.7z", L"evil_drive.txt"},
        {L"archives\\stream.7z", L"good.txt"},
        {L"archives\\unc.7z", L"x.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.archive).operator const char*());
        const CStringW scratch = Scratch(L"unsafe");
        // The target lies one level below the scratch folder, so an item that climbs out with
        // "..\\" lands where the listing of scratch shows it.
        const CStringW target = scratch + L"\\inside";
        Extractor extractor = NewExtractor();
        // The code for the refused item is returned although the other item was written. A result
        // other than S_OK therefore does not mean that the folder is empty.
        EXPECT_EQ(k7zUnsafeItemPath, ExtractFixture(*extractor, c.archive, target));
        // The good item beside the refused one still arrives, intact.
        EXPECT_EQ(Names({L"good.txt"}), ListTree(target));
        EXPECT_EQ(std::string("good\r\n"), AsText(ReadBytes(target + L"\\good.txt")));
        // Lists the parent folder too: nothing but the target and its one good file may be there.
        EXPECT_EQ(Names({L"inside\\", L"inside\\good.txt"}), ListTree(scratch));
        // Covers paths that name a drive or its root, which the listing of the scratch folder
        // cannot show.
        EXPECT_FALSE(FileExists(CStringW(L"C:\\") + c.strayName));
    }
}

TEST(SevenZipExtract, DamagedItemNeverReplacesTheFileUnderItsName) {
    const CStringW target = Scratch(L"damaged");
    // Stands under the name of the damaged item before the extraction starts. The extractor must
    // learn that the new content is bad before it touches this file.
    ASSERT_TRUE(WriteText(target + L"\\b.txt", "the earlier, good b.txt"));
    Extractor extractor = NewExtractor();
    EXPECT_EQ(k7zDamagedItem, ExtractFixture(*extractor, L"archives\\damaged_copy.7z", target));
    // The items on both sides of the damaged one arrive, so the extraction goes on after a bad
    // item and reports it at the end.
    EXPECT_EQ(FixtureBytes(L"expected\\damaged\\a.txt"), ReadBytes(target + L"\\a.txt"));
    EXPECT_EQ(FixtureBytes(L"expected\\damaged\\c.txt"), ReadBytes(target + L"\\c.txt"));
    EXPECT_EQ(std::string("the earlier, good b.txt"), AsText(ReadBytes(target + L"\\b.txt")));
    // The rejected content must not stay behind under a working name either.
    EXPECT_EQ(Names({L"a.txt", L"b.txt", L"c.txt"}), ListTree(target));
}

// Items of a solid block share one compressed stream, so damage at one place can spoil the items
// behind it as well. The test therefore names one file that must be missing and checks the others
// only if they arrived.
TEST(SevenZipExtract, DamagedSolidBlockFailsTheExtraction) {
    const CStringW target = Scratch(L"damaged_solid");
    Extractor extractor = NewExtractor();
    EXPECT_EQ(k7zDamagedItem, ExtractFixture(*extractor, L"archives\\damaged_solid.7z", target));
    EXPECT_FALSE(FileExists(target + L"\\xldl.dll"));
    // Whatever did arrive is exactly what was packed.
    for (const CStringW& name : ListTree(target))
        EXPECT_EQ(FixtureBytes(CStringW(L"expected\\bcj2\\") + name), ReadBytes(target + L"\\" + name))
            << CW2A(name).operator const char*();
}

TEST(SevenZipExtract, ItemWithoutAPathIsRefusedAndWritesNowhere) {
    const CStringW target = Scratch(L"empty_name");
    Extractor extractor = NewExtractor();
    EXPECT_EQ(k7zItemWithoutPath, ExtractFixture(*extractor, L"archives\\empty_name.7z", target));
    // The item before it keeps exactly its own bytes.
    EXPECT_EQ(Names({L"first.txt"}), ListTree(target));
    // Data of the nameless item must not end up in the file written just before it.
    EXPECT_EQ(std::string("first item\r\n"), AsText(ReadBytes(target + L"\\first.txt")));

    const CStringW unnamed = Scratch(L"no_names");
    // The same extractor is used again after a failure, this time with an archive that gives no
    // item a path, so nothing at all may be written.
    EXPECT_EQ(k7zItemWithoutPath, ExtractFixture(*extractor, L"archives\\no_names.7z", unnamed));
    EXPECT_TRUE(ListTree(unnamed).empty());
}

TEST(SevenZipExtract, SignatureIsSearchedForInTheFirstFourMebibytes) {
    const CStringW closeBy = Scratch(L"prefix_near");
    Extractor extractor = NewExtractor();
    // The archive starts behind other data but within the searched range, so it unpacks as if it
    // stood alone.
    ASSERT_EQ(S_OK, ExtractFixture(*extractor, L"archives\\prefixed_1m.bin", closeBy));
    CStringA difference;
    EXPECT_TRUE(SameFiles(Fixture(L"expected\\bcj2"), closeBy, difference)) << difference.GetString();

    const CStringW tooFar = Scratch(L"prefix_far");
    // Here the signature lies beyond the searched range and the data counts as no archive. Only
    // failure is required, not a certain code.
    EXPECT_NE(S_OK, ExtractFixture(*extractor, L"archives\\prefixed_5m.bin", tooFar));
    EXPECT_TRUE(ListTree(tooFar).empty());
}

TEST(SevenZipExtract, DataThatIsNoArchiveFails) {
    const CStringW target = Scratch(L"not_archive");
    Extractor extractor = NewExtractor();
    EXPECT_NE(S_OK, ExtractFixture(*extractor, L"archives\\not_an_archive.bin", target));
    const BYTE nothing[1] = {0};
    // First a good pointer with length 0, then a null pointer with a length: each argument alone
    // must be enough to fail, and neither call may write.
    EXPECT_NE(S_OK, extractor->ExtractToFolder(nothing, 0, target));
    EXPECT_NE(S_OK, extractor->ExtractToFolder(nullptr, 100, target));
    EXPECT_TRUE(ListTree(target).empty());
}

TEST(SevenZipExtract, MemoryFilesAreGroupedByFolderAndWrittenInOnePass) {
    Extractor extractor = NewExtractor();
    ASSERT_EQ(S_OK, ExtractFixtureToMemory(*extractor, L"archives\\tree_copy.7z"));
    std::set<CStringW> groups;
    for (const auto& group : extractor->MemoryFiles()) groups.insert(group.first);
    // Items at the top of the archive are grouped under ".", the others under their folder's path.
    // The empty folder has no group, as it holds no file.
    EXPECT_EQ(Names({L".", L"sub", L"sub\\deeper"}), groups);
    EXPECT_EQ(Names({L"top.txt", L"zero.txt", L"HELPER.SYS", L"sub\\inner.txt", L"sub\\deeper\\leaf.bin"}),
              KeptItems(*extractor));

    // The memory files go to a folder that does not exist yet. SameFiles compares only files, so
    // this test does not say whether the empty folder is created.
    const CStringW target = Scratch(L"memory") + L"\\out";
    ASSERT_EQ(S_OK, extractor->ExtractMemoryFiles(target));
    CStringA difference;
    EXPECT_TRUE(SameFiles(Fixture(L"expected\\tree"), target, difference)) << difference.GetString();
    EXPECT_TRUE(FileExists(target + L"\\zero.txt"));
    EXPECT_FALSE(FileExists(SystemDriversFolder() + L"HELPER.SYS"));
}

// The same archives give the same codes as when they are unpacked to a folder. Here the good items
// are kept in memory, and the refused or damaged one must not show up among them.
TEST(SevenZipExtract, MemoryModeKeepsOnlyIntactItemsWithSafePaths) {
    const struct {
        const wchar_t* archive;
        HRESULT result;
        std::set<CStringW> kept;
    } cases[] = {
        {L"archives\\damaged_copy.7z", k7zDamagedItem, Names({L"a.txt", L"c.txt"})},
        {L"archives\\climb.7z", k7zUnsafeItemPath, Names({L"good.txt"})},
        {L"archives\\empty_name.7z", k7zItemWithoutPath, Names({L"first.txt"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CW2A(c.archive).operator const char*());
        Extractor extractor = NewExtractor();
        EXPECT_EQ(c.result, ExtractFixtureToMemory(*extractor, c.archive));
        // The item is left out of the list altogether, so writing the memory files later cannot
        // bring it back.
        EXPECT_EQ(c.kept, KeptItems(*extractor));
    }
}

TEST(SevenZipExtract, MemoryFileOverTheLimitIsRefused) {
    Extractor extractor = NewExtractor();
    // Unlike an unsafe path or a damaged item, this one has no code of its own and comes back as
    // the general E_FAIL.
    EXPECT_EQ(E_FAIL, ExtractFixtureToMemory(*extractor, L"archives\\over_memory_limit.7z"));
    EXPECT_TRUE(extractor->MemoryFiles().empty());
}

namespace {

// The delayed moves Windows will carry out at the next restart, as source
// and target pairs. The stored names start with "\\??\\", a target that
// may replace a file with "!\\??\\"; an empty target deletes the source.
std::vector<std::pair<CStringW, CStringW>> PendingMoves() {
    std::vector<std::pair<CStringW, CStringW>> moves;
    HKEY key = nullptr;
    // The registry functions return 0 on success, so any other value means that the key could not
    // be opened and no moves are reported.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &key))
        return moves;
    DWORD size = 0;
    // The first call passes no buffer and only asks for the size in bytes. A missing value means
    // that no moves are waiting.
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS &&
        size) {
        // Two zero characters more than the value needs, as the registry does not promise that
        // stored text is terminated and wcslen below must find an end.
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 2, 0);
        RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(text.data()), &size);
        std::vector<CStringW> parts;
        // Steps over each text and its NUL. Empty texts are kept and do not end the loop, because
        // an empty target is half of a pair and dropping it would shift all pairs after it.
        for (const wchar_t* p = text.data(); p < text.data() + size / sizeof(wchar_t); p += wcslen(p) + 1) {
            CStringW part(p);
            if (part.Left(1) == L"!") part = part.Mid(1);
            if (part.Left(4) == L"\\??\\") part = part.Mid(4);
            parts.push_back(part);
        }
        // The NUL that closes the whole list gives one more empty part. With one move there are
        // three parts, and the third, having no partner, is dropped by the i + 1 test.
        for (size_t i = 0; i + 1 < parts.size(); i += 2) moves.push_back(std::make_pair(parts[i], parts[i + 1]));
    }
    RegCloseKey(key);
    return moves;
}

bool HasPendingMove(const CStringW& source, const CStringW& target) {
    for (const auto& move : PendingMoves())
        if (move.first.CompareNoCase(source) == 0 && move.second.CompareNoCase(target) == 0) return true;
    return false;
}

}  // namespace

TEST(SevenZipExtract, TargetHeldWithoutDeleteSharingGetsItsContentAtTheNextRestart) {
    const CStringW target = Scratch(L"held");
    const CStringW held = target + L"\\notes.txt";
    ASSERT_TRUE(WriteText(held, "held by a running program"));
    // Shares reading only, so until this handle is closed the file can be neither overwritten,
    // deleted nor renamed.
    HANDLE holder = CreateFileW(held, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Extractor extractor = NewExtractor();
    const HRESULT result = ExtractFixture(*extractor, L"archives\\bcj2.7z", target);
    // Read while the holder is still open, to show what the running program would see. The results
    // are checked only after the handle is closed.
    const std::vector<BYTE> stillThere = ReadBytes(held);
    CloseHandle(holder);

    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(std::string("held by a running program"), AsText(stillThere));
    // The new content waits beside the held file under its name with "0" added, here "notes.txt0".
    EXPECT_EQ(FixtureBytes(L"expected\\bcj2\\notes.txt"), ReadBytes(held + L"0"));
    // At the next restart the waiting file takes the place of the old one. This is why the
    // extraction may report S_OK although notes.txt still has its old text.
    EXPECT_TRUE(HasPendingMove(held + L"0", held));
    // One held file does not stop the other items from being written at once.
    EXPECT_EQ(FixtureBytes(L"expected\\bcj2\\xldl.dll"), ReadBytes(target + L"\\xldl.dll"));
}

TEST(SevenZipExtract, TargetThatMayBeRenamedIsMovedAsideForTheNewContent) {
    const CStringW target = Scratch(L"renamable");
    const CStringW held = target + L"\\xldl.dll";
    ASSERT_TRUE(WriteText(held, "an engine library in use"));
    // A running program's image: it may be renamed, not replaced.
    HANDLE holder = CreateFileW(held, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Extractor extractor = NewExtractor();
    const HRESULT result = ExtractFixture(*extractor, L"archives\\bcj2.7z", target);
    CloseHandle(holder);

    EXPECT_EQ(S_OK, result);
    // The new content is in place under the real name right away, without a restart, unlike in the
    // test above.
    EXPECT_EQ(FixtureBytes(L"expected\\bcj2\\xldl.dll"), ReadBytes(held));
    CStringW aside;
    // Only the start of the new name is fixed, so the file is looked for in the listing, whose
    // names are relative to the target.
    for (const CStringW& name : ListTree(target))
        if (name.Find(L"xldl.dll_d_") == 0) aside = target + L"\\" + name;
    // Without a file found there is no path to read below, so the test stops here.
    ASSERT_FALSE(aside.IsEmpty());
    EXPECT_EQ(std::string("an engine library in use"), AsText(ReadBytes(aside)));
    // An empty target means deletion: the old file, which cannot go while it is in use, is removed
    // at the next restart.
    EXPECT_TRUE(HasPendingMove(aside, L""));
}
