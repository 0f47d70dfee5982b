// The picture downloader against the local test server: pictures arrive in
// the icon folder one after the other, each told to every callback on the
// worker thread; failures are silent and leave nothing behind, and a file
// that is no picture that can be shown (or one far larger than the page
// affords) is never kept. The pictures are the software page's
// (tests/pages/www.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine_spine/fake_drive_facts.h"
#include "../http/http_peers.h"
#include "download/curl_downloader.h"
#include "download/vx_res_downloader.h"
#include "path_provider.h"
#include "system/sync_lock.h"
#include "testbed.h"

using velmarch::VXResDownloadCallBack;
using velmarch::VXResDownloader;

namespace {

class RecordingPictures : public VXResDownloadCallBack {
public:
    RecordingPictures() : m_arrived(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~RecordingPictures() override { CloseHandle(m_arrived); }

    void OnResDownloaded(const CString& name, const CString& localPath) override {
        {
            CSyncLockGuard guard(&m_lock);
            m_calls.push_back(std::make_pair(name, localPath));
            m_threads.push_back(GetCurrentThreadId());
            m_order.push_back(this);
            if (m_shared) m_shared->push_back(this);
        }
        SetEvent(m_arrived);
    }
    bool WaitForCalls(size_t count, DWORD milliseconds) {
        const DWORD start = GetTickCount();
        while (Calls().size() < count) {
            if (GetTickCount() - start > milliseconds) return false;
            WaitForSingleObject(m_arrived, 50);
        }
        return true;
    }
    std::vector<std::pair<CString, CString>> Calls() {
        CSyncLockGuard guard(&m_lock);
        return m_calls;
    }
    std::vector<DWORD> Threads() {
        CSyncLockGuard guard(&m_lock);
        return m_threads;
    }
    // Where every callback notes itself, in call order.
    std::vector<RecordingPictures*>* m_shared = nullptr;

private:
    CSyncLock m_lock;
    std::vector<std::pair<CString, CString>> m_calls;
    std::vector<DWORD> m_threads;
    std::vector<RecordingPictures*> m_order;
    HANDLE m_arrived;
};

class PictureDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, httptest::TestServerPort()) << "the test services are not running";
        const CStringW name(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_folder = testbed::FreshFolder(L"pictures-" + name);
        ASSERT_TRUE(testbed::IsInsideScratch(m_folder));
        m_pictures = VXResDownloader::GetInstance();
        m_pictures->SetIconFolder(m_folder);
    }
    void TearDown() override { VXResDownloader::ReleaseInstance(); }

    CString Url(const std::string& path) const { return httptest::UrlOn(httptest::TestServerPort(), path.c_str()); }
    // The bytes the server has, fetched by a client of the test's own.
    static std::string ServedBytes(const char* path) {
        std::string bytes;
        EXPECT_TRUE(httptest::HttpGetBody(httptest::TestServerPort(), path, bytes)) << path;
        return bytes;
    }
    static std::string ReadAll(const CStringW& path) {
        const CStringA bytes = testbed::ReadFileBytes(path);
        return std::string(bytes.GetString(), bytes.GetLength());
    }
    CStringW Picture(const wchar_t* name) const { return m_folder + L"\\" + name; }

    CStringW m_folder;
    VXResDownloader* m_pictures = nullptr;
};

