// What the image downloader's tests share: a downloader of their own whose
// image folder is a fresh scratch folder of the test (and whose engine
// folder lies in the test's own temporary folder), a recording listener,
// catalogue entries for the files the local test server serves, and checks
// on what the image folder holds.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "config/system_image_info.h"
#include "cstring.h"
#include "download/vl_system_downloader.h"
#include "event_log.h"

class ImageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Called before the downloader's Init: a test that wants the download
    // engine points the downloader at one here (the engine host is set up
    // once per process, by the first Init).
    virtual void PrepareEngine() {}
    void TearDown() override;

    // An entry for a served path ("/http/small-64k.bin", faults allowed)
    // with the host's digest of the named file and its size.
    velmarch::SystemImageInfo Entry(const std::string& servedPath, const std::string& file) const;
    // Waits for the worker to end (hang guard only).
    void WaitForEnd();
    // The image folder's entries other than the given names.
    std::set<CStringW> OtherFilesThan(const std::set<CStringW>& names) const;
    CStringW ImagePath(const wchar_t* name) const { return m_folder + L"\\" + name; }
    std::string HostDigest(const std::string& file) const;
    LONGLONG HostSize(const std::string& file) const;
    // The served file's bytes, fetched without the code under test.
    std::string ServedBytes(const std::string& file) const;

    // Stops the download from the listener, on the raising thread, at the
    // first event of that id.
    void StopOnFirst(int eventId);

    static LONGLONG RecordedDurations() { return s_durations; }

    CStringW m_scratch;
    CStringW m_folder;
    velmarch::VLSystemDownloader* m_downloader = nullptr;
    EventLog m_events;
    std::map<std::string, std::string> m_manifest;

private:
    static void RecordDuration(LONGLONG seconds);
    volatile LONG m_stopFired = 0;
    static volatile LONG s_durations;
};

#define REQUIRE_TEST_SERVER()                                                               \
    do {                                                                                    \
        if (!httptest::TestServerPort()) FAIL() << "the test services are not running";     \
    } while (0)
