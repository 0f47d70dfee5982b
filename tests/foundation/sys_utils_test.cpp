#include <gtest/gtest.h>

#include <map>

#include "seams/drive_facts.h"
#include "seams/restart.h"
#include "system/sys_utils.h"
#include "testbed.h"

namespace {

// Filled by position in the test table, so the field order matters. The removable flag and the bus
// count only while descriptor is true, because StorageDescriptor fails before copying them
// otherwise.
struct FakeDrive {
    UINT type;
    const wchar_t* fileSystem;  // null: the volume cannot be read
    BOOL removableMedia;
    DWORD bus;
    bool descriptor;
};

// Answers from a map keyed by drive letter. Keys must be upper case, since lookups raise the
// letter first. They use find rather than operator[], so asking about an unknown letter does not
// create a drive.
class FakeDriveFacts : public IDriveFacts {
public:
    std::map<wchar_t, FakeDrive> drives;
    DWORD LogicalDrives() override {
        DWORD mask = 0;
        // Bit 0 is drive A, so C sets bit 2 and adds 4 to the mask. A lower-case key would shift
        // by 32 or more, past the width of the mask.
        for (auto& d : drives) mask |= 1u << (d.first - L'A');
        return mask;
    }
    UINT DriveType(const wchar_t* root) override {
        // Only the first character is read, so "d:\" finds D. A null root has to be turned away
        // before it gets here.
        auto it = drives.find(towupper(root[0]));
        return it == drives.end() ? DRIVE_NO_ROOT_DIR : it->second.type;
    }
    BOOL FileSystemName(const wchar_t* root, CStringW& name) override {
        auto it = drives.find(towupper(root[0]));
        // An absent letter and a null file system fail alike, and name keeps its earlier content.
        if (it == drives.end() || !it->second.fileSystem) return FALSE;
        name = it->second.fileSystem;
        return TRUE;
    }
    BOOL StorageDescriptor(const wchar_t* volume, BOOL& removable, DWORD& bus) override {
        auto it = drives.find(towupper(volume[0]));
        if (it == drives.end() || !it->second.descriptor) return FALSE;
        removable = it->second.removableMedia;
        bus = it->second.bus;
        return TRUE;
    }
    BOOL FreeSpace(const wchar_t*, ULONGLONG& freeBytes, ULONGLONG& total) override {
        freeBytes = total = 1ull << 34;
        return TRUE;
    }
    CStringW SystemDirectory() override { return L"C:\\windows\\system32"; }
};

// Does not own the facts. Declare it after the facts object: locals are destroyed in reverse
// order, so the pointer is withdrawn while the object still exists, even when an ASSERT leaves the
// test early.
struct ScopedDriveFacts {
    explicit ScopedDriveFacts(IDriveFacts* facts) { SetDriveFacts(facts); }
    ~ScopedDriveFacts() { SetDriveFacts(nullptr); }
};

}  // namespace

