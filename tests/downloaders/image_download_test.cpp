// The image downloader against the local test server: the event sequences
// the download step reads, what stands under the image's name after every
// kind of end, pause, resume and stop.
#include <gtest/gtest.h>

#include <time.h>

#include "../http/http_peers.h"
#include "config/vl_config.h"
#include "engine_events.h"
#include "image_download_harness.h"
#include "testbed.h"

using httptest::FileMd5;
using velmarch::SystemImageInfo;
using velmarch::VLConfig;
using velmarch::VLSystemDownloader;

namespace {

// Tests below take these files to be 65536 and 1536000 bytes long. A served file of another size
// breaks the figures they check.
const char kSmall[] = "small-64k.bin";
const char kStep[] = "step-1536000.bin";
// Tests put fault prefixes in front of this path, as in "/fault/status/500/http/small-64k.bin".
// The last segment stays the same, so the image is still named small-64k.bin whatever the server
// is told to do.
const std::string kSmallPath = std::string("/http/") + kSmall;

}  // namespace

// In the sequences, P is transfer progress and M digest progress. BEGIN and RESULT carry two
// figures: the verdict (-1 while open, 1 for a match, 0 for a mismatch) and whether the file was
// already in the folder (1) or has just been transferred (0). So BEGIN(-1,0) M RESULT(1,0) is a
// fresh transfer that matched.
TEST_F(ImageDownloadTest, HttpTransferIsDoneThenVerifiedInTheOrderTheWindowsRead) {
    const SystemImageInfo image = Entry(kSmallPath, kSmall);
    // The counter is static and may already hold counts from earlier tests in the process, so the
    // check below compares the difference, not the figure itself.
    const LONGLONG durationsBefore = RecordedDurations();
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();

    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(VLSystemDownloader::kOk, m_downloader->LastCode());
    const CStringW target = ImagePath(L"small-64k.bin");
    EXPECT_EQ(target, m_downloader->TargetPath());
    EXPECT_EQ(target, VLConfig::GetInstance()->GetImageFilePath()) << "the verified image is the one to lay down";
    EXPECT_EQ(HostDigest(kSmall), FileMd5(target));
    EXPECT_TRUE(OtherFilesThan({L"small-64k.bin"}).empty()) << "nothing but the image stays in its folder";
    EXPECT_EQ(durationsBefore + 1, RecordedDurations());

    // The payloads as the windows read them.
    for (const LoggedEvent& event : m_events.Events()) {
        // The sizes pin the payload layout that receivers read by event id. A field added to one
        // of these payloads shows up here before a window misreads it.
        switch (event.id) {
        case EVT_DOWNLOAD_PROGRESS:
            EXPECT_EQ(544, event.size);
            EXPECT_EQ(65536, event.progress.progress.total);
            EXPECT_LE(event.progress.progress.done, 65536);
            EXPECT_EQ(target, CStringW(event.progress.path));
            break;
        case EVT_MD5_BEGIN:
        case EVT_MD5_RESULT:
            EXPECT_EQ(552, event.size);
            EXPECT_EQ(target, CStringW(event.md5.path));
            // BEGIN and RESULT name the file but give no total, while digest progress gives the
            // total with an empty path. A receiver that needs both has to keep the path from
            // BEGIN.
            EXPECT_EQ(0, event.md5.progress.total);
            break;
        case EVT_MD5_PROGRESS:
            EXPECT_EQ(552, event.size);
            EXPECT_EQ(0, event.md5.result);
            EXPECT_EQ(1, event.md5.phase);
            EXPECT_EQ(65536, event.md5.progress.total);
            EXPECT_EQ(0, event.md5.path[0]);
            break;
        // In the sequence checked above, the one event left for this branch is DONE, which carries
        // no payload at all.
        default:
            EXPECT_EQ(0, event.size);
            EXPECT_EQ(0, event.value);
        }
    }
    const std::vector<LoggedEvent> events = m_events.Events();
    // The index below is unsigned: with fewer than two events, size() - 2 would wrap round to a
    // huge number and read outside the vector. RESULT comes last, so the entry before it is the
    // final digest progress.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(65536, events[events.size() - 2].md5.progress.done) << "the last digest progress covers the file";
}

