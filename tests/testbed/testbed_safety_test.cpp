// The test bed itself: a test must never reach the host outside its scratch
// area, so these run first and fail loudly when a prefix is unsafe.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "testbed.h"

TEST(TestbedSafety, NoDriveMapsTheHostRoot) {
    DWORD drives = GetLogicalDrives();
    EXPECT_FALSE(drives & (1u << ('Z' - 'A'))) << "Z: exposes the host's root";
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        if (!(drives & (1u << (letter - L'A')))) continue;
        wchar_t root[] = {letter, L':', L'\\', 0};
        EXPECT_TRUE(testbed::IsInsideScratch(root)) << "drive " << char(letter) << ": leaves the test bed";
    }
}

TEST(TestbedSafety, ShellFoldersAreRealScratchFolders) {
    const int folders[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_FAVORITES,
                           CSIDL_MYMUSIC,          CSIDL_MYPICTURES, CSIDL_MYVIDEO};
    for (int csidl : folders) {
        wchar_t path[MAX_PATH] = {0};
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path));
        EXPECT_TRUE(testbed::IsInsideScratch(path)) << "shell folder " << csidl << " is outside or a link";
    }
}

TEST(TestbedSafety, TempAndDataDriveAreScratch) {
    wchar_t temp[MAX_PATH + 1] = {0};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    EXPECT_TRUE(testbed::IsInsideScratch(temp));
    EXPECT_EQ(DRIVE_FIXED, GetDriveTypeW(L"D:\\"));
    EXPECT_TRUE(testbed::IsInsideScratch(L"D:\\"));
}

TEST(TestbedSafety, ScratchCheckRefusesPathsOutside) {
    EXPECT_FALSE(testbed::IsInsideScratch(L"\\\\?\\unix\\etc\\passwd"));
    EXPECT_FALSE(testbed::IsInsideScratch(L"Q:\\nowhere"));
}

TEST(TestbedSafety, AnsiCodePageIsChinese) { EXPECT_EQ(936u, GetACP()); }

// Every test of a session shares one Wine desktop: a window test must be able
// to create and show real windows however the session was started.
TEST(TestbedSafety, RealWindowsCanBeCreated) {
    for (int i = 0; i < 20; ++i) {
        HWND popup = CreateWindowExW(0, L"STATIC", L"testbed", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, popup) << "error " << GetLastError() << " at window " << i;
        HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, popup, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, child) << "error " << GetLastError();
        DestroyWindow(popup);
    }
}
