/*
 * Checks which drive VLPathProvider chooses for its data and which folders it then registers and
 * creates. The table tests install described drives, and in some cases described volumes, and ask
 * the static choosing functions directly. The others go through the single instance and look at
 * its paths and at the disk. The installed facts are shared by the whole process and the instance
 * outlives a test body, so the fixture drops both between tests. Facts must be installed before
 * GetInstance is called, or the instance would be built from the real drives.
 */
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "fake_drive_facts.h"
#include "inspect/machine_description_file.h"
#include "inspect/table_machine_facts.h"
#include "path_provider.h"
#include "seams/drive_facts.h"
#include "seams/machine_facts.h"
#include "testbed.h"

namespace {

const ULONGLONG GiB = 1024ull * 1024 * 1024;
// 6 * 1024 * 1024 * 1024 bytes, written out so that the boundary rows can test this exact value
// and one byte less.
const ULONGLONG kHolderMinimum = 6442450944ull;
const wchar_t kWorkFolder[] = L"7C1E93A0-D452-4F8B-9E27-B03A61C5D84F";

bool IsFolder(const CString& path) {
    DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would take a missing
    // path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderIsEmpty(const CString& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"\\*", &found);
    // A folder that cannot be searched, a missing one included, counts as empty.
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        // A search with \* also returns the . and .. entries, which say nothing about content.
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L"..")) empty = false;
    } while (empty && FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

// GetTempPathW ends its result with a backslash, so callers append a folder name directly.
CString TempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {0};
    GetTempPathW(MAX_PATH, buffer);
    return buffer;
}

// Runs the test from an empty scratch folder of its own, so that anything
// written relative to the current directory shows.
class EmptyCurrentDirectory {
public:
    explicit EmptyCurrentDirectory(const wchar_t* name) : m_folder(testbed::FreshFolder(name)) {
        GetCurrentDirectoryW(MAX_PATH, m_previous);
        SetCurrentDirectoryW(m_folder);
    }
    ~EmptyCurrentDirectory() {
        // The previous directory is restored first, because Windows does not remove a folder that
        // is a process's current directory.
        SetCurrentDirectoryW(m_previous);
        testbed::RemoveTree(m_folder);
    }
    const CString& Folder() const { return m_folder; }

private:
    wchar_t m_previous[MAX_PATH + 1];
    CString m_folder;
};

class PathProviderTest : public ::testing::Test {
protected:
    // An instance left by earlier code would keep the paths it already found and ignore the facts
    // this test installs.
    void SetUp() override { VLPathProvider::ReleaseInstance(); }
    void TearDown() override {
        VLPathProvider::ReleaseInstance();
        // A failed ASSERT leaves the test body early, past the lines that uninstall its facts.
        // Clearing them here keeps the next test from reaching a local object that is gone.
        SetDriveFacts(nullptr);
        SetMachineFacts(nullptr);
    }
};

struct DriveEntry {
    wchar_t letter;
    FakeDrive drive;
};

// The drive with one of its facts changed.
template <typename Field, typename Value>
FakeDrive Changed(FakeDrive drive, Field FakeDrive::*field, Value value) {
    // The drive came in by value, so only this copy changes. The value has a template type of its
    // own, which lets an int such as 7 go into a DWORD field.
    drive.*field = value;
    return drive;
}

}  // namespace