TEST_F(ImageDownloadTest, PresentImageWithMatchingDigestIsVerifiedWithoutTransfer) {
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), ServedBytes(kSmall)));
    // The record prefix makes the server count requests under this name. A count of zero therefore
    // rules out the length query as well as the body.
    const std::string record = httptest::UniqueName("present");
    const LONGLONG durationsBefore = RecordedDurations();
    ASSERT_TRUE(m_downloader->Start(Entry("/fault/record/" + record + kSmallPath, kSmall)));
    WaitForEnd();

    EXPECT_EQ("BEGIN(-1,1) M RESULT(1,1)", m_events.Sequence());
    EXPECT_EQ(0, httptest::RecordCount(record)) << "nothing was asked of the server";
    EXPECT_EQ(ImagePath(L"small-64k.bin"), VLConfig::GetInstance()->GetImageFilePath());
    EXPECT_EQ(HostDigest(kSmall), FileMd5(ImagePath(L"small-64k.bin")));
    EXPECT_EQ(durationsBefore + 1, RecordedDurations()) << "the duration is stored for a present image too";
}

TEST_F(ImageDownloadTest, PresentImageWithWrongDigestIsRemovedAndFetchedAgain) {
    // The catalogue's size, other bytes.
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), std::string(65536, 'x')));
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();

    // A mismatch on a present file is not an end. The same worker goes on to the transfer, and the
    // second figure changes from 1 to 0 between the two digests. The bytes written above have the
    // catalogue's size on purpose: a file of another size would be passed over without the first
    // BEGIN.
    EXPECT_EQ("BEGIN(-1,1) M RESULT(0,1) P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(HostDigest(kSmall), FileMd5(ImagePath(L"small-64k.bin")));
    EXPECT_TRUE(OtherFilesThan({L"small-64k.bin"}).empty());
}

// The file on disk is in capitals while the URL names it in lower case. The 1 as second figure
// shows that it was taken as present and not fetched beside itself.
TEST_F(ImageDownloadTest, PresentImageIsFoundByItsNameIgnoringCase) {
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"SMALL-64K.BIN"), ServedBytes(kSmall)));
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    EXPECT_EQ("BEGIN(-1,1) M RESULT(1,1)", m_events.Sequence());
}

TEST_F(ImageDownloadTest, MismatchAfterTransferLeavesNothingUnderTheImageName) {
    SystemImageInfo image = Entry(kSmallPath, kSmall);
    // The digest has to be well formed, 32 hex digits in either case. A malformed one would end in
    // FAILED(16) before any transfer, and the comparison after the transfer would not be reached.
    image.md5 = L"0123456789abcdef0123456789ABCDEF";
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();

    // A mismatch is told by RESULT(0,0) alone, with no FAILED after it. Whoever needs the reason
    // as a code reads it from LastCode.
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(0,0)", m_events.Sequence());
    EXPECT_EQ(VLSystemDownloader::kDigestMismatch, m_downloader->LastCode());
    EXPECT_FALSE(httptest::FileExists(ImagePath(L"small-64k.bin")));
    EXPECT_TRUE(OtherFilesThan({}).empty()) << "the bad file is not kept under any name";
}

// An earlier file of another size under the name is not the catalogue's
// image: never digested, never replaced by a bad transfer, and never the
// image the boot preparation lays down (which takes only a verified one).
TEST_F(ImageDownloadTest, MismatchKeepsAnEarlierFileButNamesNoImageToLayDown) {
    // These 16 bytes differ from the entry's 65536, so the sequence below has no BEGIN(-1,1): the
    // size alone rules the file out.
    const std::string earlier = "an earlier image";
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), earlier));
    // VLConfig is shared by the whole process. A path is planted here so that the empty path
    // checked at the end proves the download cleared it, and not merely that nobody had set one.
    VLConfig::GetInstance()->SetImageFilePath(L"D:\\an\\image\\of\\an\\earlier\\download.GHO");
    SystemImageInfo image = Entry(kSmallPath, kSmall);
    image.md5 = L"0123456789abcdef0123456789ABCDEF";
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();

    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(0,0)", m_events.Sequence());
    EXPECT_EQ(earlier, std::string(testbed::ReadFileBytes(ImagePath(L"small-64k.bin")).GetString()));
    EXPECT_TRUE(VLConfig::GetInstance()->GetImageFilePath().IsEmpty())
        << "an unverified file is named for the boot preparation";
}

