// The read-me and the program's copy in the data folder, and nothing at
// all when there is no data drive.
#include "main_window_fixture.h"

#include "../engine_spine/fake_drive_facts.h"
#include "core_wrap.h"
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

// The data drive comes while the program runs (a partition added, then
// "重新检测"): the check that finds it leaves the read-me and the program's
// copy in the data folder, as a start with it would have.
TEST_F(MainWindowTest, ADataDriveFoundByARedetectGetsTheReadmeAndTheCopy) {
    struct OnlyTheSystemDrive : FakeDriveFacts {
        OnlyTheSystemDrive() {
            Add(L'C', FixedDrive(50ull << 30));
            SetDriveFacts(this);
        }
        ~OnlyTheSystemDrive() override { SetDriveFacts(NULL); }
    } drives;
    ASSERT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());
    ASSERT_TRUE(testbed::IsInsideScratch(L"D:\\Brenvox"));
    const CStringW readme = CStringW(L"D:\\Brenvox\\") + kVLReadmeName;
    const CStringW copy = CStringW(L"D:\\Brenvox\\") + OwnFileName();
    DeleteFileW(readme);
    DeleteFileW(copy);
    velmarch::SystemImageInfo image;
    image.id = 7;
    image.title = L"Windows 7 旗舰版 64位";
    image.tinyTitle = L"Win7 64位";
    image.url = L"http://127.0.0.1:9/win7.GHO";
    image.minMemory = 1024;
    modules.systemList.push_back(image);
    const CString redetect(L"重新检测"), next(L"下一步");
    auto checkEndsOn = [&](UiAgent& a, const CString& text) {
        return a.WaitUntil(
            [&] {
                CVxWindow* button = UiAgent::ElementOf(main, 4001);
                return button && !button->IsDisabled(TRUE) && button->GetInnerText() == text;
            },
            30000);
    };
    Run([&](UiAgent& a) {
        a.Click(main, 30001);
        ASSERT_TRUE(a.WaitForHost(3123));
        ASSERT_TRUE(checkEndsOn(a, redetect)) << CW2A(a.Text(main, 4001), CP_UTF8).operator const char*();
        EXPECT_FALSE(Exists(readme));
        EXPECT_FALSE(Exists(copy));

        ASSERT_TRUE(a.WaitUntil([] { return velmarch::VLCoreWrap::GetInstance()->WaitForEngineThread(0) != FALSE; }));
        a.RunOnUi([] { SetDriveFacts(NULL); });
        a.Click(main, 4001);
        ASSERT_TRUE(checkEndsOn(a, next)) << CW2A(a.Text(main, 4001), CP_UTF8).operator const char*();
    });
    const std::string expected = apptest::FileBytes(testbed::FixturesFolder(L"app_frame") + L"\\readme.gbk");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, apptest::FileBytes(readme));
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, self, MAX_PATH);
    EXPECT_EQ(SizeOf(self), SizeOf(copy));
}