TEST_F(PathProviderTest, DriveFactsDecideTheDataDrive) {
    // Only D: (the scratch drive) can hold the product folder here; the
    // folder is made once and left for the others who use that drive.
    ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
    // The fake drives describe no folders, so the rows where D: is a holder need this one on disk.
    // The result is ignored because the call also fails when the folder exists already; the next
    // line checks what matters.
    CreateDirectoryW(L"D:\\Brenvox", nullptr);
    ASSERT_TRUE(IsFolder(L"D:\\Brenvox"));

    // An empty expected string means that no drive qualifies. In the holder rows D: already has
    // the product folder and wins over roomier drives only from 6 GiB up: with 10 GiB it beats E:
    // with 100, with 5 GiB it loses even to E: with 2, and alone it is still taken.
    struct Case {
        const char* name;
        const wchar_t* systemDirectory;
        // The order of the entries has no effect, since the fake keeps its drives sorted by
        // letter.
        std::vector<DriveEntry> drives;
        const wchar_t* expected;
    } cases[] = {
        {"another fixed NTFS drive",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(50 * GiB)}, {L'E', FixedDrive(100 * GiB)}},
         L"E:\\"},
        {"only the system drive", L"C:\\windows\\system32", {{L'C', FixedDrive(500 * GiB)}}, L""},
        // The imaging overwrites C: wherever Windows runs from: the drive
        // of the system folder is no reason to leave a drive out.
        {"Windows on another drive than C:",
         L"F:\\Windows\\system32",
         {{L'C', FixedDrive(250 * GiB)}, {L'F', FixedDrive(200 * GiB)}},
         L"F:\\"},
        {"Windows on another drive, no C:",
         L"e:\\windows\\system32",
         {{L'E', FixedDrive(100 * GiB)}, {L'F', FixedDrive(10 * GiB)}},
         L"E:\\"},
        {"system folder unknown", L"", {{L'C', FixedDrive(500 * GiB)}, {L'E', FixedDrive(100 * GiB)}}, L"E:\\"},
        {"removable drive",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::type, DRIVE_REMOVABLE)}},
         L""},
        {"fixed drive with removable media",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::removableMedia, TRUE)}},
         L""},
        {"USB disk",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::busType, 7)}},
         L""},
        {"exFAT volume",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', FixedDrive(100 * GiB, L"exFAT")}},
         L""},
        {"FAT32 volume",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', FixedDrive(100 * GiB, L"FAT32")}},
         L"E:\\"},
        {"unreadable volume",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', FixedDrive(100 * GiB, nullptr)}},
         L""},
        {"network and optical drives",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)},
          {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::type, DRIVE_REMOTE)},
          {L'F', Changed(FixedDrive(100 * GiB), &FakeDrive::type, DRIVE_CDROM)}},
         L""},
        {"free space unknown",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::freeSpaceKnown, FALSE)}},
         L""},
        {"not among the logical drives",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::present, FALSE)}},
         L""},
        {"roomiest other drive",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)},
          {L'E', FixedDrive(50 * GiB)},
          {L'F', FixedDrive(80 * GiB)},
          {L'G', FixedDrive(20 * GiB)}},
         L"F:\\"},
        {"equal free space, lower letter",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'E', FixedDrive(50 * GiB)}, {L'F', FixedDrive(50 * GiB)}},
         L"E:\\"},
        {"holder with 10 GiB beats a roomier drive",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'D', FixedDrive(10 * GiB)}, {L'E', FixedDrive(100 * GiB)}},
         L"D:\\"},
        {"holder with 5 GiB loses to any other",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'D', FixedDrive(5 * GiB)}, {L'E', FixedDrive(2 * GiB)}},
         L"E:\\"},
        {"only a small holder",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'D', FixedDrive(5 * GiB)}},
         L"D:\\"},
        {"holder with exactly 6 GiB",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'D', FixedDrive(kHolderMinimum)}, {L'E', FixedDrive(100 * GiB)}},
         L"D:\\"},
        {"holder one byte short of 6 GiB",
         L"C:\\windows\\system32",
         {{L'C', FixedDrive(GiB)}, {L'D', FixedDrive(kHolderMinimum - 1)}, {L'E', FixedDrive(100 * GiB)}},
         L"E:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that no drive carries over from the row before.
        FakeDriveFacts facts;
        facts.SetSystemDirectory(c.systemDirectory);
        for (const DriveEntry& entry : c.drives) facts.Add(entry.letter, entry.drive);
        SetDriveFacts(&facts);
        EXPECT_EQ(VLPathProvider::_ChooseDataDrive(), CString(c.expected));
        // Uninstalled before the local facts go out of scope at the end of the pass.
        SetDriveFacts(nullptr);
    }
}