TEST_F(ImageDownloadTest, FailedTransfersReportTheirCodeAndLeaveTheImageNameAlone) {
    // Code 91 stands for a body that could not be fetched, 89 for a length query that was answered
    // but gave no usable length. The entry's digest and size come from a file the host knows,
    // since a missing image has none of its own.
    struct Case {
        std::string path;
        int code;
        const char* file;  // the entry's digest and size
    } cases[] = {
        {"/fault/status/500" + kSmallPath, 91, kSmall},
        // Every request cut: the tries run out with a partial file.
        {"/fault/close/1000000/http/random-3m.bin", 91, "random-3m.bin"},
        {"/http/no-such-image.bin", 91, kSmall},
        {"/fault/headstatus/500/fault/headlength/none" + kSmallPath, 89, kSmall},
    };
    const std::string earlier = "an earlier image";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_events.Clear();
        // The image name is what follows the last slash: "/fault/close/1000000/http/random-3m.bin"
        // gives random-3m.bin. The earlier file must lie under exactly this name for the check to
        // mean anything.
        const CStringW name = CStringW(c.path.substr(c.path.rfind('/') + 1).c_str());
        ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(name), earlier));
        ASSERT_TRUE(m_downloader->Start(Entry(c.path, c.file)));
        WaitForEnd();
        char expected[32];
        snprintf(expected, sizeof(expected), "FAILED(%d)", c.code);
        // Progress may or may not come before the failure, so only the last word is compared. With
        // a single word there is no space: rfind gives npos, npos + 1 wraps to 0, and substr
        // returns the whole sequence.
        EXPECT_EQ(expected, m_events.Sequence().substr(m_events.Sequence().rfind(' ') + 1));
        EXPECT_EQ(0, m_events.CountOf(EVT_DOWNLOAD_DONE));
        EXPECT_EQ(0, m_events.CountOf(EVT_MD5_BEGIN));
        EXPECT_EQ(c.code, m_downloader->LastCode());
        EXPECT_EQ(earlier, std::string(testbed::ReadFileBytes(ImagePath(name)).GetString()));
        EXPECT_TRUE(VLConfig::GetInstance()->GetImageFilePath().IsEmpty()) << "no image to lay down";
        EXPECT_TRUE(OtherFilesThan({name}).empty()) << "no partial file is left";
        // Without this, the next case would find the file in the folder under a name that is not
        // its own, and the check for partial files would fail.
        DeleteFileW(ImagePath(name));
    }
}

// The catalogue's size holds the server to the image: a longer body, or an
// announced length past the size, ends the download as failed (93) at once,
// with nothing of it kept, no figure past the size and no retry.
TEST_F(ImageDownloadTest, TransferPastTheCataloguesSizeFailsAtOnce) {
    // Two requests are one length query and one body request. A single request means that the
    // answer to the length query was enough to refuse the image, so no body was asked for. Any
    // retry would raise the count.
    struct Case {
        const char* faults;  // in front of the image's path
        int requests;        // the length query and the body requests made
    } cases[] = {
        {"/fault/pad/1073741824", 2},                  // 1 GiB of filler announced behind the image
        {"/fault/nolength/0/fault/pad/67108864", 2},   // filler sent with no length announced
        {"/fault/length/+10", 2},                      // a body announced 10 bytes longer
        {"/fault/headlength/9223372036854775807", 1},  // a length query answered with 2^63-1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        m_events.Clear();
        const std::string record = httptest::UniqueName("pastsize");
        // The entry still carries the real size of 65536 while the faults change what the server
        // announces or sends. With "/fault/length/+10", for example, the announced 65546 bytes are
        // past it.
        ASSERT_TRUE(m_downloader->Start(Entry("/fault/record/" + record + c.faults + kSmallPath, kSmall)));
        WaitForEnd();
        const std::string sequence = m_events.Sequence();
        EXPECT_EQ("FAILED(93)", sequence.substr(sequence.rfind(' ') + 1)) << sequence;
        EXPECT_EQ(0, m_events.CountOf(EVT_DOWNLOAD_DONE));
        EXPECT_EQ(0, m_events.CountOf(EVT_MD5_BEGIN));
        EXPECT_EQ(93, m_downloader->LastCode());
        for (const LoggedEvent& event : m_events.Events()) {
            if (event.id != EVT_DOWNLOAD_PROGRESS) continue;
            // The total is checked as well as the bytes done, because an oversized length
            // announced by the server could otherwise reach the progress display before the
            // transfer is given up.
            EXPECT_LE(event.progress.progress.total, 65536) << "a figure past the catalogue's size was shown";
            EXPECT_LE(event.progress.progress.done, 65536) << "a figure past the catalogue's size was shown";
        }
        EXPECT_EQ(c.requests, httptest::RecordCount(record)) << "the download was tried again";
        EXPECT_TRUE(OtherFilesThan({}).empty()) << "nothing of the transfer is kept";
        EXPECT_TRUE(VLConfig::GetInstance()->GetImageFilePath().IsEmpty());
    }
}

