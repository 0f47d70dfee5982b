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
