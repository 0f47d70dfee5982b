// The read-me and the program's copy in the data folder, and nothing at
// all when there is no data drive.
#include "main_window_fixture.h"

#include "../engine_spine/fake_drive_facts.h"
#include "core_wrap.h"
#include "path_provider.h"
#include <shlwapi.h>

#include <string>
#include <vector>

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

// A program file whose bytes come only as the test gives them: a named pipe
// this object serves from a thread of its own. Whoever opens it gets the
// first bytes, then nothing more until Cut, which ends
// the pipe as a read error in the middle of the file (a disk or a network
// drive failing under the copy). Cut comes by itself after holdMs, so that
// a reader that holds the interface thread still lets the test end.
class HeldProgramFile {
public:
    HeldProgramFile(const CStringW& name, size_t firstBytes, DWORD holdMs)
        : m_path(L"\\\\.\\pipe\\" + name), m_firstBytes(firstBytes), m_holdMs(holdMs), m_given(0), m_over(0) {
        m_cut = CreateEventW(NULL, TRUE, FALSE, NULL);
        m_pipe = CreateNamedPipeW(m_path, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0, NULL);
        m_thread = m_pipe != INVALID_HANDLE_VALUE ? CreateThread(NULL, 0, &HeldProgramFile::Serve, this, 0, NULL) : NULL;
    }
    ~HeldProgramFile() {
        Cut();
        if (m_thread) {
            WaitForSingleObject(m_thread, 30000);
            CloseHandle(m_thread);
        }
        CloseHandle(m_cut);
    }
    bool Serving() const { return m_thread != NULL; }
    const CStringW& Path() const { return m_path; }
    // The bytes a reader has taken so far.
    size_t Given() const { return static_cast<size_t>(InterlockedCompareExchange(&m_given, 0, 0)); }
    // The hold is over: cut, or its time ran out.
    bool Over() const { return InterlockedCompareExchange(&m_over, 0, 0) != 0; }
    void Cut() { SetEvent(m_cut); }

private:
    static DWORD WINAPI Serve(LPVOID self) {
        HeldProgramFile* file = static_cast<HeldProgramFile*>(self);
        std::string bytes(file->m_firstBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        // A reader that opened the pipe before this call is connected as well.
        if (ConnectNamedPipe(file->m_pipe, NULL) || GetLastError() == ERROR_PIPE_CONNECTED) {
            DWORD written = 0;
            if (WriteFile(file->m_pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL))
                InterlockedExchange(&file->m_given, static_cast<LONG>(written));
            WaitForSingleObject(file->m_cut, file->m_holdMs);
        }
        // Without a flush: what the reader has not taken yet is lost with
        // the pipe, as a failing read loses it.
        InterlockedExchange(&file->m_over, 1);
        DisconnectNamedPipe(file->m_pipe);
        CloseHandle(file->m_pipe);
        return 0;
    }

    const CStringW m_path;
    const size_t m_firstBytes;
    const DWORD m_holdMs;
    mutable volatile LONG m_given;
    mutable volatile LONG m_over;
    HANDLE m_cut;
    HANDLE m_pipe;
    HANDLE m_thread;
};

// What the data folder holds under a name and everything that begins with it.
std::vector<CStringW> FilesNamed(const CStringW& folder, const CStringW& stem) {
    std::vector<CStringW> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"\\" + stem + L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string Listed(const std::vector<CStringW>& names) {
    std::string text;
    for (const CStringW& name : names) text += std::string(CW2A(name, CP_UTF8)) + " ";
    return text;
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

// The program's copy held halfway by its source: the window answers a sent
// message and a person's clicks from the start page to the tabs and back as
// ever, the part-made copy stays under its own name, never the program's,
// and a copy cut off in the middle leaves nothing behind.
TEST_F(MainWindowTest, AProgramCopyHeldHalfwayHoldsNothingUpAndACutOffCopyLeavesNothing) {
    const CStringW root = VLPathProvider::GetInstance()->GetPath(PATH_ROOT);
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    const CStringW name = CStringW(httptest::UniqueName("held-copy").c_str()) + L".exe";
    const CStringW copy = root + L"\\" + name;
    HeldProgramFile held(name, 100000, 20000);
    ASSERT_TRUE(held.Serving());
    programFile = held.Path();
    Run([&](UiAgent& a) {
        ASSERT_FALSE(held.Over()) << "the window came only once its program copy's source let go";
        ASSERT_TRUE(a.WaitUntil([&] { return SizeOf(VLPartCopyName(copy)) == 100000; }))
            << "the copy never took the first bytes";
        DWORD_PTR answer = 0;
        EXPECT_NE(0, SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer))
            << "the window did not answer while the copy was held";
        a.Click(main, 30001);
        EXPECT_TRUE(a.Visible(main, 3001)) << "the install page";
        a.Click(main, 2002);
        EXPECT_TRUE(a.Visible(main, 3002)) << "the backup page";
        a.Click(main, 2001);
        EXPECT_TRUE(a.Visible(main, 3001)) << "the install page again";
        EXPECT_FALSE(Exists(copy)) << "a part-made copy under the program's name";

        held.Cut();
        EXPECT_TRUE(a.WaitUntil([&] { return FilesNamed(root, name).empty(); })) << Listed(FilesNamed(root, name));
    });
    EXPECT_TRUE(FilesNamed(root, name).empty()) << Listed(FilesNamed(root, name));
}

// The window ends while its program copy is held: the end waits for it
// only within its bound, and what the copy leaves once its source fails is
// nothing, never a copy under the program's name.
TEST_F(MainWindowTest, AProgramCopyHeldAtTheWindowsEndHoldsTheEndOnlyWithinItsBound) {
    const CStringW root = VLPathProvider::GetInstance()->GetPath(PATH_ROOT);
    ASSERT_TRUE(testbed::IsInsideScratch(root));
    const CStringW name = CStringW(httptest::UniqueName("held-copy").c_str()) + L".exe";
    const CStringW copy = root + L"\\" + name;
    HeldProgramFile held(name, 100000, 60000);
    ASSERT_TRUE(held.Serving());
    programFile = held.Path();
    Run([&](UiAgent& a) {
        ASSERT_FALSE(held.Over()) << "the window came only once its program copy's source let go";
        ASSERT_TRUE(a.WaitUntil([&] { return SizeOf(VLPartCopyName(copy)) == 100000; }))
            << "the copy never took the first bytes";
    });
    EXPECT_FALSE(held.Over()) << "the window's end waited for the copy beyond its bound";
    EXPECT_EQ(100000u, held.Given()) << "the source was not held through the window's end";
    EXPECT_FALSE(Exists(copy)) << "a part-made copy under the program's name";
    held.Cut();
    EXPECT_TRUE(BecomesTrue([&] { return FilesNamed(root, name).empty(); }, 20000)) << Listed(FilesNamed(root, name));
}