// Without a size in its entry nothing would hold a server to the image:
// such an entry is never fetched.
TEST_F(ImageDownloadTest, EntryWithoutSizeIsNeverFetched) {
    for (const LONGLONG size : {0LL, -1LL}) {
        SCOPED_TRACE(size);
        m_events.Clear();
        // Each pass takes a name of its own, so the count checked below cannot include requests
        // from the other size.
        const std::string record = httptest::UniqueName("nosize");
        SystemImageInfo image = Entry("/fault/record/" + record + kSmallPath, kSmall);
        image.size = size;
        ASSERT_TRUE(m_downloader->Start(image));
        WaitForEnd();
        EXPECT_EQ("FAILED(18)", m_events.Sequence());
        EXPECT_EQ(VLSystemDownloader::kNoImageSize, m_downloader->LastCode());
        EXPECT_EQ(0, httptest::RecordCount(record)) << "the server was asked";
        EXPECT_TRUE(OtherFilesThan({}).empty());
    }
}

TEST_F(ImageDownloadTest, UnreachableServerEndsInTheLengthRequestCode) {
    SystemImageInfo image = Entry(kSmallPath, kSmall);
    // The port object lives to the end of the test, past WaitForEnd, so the connection is still
    // refused whenever the worker gets to it. Code 88 means no answer came at all, unlike 89,
    // where the server did answer.
    const httptest::RefusingPort refusing;
    ASSERT_NE(0, refusing.Number());
    image.url = httptest::UrlOn(refusing.Number(), kSmallPath.c_str());
    ASSERT_TRUE(m_downloader->Start(image));
    WaitForEnd();
    EXPECT_EQ("FAILED(88)", m_events.Sequence());
}

TEST_F(ImageDownloadTest, EntryWithoutUsableDigestIsNeverFetched) {
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), ServedBytes(kSmall)));
    // One digest is empty, one has 16 digits, and one has the right length but ends in g, which is
    // no hex digit. The image on disk is a good one, yet without a usable digest it can be neither
    // confirmed nor condemned, so it is not touched.
    for (const wchar_t* digest : {L"", L"0123456789abcdef", L"0123456789abcdef0123456789abcdeg"}) {
        SCOPED_TRACE(CW2A(digest).operator const char*());
        m_events.Clear();
        const std::string record = httptest::UniqueName("nodigest");
        SystemImageInfo image = Entry("/fault/record/" + record + kSmallPath, kSmall);
        image.md5 = digest;
        ASSERT_TRUE(m_downloader->Start(image));
        WaitForEnd();
        EXPECT_EQ("FAILED(16)", m_events.Sequence());
        EXPECT_EQ(0, httptest::RecordCount(record));
        EXPECT_EQ(HostDigest(kSmall), FileMd5(ImagePath(L"small-64k.bin"))) << "the file there is left alone";
    }
}