std::vector<CStringW> FolderEntries(const CStringW& folder) {
    std::vector<CStringW> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const CStringW entry(found.cFileName);
        if (entry != L"." && entry != L"..") entries.push_back(entry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace

TEST_F(PictureDownloadTest, TwoTasksForOneNameAreBothFetchedAndToldToEveryCallbackInOrder) {
    RecordingPictures first, second;
    std::vector<RecordingPictures*> order;
    first.m_shared = &order;
    second.m_shared = &order;
    m_pictures->AddCallBack(&first);
    m_pictures->AddCallBack(&second);
    ASSERT_TRUE(m_pictures->Init());
    EXPECT_TRUE(m_pictures->AddTask(L"7", L"png", Url("/pages/pic/1.png")));
    EXPECT_TRUE(m_pictures->AddTask(L"7", L"png", Url("/pages/pic/2.png")));
    ASSERT_TRUE(second.WaitForCalls(2, 60000));

    const CStringW path = Picture(L"7.png");
    ASSERT_EQ(2u, first.Calls().size());
    for (const auto& call : first.Calls()) {
        EXPECT_EQ(CString(L"7"), call.first);
        EXPECT_EQ(path, call.second);
    }
    EXPECT_EQ(first.Calls(), second.Calls());
    const std::vector<RecordingPictures*> expectedOrder = {&first, &second, &first, &second};
    EXPECT_EQ(expectedOrder, order);
    EXPECT_NE(GetCurrentThreadId(), first.Threads()[0]) << "callbacks run on the worker thread";
    // The second picture replaced the first.
    EXPECT_EQ(ServedBytes("/pages/pic/2.png"), ReadAll(path));
    CString known;
    EXPECT_TRUE(m_pictures->GetLocalFile(L"7", known));
    EXPECT_EQ(path, known);
    EXPECT_EQ(std::vector<CStringW>{L"7.png"}, FolderEntries(m_folder));
}

TEST_F(PictureDownloadTest, PictureOnDiskIsFoundAndAMissingOneIsNot) {
    ASSERT_TRUE(httptest::WriteFileBytes(Picture(L"8.png"), ServedBytes("/pages/pic/8.png")));
    CString path;
    EXPECT_TRUE(m_pictures->GetLocalFile(L"8", path));
    EXPECT_EQ(Picture(L"8.png"), path);
    CString untouched = L"untouched";
    EXPECT_FALSE(m_pictures->GetLocalFile(L"9", untouched));
    EXPECT_EQ(CString(L"untouched"), untouched);
    EXPECT_FALSE(m_pictures->GetLocalFile(L"..\\8", untouched));
}

// A file under a picture's name that cannot be shown (left by an earlier
// run, or damaged) is no picture on disk: it goes, so that it is fetched
// again.
TEST_F(PictureDownloadTest, FileOnDiskThatIsNoPictureIsDeletedAndNotFound) {
    const std::string cut = ServedBytes("/pages/pic/cut.png");
    const struct {
        const wchar_t* name;
        std::string bytes;
    } cases[] = {
        {L"20", "png bytes"},
        {L"21", ServedBytes("/pages/pic/page.png")},
        {L"22", cut},
        {L"23", ""},
        // A picture of 6000 x 6000 pixels, far more than the page affords.
        {L"24", ServedBytes("/pages/pic/big.png")},
    };
    for (const auto& c : cases) {
        const CStringW file = Picture(CStringW(c.name) + L".png");
        ASSERT_TRUE(httptest::WriteFileBytes(file, c.bytes));
        CString path = L"untouched";
        EXPECT_FALSE(m_pictures->GetLocalFile(c.name, path)) << CW2A(c.name).operator const char*();
        EXPECT_EQ(CString(L"untouched"), path);
        EXPECT_FALSE(httptest::FileExists(file)) << CW2A(c.name).operator const char*();
    }
}

TEST_F(PictureDownloadTest, FailedPictureGivesNoCallbackAndLeavesNoFile) {
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());
    const char* const failing[] = {
        "/fault/status/500/pages/pic/1.png",
        "/fault/close/30000/pages/pic/large.bin",
        "/pages/pic/no-such-picture.png",
        // Complete transfers of something that is no picture.
        "/pages/pic/page.png",
        "/pages/pic/cut.png",
        // A whole picture, of 6000 x 6000 pixels.
        "/pages/pic/big.png",
        // Far larger than any picture: announced by the length query, by
        // the body's own length, or by no length at all.
        "/fault/headlength/2097153/pages/pic/2.png",
        "/fault/pad/2097152/pages/pic/2.png",
        "/fault/nolength/0/fault/pad/2097152/pages/pic/2.png",
    };
    int name = 1;
    for (const char* path : failing) {
        CString number;
        number.Format(L"%d", name++);
        EXPECT_TRUE(m_pictures->AddTask(number, L"png", Url(path)));
    }
    EXPECT_TRUE(m_pictures->AddTask(L"100", L"png", Url("/pages/pic/4.png")));
    ASSERT_TRUE(pictures.WaitForCalls(1, 60000));
    ASSERT_EQ(1u, pictures.Calls().size());
    EXPECT_EQ(CString(L"100"), pictures.Calls()[0].first);
    // The next run finds no partial picture to take for a complete one,
    // and nothing that could not be shown: each is fetched again.
    EXPECT_EQ(std::vector<CStringW>{L"100.png"}, FolderEntries(m_folder));
    for (int n = 1; n < name; ++n) {
        CString number, path;
        number.Format(L"%d", n);
        EXPECT_FALSE(m_pictures->GetLocalFile(number, path)) << failing[n - 1];
    }
}

// The largest picture the page takes, 1024 x 1024 pixels, is kept.
TEST_F(PictureDownloadTest, PictureAtTheSizeBoundIsKept) {
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());
    EXPECT_TRUE(m_pictures->AddTask(L"30", L"png", Url("/pages/pic/bound.png")));
    ASSERT_TRUE(pictures.WaitForCalls(1, 60000));
    EXPECT_EQ(ServedBytes("/pages/pic/bound.png"), ReadAll(Picture(L"30.png")));
    CString path;
    EXPECT_TRUE(m_pictures->GetLocalFile(L"30", path));
    EXPECT_EQ(Picture(L"30.png"), path);
}

TEST_F(PictureDownloadTest, PicturesOnlyComeFromWebAddressesUnderPlainNames) {
    ASSERT_TRUE(m_pictures->Init());
    EXPECT_FALSE(m_pictures->AddTask(L"5", L"png", L"file:///C:/windows/win.ini"));
    EXPECT_FALSE(m_pictures->AddTask(L"5", L"png", L"ftp://127.0.0.1/a.png"));
    EXPECT_FALSE(m_pictures->AddTask(L"..\\..\\5", L"png", Url("/http/small-64k.bin")));
    EXPECT_FALSE(m_pictures->AddTask(L"CON", L"png", Url("/http/small-64k.bin")));
    EXPECT_FALSE(m_pictures->AddTask(L"5", L"png:stream", Url("/http/small-64k.bin")));
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    EXPECT_TRUE(m_pictures->AddTask(L"6", L"png", Url("/pages/pic/6.png")));
    ASSERT_TRUE(pictures.WaitForCalls(1, 60000));
    EXPECT_EQ(std::vector<CStringW>{L"6.png"}, FolderEntries(m_folder));
}

