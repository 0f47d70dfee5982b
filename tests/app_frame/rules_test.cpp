// The main window's decisions on their own: the system's name, the flags
// the check step gets from the initialisation result, the read-me's bytes.
#include <gtest/gtest.h>

#include "app_support.h"
#include "inspect/os_version.h"
#include "testbed.h"
#include "vl_main_rules.h"
#include "vl_messages.h"

namespace {

struct OsCase {
    int id;
    BOOL wow64;
    const wchar_t* name;
    const wchar_t* text;
};

const OsCase kOsCases[] = {
    {6, FALSE, L"WinXP", L"WinXP 32位"}, {7, TRUE, L"Vista", L"Vista 64位"},   {8, TRUE, L"Win7", L"Win7 64位"},
    {10, FALSE, L"Win8", L"Win8 32位"},  {11, TRUE, L"Win8.1", L"Win8.1 64位"}, {12, TRUE, L"Win10", L"Win10 64位"},
    // Outside the table: no bit suffix.
    {9, TRUE, L"unknown", L"unknown"},   {0, FALSE, L"unknown", L"unknown"},    {5, TRUE, L"unknown", L"unknown"},
};

FILETIME LastWriteTime(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path, GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Overwrites bytes in place, then puts the given last-write time back.
bool Scribble(const wchar_t* path, LONG offset, const char* bytes, const FILETIME& time) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = SetFilePointer(file, offset, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, NULL) &&
                    SetFileTime(file, NULL, NULL, &time);
    CloseHandle(file);
    return ok;
}

FILETIME HoursEarlier(FILETIME time, int hours) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    value.QuadPart -= static_cast<ULONGLONG>(hours) * 3600ull * 10000000ull;
    time.dwLowDateTime = value.LowPart;
    time.dwHighDateTime = value.HighPart;
    return time;
}

}  // namespace

TEST(MainRules, SystemNamesAndTexts) {
    for (const OsCase& c : kOsCases) {
        EXPECT_STREQ(c.name, VLGetOsName(c.id).GetString()) << c.id;
        EXPECT_STREQ(c.text, VLSystemText(c.id, c.wow64).GetString()) << c.id;
    }
}

TEST(MainRules, CheckFlagsFromTheInitialisationResult) {
    struct Case {
        int code;
        BOOL mbr, network;
        BOOL hardware, inspection, diskStyle, dataDrive, config, networkOk, software;
        int failedModule;
    };
    const Case cases[] = {
        {0, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, 0},
        {0, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, 0},
        // Inspection failed, or a GPT disk: hardware fails, configuration is
        // not reported on top of it. A failed inspection is told as such,
        // whatever partition style the facts still hold.
        {1, TRUE, TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, 0},
        {1, FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, 0},
        {0, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, 0},
        {2, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, 0},
        {2, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, 0},
        // No data drive: the hardware fails for it, and the configuration,
        // never read, is not reported as failed.
        {6, TRUE, TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, 0},
        {6, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE, FALSE, TRUE, 0},
        // A module of the program's own that could not be initialised
        // fails the software item.
        {3, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, 3},
        {4, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, 4},
        {5, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, 5},
        {4, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, 4},
    };
    for (const Case& c : cases) {
        velmarch::SystemEnvInfo facts;
        facts.isMbr = c.mbr;
        facts.diskStyleRead = TRUE;
        facts.networkOk = c.network;
        const VLCheckFlags flags = VLComputeCheckFlags(c.code, facts);
        EXPECT_EQ(c.hardware, flags.hardwareOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.inspection, flags.inspectionOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.diskStyle, flags.diskStyleOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.dataDrive, flags.dataDriveOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.config, flags.configOk) << "code " << c.code << " mbr " << c.mbr;
        EXPECT_EQ(c.networkOk, flags.networkOk) << "code " << c.code;
        EXPECT_EQ(c.software, flags.softwareOk) << "code " << c.code;
        EXPECT_EQ(c.failedModule, flags.failedModule) << "code " << c.code;
    }
}

TEST(MainRules, TheDiskTypeIsOnlyOneTheInspectionRead) {
    struct Case {
        BOOL read, mbr;
        const wchar_t* text;
    } cases[] = {{TRUE, TRUE, L"mbr"}, {TRUE, FALSE, L"gpt"}, {FALSE, FALSE, L""}, {FALSE, TRUE, L""}};
    for (const Case& c : cases) {
        velmarch::SystemEnvInfo facts;
        facts.diskStyleRead = c.read;
        facts.isMbr = c.mbr;
        EXPECT_STREQ(c.text, VLDiskTypeText(facts).GetString()) << "read " << c.read << " mbr " << c.mbr;
    }
}

TEST(MainRules, ReadmeBytesAreGbkWhateverTheCodePage) {
    const std::string expected = apptest::FileBytes(testbed::FixturesFolder(L"app_frame") + L"\\readme.gbk");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, VLReadmeBytes());
}