TEST_F(ImageDownloadTest, UrlWithoutFileNameGivesATimeName) {
    SystemImageInfo image = Entry("/http/", kSmall);
    // The two clock readings enclose Start alone, not the transfer, so the check below also holds
    // the name to being chosen before Start returns.
    const LONGLONG before = _time64(nullptr);
    ASSERT_TRUE(m_downloader->Start(image));
    const LONGLONG after = _time64(nullptr);
    WaitForEnd();
    const CStringW target = m_downloader->TargetPath();
    ASSERT_EQ(0, target.Find(m_folder + L"\\"));
    const CStringW name = target.Mid(m_folder.GetLength() + 1);
    // The first ".GHO" must begin four characters from the end: in "1700000000.GHO", 14 characters
    // long, at index 10. What stands before it is then read as seconds since 1970.
    ASSERT_EQ(name.GetLength() - 4, name.Find(L".GHO")) << CW2A(name).operator const char*();
    const LONGLONG seconds = _wtoi64(name.Left(name.GetLength() - 4));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST_F(ImageDownloadTest, EntriesThatCannotNameAnImageAreRefused) {
    const int port = httptest::TestServerPort();
    // The first three fail on the scheme or the missing host. The others would make unsafe file
    // names on Windows: reserved device names in any case and with any extension, a colon that
    // opens an alternate stream, backslashes that climb out of the folder, a trailing dot that
    // Windows drops, a character not allowed in names, and the parent folder.
    const CStringW refused[] = {
        L"ftp://127.0.0.1/small.bin",
        L"file:///C:/windows/win.ini",
        L"http:///small.bin",
        httptest::UrlOn(port, "/http/CON"),
        httptest::UrlOn(port, "/http/nul.gho"),
        httptest::UrlOn(port, "/http/Com1.txt"),
        httptest::UrlOn(port, "/http/a:stream.gho"),
        httptest::UrlOn(port, "/http/..\\..\\evil.gho"),
        httptest::UrlOn(port, "/http/image.gho."),
        httptest::UrlOn(port, "/http/a|b.gho"),
        httptest::UrlOn(port, "/http/.."),
    };
    for (const CStringW& url : refused) {
        SCOPED_TRACE(CW2A(url).operator const char*());
        SystemImageInfo image = Entry(kSmallPath, kSmall);
        image.url = url;
        // The refusal comes from Start itself, before a worker exists, so there is nothing to wait
        // for. The event log is not cleared between the URLs, and the check after the loop covers
        // them all.
        EXPECT_FALSE(m_downloader->Start(image));
        EXPECT_FALSE(m_downloader->IsWorkerRunning());
    }
    EXPECT_TRUE(m_events.Events().empty());
    EXPECT_TRUE(OtherFilesThan({}).empty());
}

TEST_F(ImageDownloadTest, QueryStringIsNotPartOfTheImageName) {
    // Both the query and the fragment have to be cut off before the name is taken. A question mark
    // could not stand in a Windows file name anyway.
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath + "?a=1&b=2#part", kSmall)));
    WaitForEnd();
    EXPECT_EQ(ImagePath(L"small-64k.bin"), m_downloader->TargetPath());
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
}

TEST_F(ImageDownloadTest, StopWithoutWorkerRaisesStoppedAlone) {
    EXPECT_TRUE(m_downloader->Stop());
    // There is no wait before this check, so STOPPED has to be raised before Stop returns.
    // FAILED(14) is missing because it reports the end of a worker, and none was running.
    EXPECT_EQ("STOPPED", m_events.Sequence());
}

TEST_F(ImageDownloadTest, StopDuringHttpTransferLeavesNoPartialImage) {
    // The server holds the body halfway: the transfer is under way when the
    // stop comes, however slow the machine.
    httptest::HeldTransfer hold("stop");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kStep, kStep)));
    // Waiting for the first progress makes the sequence below certain. A stop that came earlier
    // could end the download with no P in front of STOPPED.
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000)) << "the transfer never reported progress";
    EXPECT_TRUE(m_downloader->Stop());
    WaitForEnd();

    const std::string sequence = m_events.Sequence();
    EXPECT_EQ("P STOPPED FAILED(14)", sequence);
    EXPECT_EQ(VLSystemDownloader::kStopped, m_downloader->LastCode());
    EXPECT_TRUE(OtherFilesThan({}).empty()) << "neither the image name nor a partial file";

    // The stop belonged to that download alone.
    m_events.Clear();
    // A stop signal left set would end this second download at once, so a full run up to
    // RESULT(1,0) shows that it was taken back.
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
}