TEST_F(PictureDownloadTest, ReleaseDuringATransferEndsItSoon) {
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());
    // The server holds the body halfway until the test ends.
    httptest::HeldTransfer hold("picture-release");
    EXPECT_TRUE(m_pictures->AddTask(L"9", L"png", Url(hold.Fault() + "/http/below-1535999.bin")));
    ASSERT_TRUE(hold.WaitUntilHeld(30000)) << "the transfer never reached the middle of the body";
    ASSERT_TRUE(httptest::FileExists(DCurlDownloader::WorkPathFor(Picture(L"9.png")))) << "the transfer has begun";

    const DWORD start = GetTickCount();
    VXResDownloader::ReleaseInstance();
    const DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 5000u);
    EXPECT_TRUE(pictures.Calls().empty());
    EXPECT_FALSE(httptest::FileExists(Picture(L"9.png")));
}

// The engine's shutdown releases the folder registry; a picture worker that
// still runs must not build it again (from its own thread) to find its folder.
TEST_F(PictureDownloadTest, TheWorkerKeepsTheFolderItWasGivenWhenTheRegistryIsReleased) {
    VXResDownloader::ReleaseInstance();
    m_pictures = VXResDownloader::GetInstance();
    ASSERT_TRUE(VLPathProvider::GetInstance()->HasDataDrive()) << "the test prefix has a data drive";
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());
    const CStringW folder = m_pictures->IconFolder();
    ASSERT_FALSE(folder.IsEmpty());
    VLPathProvider::ReleaseInstance();

    EXPECT_TRUE(m_pictures->AddTask(L"brenvox-registry-test", L"png", Url("/pages/pic/3.png")));
    ASSERT_TRUE(pictures.WaitForCalls(1, 60000));
    EXPECT_FALSE(VLPathProvider::IsBuilt()) << "the worker built the folder registry again";
    const CStringW picture = folder + L"\\brenvox-registry-test.png";
    EXPECT_TRUE(httptest::FileExists(picture));
    DeleteFileW(picture);
}

// Started on a machine without a data drive, the worker has no folder to
// fetch into; once a check has found a drive and the window has handed the
// icon folder over, the pictures come into it.
TEST_F(PictureDownloadTest, AWorkerStartedWithoutADataDriveFetchesIntoTheFolderHandedOverLater) {
    VXResDownloader::ReleaseInstance();
    m_pictures = VXResDownloader::GetInstance();
    struct OnlyTheSystemDrive : FakeDriveFacts {
        OnlyTheSystemDrive() {
            Add(L'C', FixedDrive(50ull << 30));
            SetDriveFacts(this);
        }
        ~OnlyTheSystemDrive() override { SetDriveFacts(nullptr); }
    } onlyC;
    VLPathProvider::ReleaseInstance();
    ASSERT_FALSE(VLPathProvider::GetInstance()->HasDataDrive());
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());

    SetDriveFacts(nullptr);
    ASSERT_TRUE(VLPathProvider::GetInstance()->EnsureDataDrive());
    m_pictures->UseRegisteredIconFolder();
    const CStringW folder = VLPathProvider::GetInstance()->GetPath(PATH_ICON);
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder, m_pictures->IconFolder());
    EXPECT_TRUE(m_pictures->AddTask(L"brenvox-later-folder", L"png", Url("/pages/pic/3.png")));
    ASSERT_TRUE(pictures.WaitForCalls(1, 60000)) << "no picture came";
    const CStringW picture = folder + L"\\brenvox-later-folder.png";
    EXPECT_EQ(picture, pictures.Calls()[0].second);
    EXPECT_TRUE(httptest::FileExists(picture));
    DeleteFileW(picture);
}

// Ending the pictures' worker while a length query hangs: it answers the
// exit by itself and is never terminated inside the transfer library.
TEST_F(PictureDownloadTest, ReleaseDuringAHangingLengthQueryEndsTheWorkerByItself) {
    RecordingPictures pictures;
    m_pictures->AddCallBack(&pictures);
    ASSERT_TRUE(m_pictures->Init());
    const std::string record = httptest::UniqueName("picture-headstall");
    EXPECT_TRUE(m_pictures->AddTask(L"11", L"png", Url("/fault/record/" + record + "/fault/headstall/90/http/small-64k.bin")));
    for (int i = 0; i < 400 && httptest::RecordCount(record) < 1; ++i) Sleep(50);
    ASSERT_EQ(1, httptest::RecordCount(record)) << "the length query has reached the server";
    m_pictures->Uninit();
    EXPECT_EQ(0, m_pictures->WorkerTerminations()) << "the worker had to be terminated";
    EXPECT_TRUE(pictures.Calls().empty());
}
