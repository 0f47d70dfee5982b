/*
 * Gives each image download test a fresh downloader, folders of its own and an event log, and
 * takes them down again. SetUp moves the temporary folder before the path singleton is rebuilt,
 * then connects the log and initialises the downloader. Tests build an image entry, start it, wait
 * for idle, then compare the log and the image folder with the expected digests and sizes.
 */
#include "image_download_harness.h"

#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "path_provider.h"
#include "testbed.h"

volatile LONG ImageDownloadTest::s_durations = 0;

void ImageDownloadTest::RecordDuration(LONGLONG seconds) {
    // The counter is static and so shared by the tests of one process; negative durations are not
    // counted.
    if (seconds >= 0) InterlockedIncrement(&s_durations);
}

void ImageDownloadTest::SetUp() {
    ASSERT_NE(0, httptest::TestServerPort()) << "the test services are not running (BRENVOX_HTTP_PORT)";
    m_manifest = httptest::ReadManifest();
    ASSERT_FALSE(m_manifest.empty()) << "no MD5SUMS of the HTTP area's files";

    // Tests run side by side: each has its own image folder and its own
    // temporary folder, and so its own engine folder.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    CStringW name(info->name());
    // Parameterized test names contain a slash, which would split the folder path: "Resumes/0"
    // becomes "Resumes_0".
    name.Replace(L'/', L'_');
    m_scratch = testbed::FreshFolder(L"downloaders-" + name);
    ASSERT_TRUE(testbed::IsInsideScratch(m_scratch));
    const CStringW temp = m_scratch + L"\\temp";
    m_folder = m_scratch + L"\\Ghost";
    ASSERT_TRUE(CreateDirectoryW(temp, nullptr));
    ASSERT_TRUE(CreateDirectoryW(m_folder, nullptr));
    SetEnvironmentVariableW(L"TMP", temp);
    SetEnvironmentVariableW(L"TEMP", temp);
    // The instance is dropped after TMP and TEMP change, so that the next one is created under the
    // new values. The check below wants position 0, meaning the module path starts with this
    // test's temporary folder.
    VLPathProvider::ReleaseInstance();
    ASSERT_EQ(0, VLPathProvider::GetInstance()->GetPath(PATH_XL_MODULE).Find(temp));

    m_downloader = new velmarch::VLSystemDownloader();
    m_downloader->SetImageFolder(m_folder);
    m_downloader->SetDurationRecorder(&ImageDownloadTest::RecordDuration);
    m_downloader->AddListener(&m_events);
    PrepareEngine();
    // A fatal assertion inside PrepareEngine returns only from that method, so SetUp has to stop
    // here itself before Init.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_downloader->Init());
}

void ImageDownloadTest::TearDown() {
    // TearDown also runs when SetUp failed early, and then there may be no downloader. The
    // singletons go after it, so the next test starts with new ones.
    if (m_downloader) {
        m_downloader->Uninit();
        delete m_downloader;
        m_downloader = nullptr;
    }
    velmarch::VLConfig::ReleaseInstance();
    VLPathProvider::ReleaseInstance();
}

velmarch::SystemImageInfo ImageDownloadTest::Entry(const std::string& servedPath, const std::string& file) const {
    velmarch::SystemImageInfo image;
    image.title = L"test image";
    image.url = httptest::UrlOn(httptest::TestServerPort(), servedPath.c_str());
    image.md5 = CStringW(HostDigest(file).c_str());
    image.size = HostSize(file);
    return image;
}

void ImageDownloadTest::WaitForEnd() {
    // A timeout ends only this helper; the calling test goes on to its next line.
    ASSERT_TRUE(m_downloader->WaitUntilIdle(100000)) << "the download did not end";
}

std::set<CStringW> ImageDownloadTest::OtherFilesThan(const std::set<CStringW>& names) const {
    std::set<CStringW> others;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(m_folder + L"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return others;
    do {
        const CStringW entry(found.cFileName);
        // Subfolders count as entries too, and names are compared with case. A folder that cannot
        // be searched gives an empty set, like one with nothing else in it.
        if (entry != L"." && entry != L".." && !names.count(entry)) others.insert(entry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return others;
}

std::string ImageDownloadTest::HostDigest(const std::string& file) const {
    const std::map<std::string, std::string>::const_iterator found = m_manifest.find(file);
    return found == m_manifest.end() ? std::string() : found->second;
}

LONGLONG ImageDownloadTest::HostSize(const std::string& file) const {
    // The sizes the HTTP area's list gives its files.
    static const std::map<std::string, LONGLONG> kSizes = {
        {"random-3m.bin", 3145728}, {"step-1536000.bin", 1536000}, {"below-1535999.bin", 1535999},
        {"small-64k.bin", 65536}, {"empty.bin", 0}};
    const std::map<std::string, LONGLONG>::const_iterator found = kSizes.find(file);
    // Unknown names give -1, since 0 is the real size of empty.bin.
    return found == kSizes.end() ? -1 : found->second;
}

std::string ImageDownloadTest::ServedBytes(const std::string& file) const {
    std::string body;
    httptest::HttpGetBody(httptest::TestServerPort(), "/http/" + file, body);
    return body;
}

void ImageDownloadTest::StopOnFirst(int eventId) {
    m_stopFired = 0;
    m_events.hook = [this, eventId](const LoggedEvent& event) {
        // The id is tested first, so other events do not use up the single stop. The exchange
        // returns 0 only the first time, even if events arrive on several threads. Calling
        // StopOnFirst again rearms it and replaces the hook.
        if (event.id == eventId && !InterlockedExchange(&m_stopFired, 1)) m_downloader->Stop();
    };
}