// D: has 100 GiB against 20 on E:, so an answer of E: means that D: was left out as part of C:'s
// volume. Either match is enough: the same volume name, whatever its letter case, or the same
// device type, device number and partition number. With type 2 against C:'s 7, equal numbers are
// no match and D: stays in.
TEST_F(PathProviderTest, DriveOnTheSystemsVolumeIsNoDataDrive) {
    // C:, then D: (the roomiest) and E: as the machine description tells
    // where their volumes lie.
    const char* const kVolumeC = "[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
                                 "volume_name=\\\\?\\Volume{c0000000-0000-0000-0000-000000000001}\\\n";
    const char* const kVolumeE = "[volume E:]\ndevice_type=7\ndevice_number=1\npartition_number=1\n";
    struct Case {
        const char* name;
        const char* volumeD;  // the [volume D:] section, or nothing
        const wchar_t* expected;
    } cases[] = {
        {"a partition of its own", "[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=3\n", L"D:\\"},
        {"C:'s disk and partition", "[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n", L"E:\\"},
        {"C:'s volume name, other numbers",
         "[volume D:]\ndevice_type=7\ndevice_number=3\npartition_number=1\n"
         "volume_name=\\\\?\\volume{C0000000-0000-0000-0000-000000000001}\\\n",
         L"E:\\"},
        {"C:'s numbers, another name",
         "[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
         "volume_name=\\\\?\\Volume{d0000000-0000-0000-0000-000000000001}\\\n",
         L"E:\\"},
        {"another disk type with C:'s numbers", "[volume D:]\ndevice_type=2\ndevice_number=0\npartition_number=2\n",
         L"D:\\"},
        // Nothing tells where it lies: not known to be the system's.
        {"nothing read", "", L"D:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDriveFacts drives;
        drives.Add(L'C', FixedDrive(GiB));
        drives.Add(L'D', FixedDrive(100 * GiB));
        drives.Add(L'E', FixedDrive(20 * GiB));
        SetDriveFacts(&drives);
        // The sections are joined into one description, so an empty volumeD leaves D: with no
        // section at all while the drive itself is still listed.
        const std::string text = std::string(kVolumeC) + kVolumeE + c.volumeD;
        velmarch::MachineDescription machine;
        CStringW error;
        // The parser takes wide text, so the UTF-8 sections are converted first. The conversion
        // operator is called by name in the message because a CW2A object does not convert by
        // itself when streamed.
        ASSERT_TRUE(velmarch::ParseMachineDescription(CStringW(CA2W(text.c_str(), CP_UTF8)), machine, error))
            << CW2A(error).operator const char*();
        velmarch::CTableMachineFacts facts(machine);
        SetMachineFacts(&facts);
        // Both sides become std::string so that they are compared by content and a failure prints
        // readable text.
        EXPECT_EQ(std::string(CW2A(c.expected)), std::string(CW2A(VLPathProvider::_ChooseDataDrive())));
        SetMachineFacts(nullptr);
        SetDriveFacts(nullptr);
    }
}

// With Windows on D: the imaging still lays the image over C:'s partition:
// neither C: nor another letter of its partition may hold the image, while
// the drive Windows runs from may.
TEST_F(PathProviderTest, TheImagingTargetIsNoDataDriveWhereverWindowsRuns) {
    // In the first row C: and E: drop out as the target partition, and F: with 20 GiB beats D:
    // with 5. In the second only D: is left and is taken despite its little room. Had the choice
    // gone by Windows' own drive, E: with 300 GiB would have won.
    struct Case {
        const char* name;
        ULONGLONG freeOnF;  // 0: no F:
        const wchar_t* expected;
    } cases[] = {
        {"a roomier drive on another disk", 20 * GiB, L"F:\\"},
        {"the drive Windows runs from alone", 0, L"D:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // C: and E: are one partition, the roomiest; Windows is on D:
        // (which may hold the product folder: with less than 6 GiB any
        // other drive goes first).
        FakeDriveFacts drives;
        drives.SetSystemDirectory(L"D:\\WINDOWS\\system32");
        drives.Add(L'C', FixedDrive(200 * GiB));
        drives.Add(L'D', FixedDrive(5 * GiB));
        drives.Add(L'E', FixedDrive(300 * GiB));
        // The description below keeps its F: section in both rows; F: is absent in the second only
        // because the fake does not list it.
        if (c.freeOnF) drives.Add(L'F', FixedDrive(c.freeOnF));
        SetDriveFacts(&drives);
        velmarch::MachineDescription machine;
        CStringW error;
        ASSERT_TRUE(velmarch::ParseMachineDescription(
            L"[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
            L"[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=2\n"
            L"[volume E:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
            L"[volume F:]\ndevice_type=7\ndevice_number=1\npartition_number=1\n",
            machine, error))
            << CW2A(error).operator const char*();
        velmarch::CTableMachineFacts facts(machine);
        SetMachineFacts(&facts);
        EXPECT_EQ(std::string(CW2A(c.expected)), std::string(CW2A(VLPathProvider::_ChooseDataDrive())));
        SetMachineFacts(nullptr);
        SetDriveFacts(nullptr);
    }
}

TEST_F(PathProviderTest, SecondLetterOfTheSystemsPartitionAloneLeavesNoDataDrive) {
    // As on a machine whose only fixed drive is the system's: nothing is
    // registered or made.
    EmptyCurrentDirectory current(L"engine_spine_cwd_system_partition");
    FakeDriveFacts drives;
    drives.Add(L'C', FixedDrive(GiB));
    // Room enough to be chosen, so only the shared partition 1 on device 0 can rule D: out.
    drives.Add(L'D', FixedDrive(100 * GiB));
    SetDriveFacts(&drives);
    velmarch::MachineDescription machine;
    CStringW error;
    ASSERT_TRUE(velmarch::ParseMachineDescription(
        L"[volume C:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n"
        L"[volume D:]\ndevice_type=7\ndevice_number=0\npartition_number=1\n",
        machine, error));
    velmarch::CTableMachineFacts facts(machine);
    SetMachineFacts(&facts);

    // The instance is first built here, after both facts are in place. A failed choice still gives
    // a usable object, which answers each folder id with an empty path.
    VLPathProvider* paths = VLPathProvider::GetInstance();
    EXPECT_FALSE(paths->HasDataDrive());
    // The loop relies on the path ids being consecutive, with PATH_DOC_BACKUP the lowest and
    // PATH_ROOT the highest.
    for (int id = PATH_DOC_BACKUP; id <= PATH_ROOT; ++id) EXPECT_EQ(paths->GetPath(id), CString()) << id;
    EXPECT_TRUE(FolderIsEmpty(current.Folder()));
}

TEST_F(PathProviderTest, OneScanAsksForTheLogicalDrivesOnce) {
    // Asked per letter, the mask costs the start a trip to Wine's mount
    // manager for each of the 24 letters.
    FakeDriveFacts facts;
    facts.Add(L'C', FixedDrive(GiB));
    facts.Add(L'E', FixedDrive(100 * GiB));
    // F: has twice the room of E: and would win if its missing bit in the mask were overlooked.
    facts.Add(L'F', Changed(FixedDrive(200 * GiB), &FakeDrive::present, FALSE));
    SetDriveFacts(&facts);
    EXPECT_EQ(VLPathProvider::_ChooseDataDrive(), CString(L"E:\\")) << "F: is not mounted";
    EXPECT_EQ(facts.LogicalDrivesAsked(), 1);
}

// These candidates have already qualified, so no facts are installed and only the ranking is
// tested. Each gives the root, the free bytes and whether the drive holds the product folder.
// Holders with 6 GiB or more go first, then drives without the folder, then small holders; within
// a group the most free space wins.
TEST_F(PathProviderTest, ChoiceAmongQualifyingDrives) {
    struct Case {
        const char* name;
        // Order matters here, unlike in the fake: with 20 GiB on both D: and E:, the earlier entry
        // is kept. In the row past 32 bits, 0x100000001 cut to 32 bits would be 1 and lose to
        // 0xFFFFFFFF, so E: wins only if the full width is compared.
        std::vector<VLDataDriveCandidate> drives;  // in scan order
        const wchar_t* expected;
    } cases[] = {
        {"roomiest holder with room",
         {{L"D:\\", 7 * GiB, TRUE}, {L"E:\\", 20 * GiB, TRUE}, {L"F:\\", 100 * GiB, FALSE}},
         L"E:\\"},
        {"holders with equal room, lower letter", {{L"D:\\", 20 * GiB, TRUE}, {L"E:\\", 20 * GiB, TRUE}}, L"D:\\"},
        {"only small holders: the roomiest", {{L"D:\\", 3 * GiB, TRUE}, {L"E:\\", 4 * GiB, TRUE}}, L"E:\\"},
        {"small holder, other drives",
         {{L"D:\\", 3 * GiB, TRUE}, {L"E:\\", GiB, FALSE}, {L"F:\\", 2 * GiB, FALSE}},
         L"F:\\"},
        {"free space past 32 bits", {{L"E:\\", 0x100000001ull, FALSE}, {L"F:\\", 0xFFFFFFFFull, FALSE}}, L"E:\\"},
        {"no drive", {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLPathProvider::_PickDataDrive(c.drives), CString(c.expected));
    }
}

TEST_F(PathProviderTest, FoldersAreCreatedOnTheScratchDataDriveAndTheWorkingFolder) {
    // The real drives decide: the folders may only land in the test bed.
    ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
    // Both checks come before GetInstance, which creates folders: a failed ASSERT ends the test
    // before anything is written outside the scratch area.
    ASSERT_TRUE(testbed::IsInsideScratch(TempFolder() + kWorkFolder));
    EmptyCurrentDirectory current(L"engine_spine_cwd_real_drives");
    const CString work = TempFolder() + kWorkFolder;
    struct Expected {
        int id;
        CString path;
    } expected[] = {
        {PATH_ROOT, L"D:\\Brenvox"},
        {PATH_DOC_BACKUP, L"D:\\Brenvox\\DocBackup"},
        {PATH_GHOST, L"D:\\Brenvox\\Ghost"},
        {PATH_WORK, work},
        {PATH_ICON, work + L"\\icon"},
        {PATH_XL_DOWNLOAD, work + L"\\xlmodule\\download"},
        {PATH_XL_MODULE, work + L"\\xlmodule"},
    };

    // No fake is installed, so the choice falls on the real D:. Getting the instance is enough to
    // register the paths and create the folders.
    VLPathProvider* paths = VLPathProvider::GetInstance();
    EXPECT_TRUE(paths->HasDataDrive());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(paths->GetPath(e.id), e.path);
        EXPECT_TRUE(IsFolder(e.path));
    }
    // An id with no registered folder gives an empty path.
    EXPECT_EQ(paths->GetPath(7), CString());

    CString file;
    // The folder and the name are joined with one backslash. The test creates no such file, so
    // success does not depend on its existence.
    EXPECT_TRUE(paths->GetFilePath(PATH_GHOST, L"win7.GHO", file));
    EXPECT_EQ(file, CString(L"D:\\Brenvox\\Ghost\\win7.GHO"));

    // The product folder must not turn up on the other drives, nor anything in the current
    // directory, where a path built from an empty root would land.
    EXPECT_FALSE(IsFolder(L"C:\\Brenvox"));
    EXPECT_FALSE(PathFileExistsW(L"T:\\Brenvox"));
    EXPECT_TRUE(FolderIsEmpty(current.Folder()));
}

TEST_F(PathProviderTest, WithoutDataDriveNothingIsRegisteredOrWritten) {
    EmptyCurrentDirectory current(L"engine_spine_cwd_no_drive");
    FakeDriveFacts facts;
    facts.Add(L'C', FixedDrive(500 * GiB));
    // Fixed and roomy, but bus type 7 rules it out as in the USB disk row, and C: is no candidate,
    // so nothing is left.
    facts.Add(L'E', Changed(FixedDrive(100 * GiB), &FakeDrive::busType, 7));
    SetDriveFacts(&facts);

    VLPathProvider* paths = VLPathProvider::GetInstance();
    EXPECT_FALSE(paths->HasDataDrive());
    for (int id = PATH_DOC_BACKUP; id <= PATH_ROOT; ++id) EXPECT_EQ(paths->GetPath(id), CString()) << id;

    // A recognisable value, to show that a failed call leaves the output alone instead of clearing
    // it.
    CString file = L"unchanged";
    // Cleared first, so that an error left by an earlier call cannot pass for the one expected.
    SetLastError(0);
    const BOOL built = paths->GetFilePath(PATH_WORK, L"localConfig.dat", file);
    // Read straight after the call, before the EXPECT macros run code that could change the
    // thread's last error.
    const DWORD error = GetLastError();
    EXPECT_FALSE(built);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(file, CString(L"unchanged"));
    EXPECT_TRUE(FolderIsEmpty(current.Folder()));
}

// Follows one instance through three states: no drive, a drive found on a later try, and that
// drive kept when a new scan would find none. EnsureDataDrive does the retry, so callers need not
// release the instance and build it again.
TEST_F(PathProviderTest, ARegistryWithoutADataDriveTakesOneThatComesAndKeepsIt) {
    ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
    EmptyCurrentDirectory current(L"engine_spine_cwd_drive_comes");
    FakeDriveFacts onlyC;
    onlyC.Add(L'C', FixedDrive(500 * GiB));
    SetDriveFacts(&onlyC);
    VLPathProvider* paths = VLPathProvider::GetInstance();
    EXPECT_FALSE(paths->EnsureDataDrive()) << "C: alone";
    for (int id = PATH_DOC_BACKUP; id <= PATH_ROOT; ++id) EXPECT_EQ(paths->GetPath(id), CString()) << id;

    // The test bed's own drives: D: has come.
    SetDriveFacts(nullptr);
    // With the fake gone the real drives answer. The same object now registers the paths and
    // creates the folders that it could not before.
    EXPECT_TRUE(paths->EnsureDataDrive());
    const CString work = TempFolder() + kWorkFolder;
    struct Expected {
        int id;
        CString path;
    } expected[] = {
        {PATH_ROOT, L"D:\\Brenvox"},
        {PATH_DOC_BACKUP, L"D:\\Brenvox\\DocBackup"},
        {PATH_GHOST, L"D:\\Brenvox\\Ghost"},
        {PATH_WORK, work},
        {PATH_ICON, work + L"\\icon"},
        {PATH_XL_DOWNLOAD, work + L"\\xlmodule\\download"},
        {PATH_XL_MODULE, work + L"\\xlmodule"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(paths->GetPath(e.id), e.path);
        EXPECT_TRUE(IsFolder(e.path));
    }

    // Found once, kept: the folders' users hold their paths from now on.
    SetDriveFacts(&onlyC);
    // C: alone would give no drive if the choice were made again, so TRUE and unchanged paths show
    // that the earlier result is kept.
    EXPECT_TRUE(paths->EnsureDataDrive());
    for (const Expected& e : expected) EXPECT_EQ(paths->GetPath(e.id), e.path) << e.id;
    // The pointer is the same throughout, so code that stored it earlier sees the new paths too.
    EXPECT_EQ(VLPathProvider::GetInstance(), paths);
    SetDriveFacts(nullptr);
    EXPECT_TRUE(FolderIsEmpty(current.Folder()));
}