// The server holds the body halfway, so the pause comes while the transfer
// is under way; once the transfer has come to rest at the pause it reports
// nothing, although the rest of the body is there to take, until the resume.
TEST_F(ImageDownloadTest, PausedHttpTransferStandsStillAndResumesToAVerifiedImage) {
    httptest::HeldTransfer hold("pause");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kStep, kStep)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000)) << "the transfer never reported progress";
    EXPECT_TRUE(m_downloader->Pause());
    // Pause only asks for the pause, and the worker may still report progress after it returns.
    // The figures below are taken once PausesHeld shows that the transfer has come to rest,
    // otherwise a late event would spoil the comparison.
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_downloader->PausesHeld() == 1; }, 30000))
        << "the transfer never came to rest at the pause";
    const int progressAtPause = m_events.CountOf(EVT_DOWNLOAD_PROGRESS);
    // The last event can be read as progress because nothing else is raised between Start and DONE
    // in a transfer that runs without failure.
    const LONGLONG lastDone = m_events.Events().back().progress.progress.done;
    // The server lets go before Resume is called. From here on the silence is the downloader's own
    // doing and not the server's.
    ASSERT_TRUE(hold.Release());
    ASSERT_TRUE(httptest::WaitUntil([&hold] { return hold.Waiting() == 0; }, 30000))
        << "the server still holds the rest of the body";
    EXPECT_EQ(progressAtPause, m_events.CountOf(EVT_DOWNLOAD_PROGRESS)) << "no progress while paused";
    EXPECT_LT(lastDone, 1536000);
    EXPECT_TRUE(m_downloader->IsWorkerRunning());
    // The image name must stay free until the transfer is complete, so that nobody takes a
    // half-finished file for the image.
    EXPECT_FALSE(httptest::FileExists(ImagePath(L"step-1536000.bin")));

    EXPECT_TRUE(m_downloader->Resume());
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M RESULT(1,0)", m_events.Sequence());
    EXPECT_EQ(1, m_downloader->PausesHeld());
    EXPECT_EQ(HostDigest(kStep), FileMd5(ImagePath(L"step-1536000.bin")));
}

TEST_F(ImageDownloadTest, StopWhilePausedLiftsThePauseAndStops) {
    httptest::HeldTransfer hold("pausestop");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kStep, kStep)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000)) << "the transfer never reported progress";
    EXPECT_TRUE(m_downloader->Pause());
    ASSERT_TRUE(httptest::WaitUntil([this] { return m_downloader->PausesHeld() == 1; }, 30000))
        << "the transfer never came to rest at the pause";
    // Two things hold the transfer here, the pause and the server, and neither is lifted by the
    // test. Stop has to wake the worker by itself, or WaitForEnd would run into its limit.
    EXPECT_TRUE(m_downloader->Stop());
    WaitForEnd();
    EXPECT_EQ("P STOPPED FAILED(14)", m_events.Sequence());
    EXPECT_TRUE(OtherFilesThan({}).empty());
}

TEST_F(ImageDownloadTest, StopDuringThePresentImagesDigestIsAStopAndDoesNotOutliveIt) {
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), ServedBytes(kSmall)));
    // The listener calls Stop from inside the event, on the worker's own thread. Stop must not
    // wait there for the worker to end, since the worker would be waiting for itself.
    StopOnFirst(EVT_MD5_PROGRESS);
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    // No RESULT appears, because a digest cut short gives no verdict. The file therefore must not
    // be treated as a mismatch and removed.
    EXPECT_EQ("BEGIN(-1,1) M STOPPED FAILED(14)", m_events.Sequence());
    EXPECT_EQ(HostDigest(kSmall), FileMd5(ImagePath(L"small-64k.bin"))) << "a good image is kept";

    // No exit event left over for the next download.
    m_events.Clear();
    // The listener's stop fires at the first digest progress alone, so this run passes the same
    // point undisturbed unless something of the earlier stop is still set.
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    EXPECT_EQ("BEGIN(-1,1) M RESULT(1,1)", m_events.Sequence());
}