// C is the accepted pattern, and E, F, H and K each depart from it in one property: file system,
// bus, media flag, unreadable volume. D shows that FAT32 on bus 11 still qualifies, and J that a
// failed descriptor query does not rule a drive out.
TEST(SysUtils, FixedDriveQualification) {
    FakeDriveFacts facts;
    facts.drives[L'C'] = {DRIVE_FIXED, L"NTFS", FALSE, 3, true};
    facts.drives[L'D'] = {DRIVE_FIXED, L"FAT32", FALSE, 11, true};
    facts.drives[L'E'] = {DRIVE_FIXED, L"exFAT", FALSE, 3, true};
    facts.drives[L'F'] = {DRIVE_FIXED, L"NTFS", FALSE, 7, true};     // USB hard disk shown as fixed
    facts.drives[L'G'] = {DRIVE_REMOVABLE, L"FAT", TRUE, 7, true};
    facts.drives[L'H'] = {DRIVE_FIXED, L"NTFS", TRUE, 3, true};      // removable media flag
    facts.drives[L'I'] = {DRIVE_CDROM, L"CDFS", TRUE, 4, true};
    facts.drives[L'J'] = {DRIVE_FIXED, L"NTFS", FALSE, 3, false};    // descriptor query fails
    facts.drives[L'K'] = {DRIVE_FIXED, nullptr, FALSE, 3, true};     // unreadable volume
    facts.drives[L'L'] = {DRIVE_REMOTE, L"NTFS", FALSE, 0, false};
    ScopedDriveFacts scoped(&facts);
    // The last rows probe the root text itself: a letter with no drive, a missing backslash, null,
    // and a character that is no letter.
    struct Case { const wchar_t* root; BOOL usable; } cases[] = {
        {L"C:\\", TRUE}, {L"d:\\", TRUE}, {L"E:\\", FALSE}, {L"F:\\", FALSE}, {L"G:\\", FALSE},
        {L"H:\\", FALSE}, {L"I:\\", FALSE}, {L"J:\\", TRUE}, {L"K:\\", FALSE}, {L"L:\\", FALSE},
        {L"M:\\", FALSE}, {L"C:", FALSE}, {nullptr, FALSE}, {L"1:\\", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.usable, IsUsableFixedDrive(c.root)) << (c.root ? c.root : L"(null)");
}

TEST(SysUtils, RealDrivesOfThePrefix) {
    EXPECT_TRUE(IsUsableFixedDrive(L"C:\\"));
    EXPECT_TRUE(IsUsableFixedDrive(L"D:\\"));
    EXPECT_FALSE(IsUsableFixedDrive(L"T:\\")) << "the fixtures drive is typed as a CD-ROM";
    EXPECT_FALSE(IsUsableFixedDrive(L"Z:\\"));
    CStringW letter;
    GetSystemDriveLetter(letter);
    EXPECT_EQ(L"C", letter);
}

TEST(SysUtils, FormatByteSize) {
    // Units step by 1024 and the number carries two decimals, even for plain bytes: 1536 / 1024
    // gives 1.50 KB. GB is the top unit, so 2^50 bytes come out as 2^20 = 1048576.00 GB.
    struct Case { ULONGLONG bytes; const wchar_t* unit; const wchar_t* number; } cases[] = {
        {0, L"B", L"0.00"},          {1023, L"B", L"1023.00"},        {1024, L"KB", L"1.00"},
        {1536, L"KB", L"1.50"},      {1048576, L"MB", L"1.00"},       {5368709120ull, L"GB", L"5.00"},
        {1ull << 50, L"GB", L"1048576.00"},
    };
    for (const Case& c : cases) {
        CStringW unit, number;
        FormatByteSize(c.bytes, unit, number);
        EXPECT_EQ(CStringW(c.unit), unit) << c.bytes;
        EXPECT_EQ(CStringW(c.number), number) << c.bytes;
    }
}

TEST(SysUtils, ParseDecimalInt64AcceptsOnlyDigits) {
    // 0 is both a value and the answer for refused text, so a caller cannot tell "0" from "12a".
    // White space is dropped at the ends but refused inside. One past the largest signed 64-bit
    // value gives 0 instead of wrapping.
    struct Case { const wchar_t* text; LONGLONG value; } cases[] = {
        {L" 4294967296 ", 4294967296LL}, {L"0", 0}, {L"", 0}, {L"   ", 0}, {L"12a", 0}, {L"-5", 0},
        {L"+5", 0}, {L"1 2", 0}, {L"9223372036854775807", 9223372036854775807LL},
        {L"9223372036854775808", 0}, {L"99999999999999999999999", 0}, {L"\t7\r\n", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, ParseDecimalInt64(c.text)) << c.text;
    EXPECT_EQ(0, ParseDecimalInt64(nullptr));
}

TEST(SysUtils, IsPathUnderFolder) {
    // Whole path components are compared without regard to case, so C:\ab\c is not under C:\a,
    // while a path counts as under itself. Either slash works as separator, but a folder ending in
    // a backslash does not match.
    struct Case { const wchar_t* path; const wchar_t* folder; BOOL under; } cases[] = {
        {L"C:\\a\\b\\c.txt", L"C:\\a", TRUE},      {L"C:\\a\\b\\c.txt", L"c:\\A\\B", TRUE},
        {L"C:\\a\\b\\c.txt", L"C:\\a\\b\\c.txt", TRUE},
        {L"C:\\a\\b\\c.txt", L"C:\\a\\b\\c.txt\\x", FALSE}, {L"C:\\a\\b\\c.txt", L"C:\\a\\", FALSE},
        {L"C:\\ab\\c", L"C:\\a", FALSE},             {L"C:/a/b", L"C:/a", TRUE},
        {L"", L"C:\\a", FALSE},                     {L"C:\\a", L"", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.under, IsPathUnderFolder(c.path, c.folder)) << c.path << " in " << c.folder;
}

TEST(SysUtils, CreateFolderTree) {
    CStringW base = testbed::FreshFolder(L"folder_tree");
    CStringW deep = base + L"\\one\\two\\three";
    EXPECT_TRUE(CreateFolderTree(deep));
    EXPECT_TRUE(GetFileAttributesW(deep) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(CreateFolderTree(deep)) << "an existing folder is fine";
    EXPECT_TRUE(CreateFolderTree(base + L"\\slash/ended/"));

    // A plain file blocks the tree both as its last part and as a parent. The write is asserted
    // because without the file these paths could be created and the checks below would mislead.
    CStringW file = base + L"\\plain.txt";
    ASSERT_TRUE(testbed::WriteFileBytes(file, "x", 1));
    EXPECT_FALSE(CreateFolderTree(file)) << "a file where a folder should be is a failure";
    EXPECT_FALSE(CreateFolderTree(file + L"\\below"));
    EXPECT_FALSE(CreateFolderTree(L""));
}

TEST(SysUtils, GetFileSize64) {
    CStringW base = testbed::FreshFolder(L"file_size");
    CStringW big = base + L"\\sparse.bin";
    // Share mode 0 makes other opens fail until CloseHandle, which the first size check depends
    // on.
    HANDLE file = CreateFileW(big, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    // The length is 5368709123. Cut to 32 bits it would be 1073741827, so a lost high half shows
    // up in the comparison.
    end.QuadPart = (5ll << 30) + 3;  // past 32 bits
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    EXPECT_EQ(0ull, GetFileSize64(big)) << "a file held open without sharing counts as 0";
    CloseHandle(file);
    EXPECT_EQ(static_cast<ULONGLONG>(end.QuadPart), GetFileSize64(big));
    EXPECT_EQ(0ull, GetFileSize64(base + L"\\missing"));
    DeleteFileW(big);
}

TEST(SysUtils, GetFileNameWithExt) {
    // The name starts after the last slash, backslash or colon, which is why "E:name.gho" and a
    // URL work too. A path ending in a separator has an empty name.
    struct Case { const wchar_t* path; const wchar_t* name; } cases[] = {
        {L"D:\\velmarch\\Ghost\\win7.GHO", L"win7.GHO"}, {L"win7", L"win7"}, {L"C:\\dir\\", L""},
        {L"a/b/c.tar.gz", L"c.tar.gz"}, {L"E:name.gho", L"name.gho"}, {L"C:\\a.b\\c", L"c"},
        {L"http://host/images/xp.GHO", L"xp.GHO"}, {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CStringW(c.name), GetFileNameWithExt(c.path)) << c.path;
    // A name longer than the runtime's file-name buffer gives no name at all.
    CStringW longName(L'n', _MAX_FNAME);
    EXPECT_EQ(CStringW(), GetFileNameWithExt(L"C:\\dir\\" + longName + L".gho"));
    // _MAX_FNAME counts the terminator, so a stem one character shorter is the longest that fits.
    EXPECT_EQ(CStringW(L'n', _MAX_FNAME - 1) + L".gho", GetFileNameWithExt(CStringW(L'n', _MAX_FNAME - 1) + L".gho"));
}

TEST(SysUtils, GuidTextAndRandom) {
    CStringW guid;
    NewGuidText(guid);
    ASSERT_EQ(32, guid.GetLength());
    for (int i = 0; i < 32; ++i) {
        wchar_t c = guid[i];
        // The text has no dashes or braces. Groups of 8 and 4 digits come first, so positions 12
        // to 15 are the third group, the one expected in lower case while the others are upper
        // case.
        bool lowerGroup = i >= 12 && i < 16;
        bool digit = c >= L'0' && c <= L'9';
        EXPECT_TRUE(digit || (lowerGroup ? (c >= L'a' && c <= L'f') : (c >= L'A' && c <= L'F'))) << i;
    }
    EXPECT_EQ(5u, RandomInRange(5, 5));
    // Bounds that are equal or reversed answer the first argument. Otherwise the upper bound is
    // excluded, so 10 and 13 allow 10, 11 and 12.
    EXPECT_EQ(9u, RandomInRange(9, 3));
    for (int i = 0; i < 20; ++i) {
        DWORD v = RandomInRange(10, 13);
        EXPECT_TRUE(v >= 10 && v < 13);
    }
    EXPECT_GT(CurrentTime64(), 1700000000LL);
}

TEST(SysUtils, Privileges) {
    // The answer is not a BOOL: an unknown name gives -1 and an enabled privilege gives 0.
    EXPECT_EQ(-1, EnableTokenPrivilege(L"SeNoSuchPrivilege"));
    EXPECT_EQ(0, EnableTokenPrivilege(SE_SHUTDOWN_NAME));
}

namespace {
// Global because the seam takes a plain function pointer, which cannot carry state of its own.
UINT g_restartFlags = 0;
BOOL RecordRestart(UINT flags) {
    g_restartFlags = flags;
    return TRUE;
}
}  // namespace

TEST(SysUtils, RebootAsksForAForcedRestart) {
    // The recorder must be in place before the call, which could otherwise restart the machine
    // running the tests. The check that follows is an EXPECT, so a failure still reaches the
    // reset.
    SetRestartFunction(&RecordRestart);
    EXPECT_TRUE(RebootSystemNow());
    SetRestartFunction(nullptr);
    EXPECT_EQ(static_cast<UINT>(EWX_FORCE | EWX_REBOOT), g_restartFlags);
}

// The size argument works both ways: buffer capacity in, needed size out. A query with a null
// buffer returns FALSE although it fills the size, so callers must judge it by the size and not by
// the result.
TEST(SysUtils, CopyResourceToBufferTwoCallProtocol) {
    DWORD size = 0;
    EXPECT_FALSE(CopyResourceToBuffer(nullptr, 100, L"TESTDATA", nullptr, &size));
    ASSERT_EQ(100u, size) << "the size query answers the needed size";
    unsigned char small[50];
    DWORD smallSize = sizeof(small);
    EXPECT_FALSE(CopyResourceToBuffer(nullptr, 100, L"TESTDATA", small, &smallSize)) << "too small is a failure";
    EXPECT_EQ(100u, smallSize);
    unsigned char buffer[128] = {0};
    // Set again to the real capacity, since the query above left 100 in it.
    size = sizeof(buffer);
    ASSERT_TRUE(CopyResourceToBuffer(nullptr, 100, L"TESTDATA", buffer, &size));
    EXPECT_EQ(100u, size);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(i, buffer[i]);

    size = 0;
    EXPECT_FALSE(CopyResourceToBuffer(nullptr, 54321, L"NOPE", nullptr, &size));
    EXPECT_EQ(0u, size) << "a missing resource answers 0";
    EXPECT_FALSE(CopyResourceToBuffer(nullptr, 100, L"TESTDATA", buffer, nullptr));
}

TEST(SysUtils, Wow64Helpers) {
    // Starts as TRUE so that, in a 64-bit build, a helper that writes nothing fails the check.
    BOOL wow64 = TRUE;
    QueryIsWow64(&wow64);
#ifdef _WIN64
    EXPECT_FALSE(wow64) << "a 64-bit process is never a WOW64 process";
#endif
    PVOID old = nullptr;
    // Disabling may fail, as in a process without redirection, and then there is nothing to
    // revert. On success the old value has to be handed back.
    if (DisableFsRedirection(&old)) {
        EXPECT_TRUE(RevertFsRedirection(old));
    }
}