// The action button's texts travel as numbers: any other number, such as a
// pointer another program put there, names none.
TEST(MainRules, TheActionTextsByNumber) {
    EXPECT_STREQ(L"下一步", VLActionTextOf(ACTION_TEXT_NEXT));
    EXPECT_STREQ(L"重新检测", VLActionTextOf(ACTION_TEXT_REDETECT));
    for (WPARAM other : {static_cast<WPARAM>(0), static_cast<WPARAM>(3), static_cast<WPARAM>(0x41414141),
                         reinterpret_cast<WPARAM>(L"下一步")})
        EXPECT_EQ(nullptr, VLActionTextOf(other)) << other;
}

TEST(MainRules, IntegerPartOfTheMemoryText) {
    EXPECT_EQ(4095, VLIntegerPart(L"4095.700"));
    EXPECT_EQ(0, VLIntegerPart(L"0"));
    EXPECT_EQ(0, VLIntegerPart(L""));
}

TEST(MainRules, TheProgramCopyIsRefreshedUnlessItIsWhatTheLastCopyLeft) {
    const CStringW folder = testbed::FreshFolder(L"app_frame_program_copy");
    const CStringW program = folder + L"\\brenvox.exe";
    const CStringW copy = folder + L"\\copy\\brenvox.exe";
    std::string bytes(0x4000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(testbed::WriteFileBytes(program, bytes.data(), bytes.size()));
    CreateDirectoryW(folder + L"\\copy", NULL);
    const char kMark[] = "scribbled";
    enum Prepare { NoCopy, SmallerFile, SameSizeAndTime, SameSizeOlderTime };
    struct Case {
        const char* name;
        Prepare prepare;
        bool copiedAgain;
    } cases[] = {
        {"no copy yet", NoCopy, true},
        {"a file of another size", SmallerFile, true},
        {"what the last copy left (size and time)", SameSizeAndTime, false},
        {"the same size from another time", SameSizeOlderTime, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(copy);
        if (c.prepare == SmallerFile) {
            ASSERT_TRUE(testbed::WriteFileBytes(copy, "old", 3));
        } else if (c.prepare != NoCopy) {
            ASSERT_TRUE(CopyFileW(program, copy, FALSE));
            const FILETIME time = LastWriteTime(copy);
            ASSERT_TRUE(Scribble(copy, 0x100, kMark, c.prepare == SameSizeAndTime ? time : HoursEarlier(time, 1)));
        }
        EXPECT_TRUE(VLRefreshProgramCopy(program, copy));
        const std::string now = apptest::FileBytes(copy);
        if (c.copiedAgain) {
            EXPECT_TRUE(now == bytes) << "a fresh copy of the program";
        } else {
            ASSERT_EQ(now.size(), bytes.size());
            EXPECT_EQ(now.substr(0x100, strlen(kMark)), std::string(kMark)) << "left as it was";
        }
    }
    EXPECT_TRUE(VLRefreshProgramCopy(program, program)) << "started from the copy itself";
    EXPECT_TRUE(apptest::FileBytes(program) == bytes);
    EXPECT_FALSE(VLRefreshProgramCopy(folder + L"\\missing.exe", copy));
    testbed::RemoveTree(folder);
}

// A copy stopped before it is whole (the program's end) leaves no file of
// its own and keeps what stood under the program's name; what a copy cut
// off in an earlier run left beside it goes with the next refresh.
TEST(MainRules, AProgramCopyCutOffNeverStandsUnderTheProgramsName) {
    const CStringW folder = testbed::FreshFolder(L"app_frame_program_copy_cut");
    const CStringW program = folder + L"\\brenvox.exe";
    const CStringW copy = folder + L"\\copy\\brenvox.exe";
    const CStringW part = VLPartCopyName(copy);
    EXPECT_NE(part.CompareNoCase(copy), 0);
    std::string bytes(0x60000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    ASSERT_TRUE(testbed::WriteFileBytes(program, bytes.data(), bytes.size()));
    CreateDirectoryW(folder + L"\\copy", NULL);
    ASSERT_TRUE(testbed::WriteFileBytes(copy, "an older program", 16));
    ASSERT_TRUE(testbed::WriteFileBytes(part, "cut off", 7));

    const volatile LONG stop = 1;
    EXPECT_FALSE(VLRefreshProgramCopy(program, copy, &stop));
    EXPECT_EQ("an older program", apptest::FileBytes(copy)) << "the stopped copy took the program's name";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(part)) << "the part-made copy stayed";

    ASSERT_TRUE(testbed::WriteFileBytes(part, "cut off", 7));
    EXPECT_TRUE(VLRefreshProgramCopy(program, copy));
    EXPECT_TRUE(apptest::FileBytes(copy) == bytes) << "a whole copy of the program";
    EXPECT_TRUE(VLIsUnchangedCopy(program, copy)) << "the copy keeps the program's time";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(part));
    // What the last refresh left is the program's copy: the next start
    // leaves it, and the part a cut-off copy left beside it goes.
    ASSERT_TRUE(testbed::WriteFileBytes(part, "cut off", 7));
    EXPECT_TRUE(VLRefreshProgramCopy(program, copy));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(part));
    testbed::RemoveTree(folder);
}
