// The read-me and the program's copy in the data folder, and nothing at
// all when there is no data drive.
#include "main_window_fixture.h"

#include "../engine_spine/fake_drive_facts.h"
#include "path_provider.h"
#include <shlwapi.h>

#include "testbed.h"
#include "vl_main_rules.h"

namespace {

CStringW OwnFileName() {
    wchar_t path[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, path, MAX_PATH);
    return PathFindFileNameW(path);
}

LONGLONG SizeOf(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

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

TEST_F(MainWindowTest, ReadmeIsWrittenOnceInGbkAndTheProgramIsCopied) {
    VLPathProvider* paths = VLPathProvider::GetInstance();
    ASSERT_TRUE(paths->HasDataDrive());
    const CStringW root = paths->GetPath(PATH_ROOT);
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    const CStringW readme = root + L"\\" + kVLReadmeName;
    const CStringW copy = root + L"\\" + OwnFileName();
    DeleteFileW(readme);
    DeleteFileW(copy);

    Run([&](UiAgent& a) {});
    const std::string expected = apptest::FileBytes(testbed::FixturesFolder(L"app_frame") + L"\\readme.gbk");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, apptest::FileBytes(readme)) << "the GBK text and its zero byte";
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, self, MAX_PATH);
    EXPECT_EQ(SizeOf(self), SizeOf(copy));
}

TEST_F(MainWindowTest, TheProgramCopyIsRefreshedUnlessItIsWhatTheLastCopyLeft) {
    const CStringW root = VLPathProvider::GetInstance()->GetPath(PATH_ROOT);
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    const CStringW copy = root + L"\\" + OwnFileName();
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, self, MAX_PATH);
    const std::string program = apptest::FileBytes(self);
    ASSERT_GT(program.size(), 0x200u);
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
    Run([&](UiAgent& a) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            DeleteFileW(copy);
            if (c.prepare == SmallerFile) {
                ASSERT_TRUE(testbed::WriteFileBytes(copy, "old", 3));
            } else if (c.prepare != NoCopy) {
                ASSERT_TRUE(CopyFileW(self, copy, FALSE));
                const FILETIME time = LastWriteTime(copy);
                ASSERT_TRUE(Scribble(copy, 0x100, kMark, c.prepare == SameSizeAndTime ? time : HoursEarlier(time, 1)));
            }
            BOOL copied = FALSE;
            a.RunOnUi([&] { copied = window->CopySelfToDataFolder(); });
            EXPECT_TRUE(copied);
            const std::string now = apptest::FileBytes(copy);
            if (c.copiedAgain) {
                EXPECT_TRUE(now == program) << "a fresh copy of the program";
            } else {
                ASSERT_EQ(now.size(), program.size());
                EXPECT_EQ(now.substr(0x100, strlen(kMark)), std::string(kMark)) << "left as it was";
            }
        }
    });
}

TEST_F(MainWindowTest, ExistingReadmeIsNeverRewritten) {
    const CStringW root = VLPathProvider::GetInstance()->GetPath(PATH_ROOT);
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    const CStringW readme = root + L"\\" + kVLReadmeName;
    ASSERT_TRUE(testbed::WriteFileBytes(readme, "kept", 4));
    Run([&](UiAgent& a) {});
    EXPECT_EQ("kept", apptest::FileBytes(readme));
}

TEST_F(MainWindowTest, WithoutADataDriveNothingIsWrittenToADriveRoot) {
    FakeDriveFacts drives;
    drives.Add(L'C', FixedDrive(50ull << 30));
    SetDriveFacts(&drives);
    ASSERT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());
    const CStringW name = OwnFileName();
    for (const wchar_t* drive : {L"C:\\", L"D:\\"}) {
        DeleteFileW(CStringW(drive) + kVLReadmeName);
        DeleteFileW(CStringW(drive) + name);
    }
    Run([&](UiAgent& a) {
        BOOL wrote = TRUE, copied = TRUE;
        a.RunOnUi([&] {
            wrote = window->WriteReadmeFile();
            copied = window->CopySelfToDataFolder();
        });
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(copied);
    });
    for (const wchar_t* drive : {L"C:\\", L"D:\\"}) {
        EXPECT_FALSE(Exists(CStringW(drive) + kVLReadmeName)) << CW2A(drive).operator const char*();
        EXPECT_FALSE(Exists(CStringW(drive) + name)) << CW2A(drive).operator const char*();
    }
    SetDriveFacts(NULL);
}