// The counterpart of the stop during a present image's digest: here the bytes have just arrived
// and were not yet verified, so they are thrown away and not kept.
TEST_F(ImageDownloadTest, StopDuringTheDigestAfterTransferLeavesNoImage) {
    StopOnFirst(EVT_MD5_PROGRESS);
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    EXPECT_EQ("P DONE BEGIN(-1,0) M STOPPED FAILED(14)", m_events.Sequence());
    EXPECT_TRUE(OtherFilesThan({}).empty());
}

TEST_F(ImageDownloadTest, SecondStartIsRefusedWhileAWorkerIsAlive) {
    // During a transfer (the server holds it halfway).
    httptest::HeldTransfer hold("second");
    ASSERT_TRUE(m_downloader->Start(Entry(hold.Fault() + "/http/" + kStep, kStep)));
    ASSERT_TRUE(m_events.WaitFor(EVT_DOWNLOAD_PROGRESS, 1, 30000));
    // The target is read before the refused call, so that a Start which overwrites the path before
    // it notices the running worker is caught.
    const CStringW target = m_downloader->TargetPath();
    EXPECT_FALSE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    EXPECT_EQ(target, m_downloader->TargetPath()) << "a refused start changes nothing";
    m_downloader->Stop();
    WaitForEnd();

    // During the digest of a present image (no transfer running).
    ASSERT_TRUE(httptest::WriteFileBytes(ImagePath(L"small-64k.bin"), ServedBytes(kSmall)));
    m_events.Clear();
    // It starts as TRUE so that the test also fails if the hook never runs. A FALSE can come only
    // from a refused Start.
    BOOL secondStart = TRUE;
    volatile LONG fired = 0;
    const SystemImageInfo second = Entry("/http/" + std::string(kStep), kStep);
    // The hook runs on the worker's thread. InterlockedExchange returns the old value, 0 the first
    // time and 1 afterwards, so Start is tried once however many progress events come. The result
    // is read after WaitForEnd, when the worker no longer writes it.
    m_events.hook = [&](const LoggedEvent& event) {
        if (event.id == EVT_MD5_PROGRESS && !InterlockedExchange(&fired, 1)) secondStart = m_downloader->Start(second);
    };
    ASSERT_TRUE(m_downloader->Start(Entry(kSmallPath, kSmall)));
    WaitForEnd();
    EXPECT_FALSE(secondStart);
    EXPECT_EQ("BEGIN(-1,1) M RESULT(1,1)", m_events.Sequence());
}

// A stop while the length query hangs (the server takes the request and
// says nothing): the worker answers it by itself and is never terminated
// inside the transfer library.
TEST_F(ImageDownloadTest, StopDuringAHangingLengthQueryEndsTheWorkerByItself) {
    const std::string record = httptest::UniqueName("headstall");
    ASSERT_TRUE(m_downloader->Start(Entry("/fault/record/" + record + "/fault/headstall/90" + kSmallPath, kSmall)));
    // Polls for up to 400 x 50 ms, 20 seconds in all. Stopping before the request has arrived
    // would test a stop ahead of the query, not one during it.
    for (int i = 0; i < 400 && httptest::RecordCount(record) < 1; ++i) Sleep(50);
    ASSERT_EQ(1, httptest::RecordCount(record)) << "the length query has reached the server";
    EXPECT_TRUE(m_downloader->Stop());
    m_downloader->WaitUntilIdle(10000);
    // Uninit is called here and not left to TearDown, so that the count of terminations is read
    // after the worker has been dealt with.
    m_downloader->Uninit();
    EXPECT_EQ(0, m_downloader->WorkerTerminations()) << "the worker had to be terminated";
    // No P stands in front, since the length query was never answered and no body was asked for.
    EXPECT_EQ("STOPPED FAILED(14)", m_events.Sequence());
}
