/*
 * Drives the engine façade through whole runs with doubles in place of the engine modules, and
 * checks which module calls were made, in what order, and which result reached the windows. Init
 * starts a run on an engine thread, and its result travels through the process-wide event hub, so
 * a test must pump messages before it looks. The hub's recorder is shared by the tests and emptied
 * before each of them, whereas the module doubles belong to the fixture. The façade has to be
 * released while the doubles are still installed, since its shutdown calls into them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core_wrap.h"
#include "engine_events.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "event_recorder.h"
#include "fake_drive_facts.h"
#include "message_pump.h"
#include "module_doubles.h"
#include "path_provider.h"
#include "worker_thread.h"

using velmarch::EngineEventHub;
using velmarch::VLCoreWrap;

namespace {

// Marks the end of what was posted so far. It must differ from the engine's event ids recorded
// here, or DrainHub would take a real event for its marker.
const int kSentinelId = 100;
const char kFirstRunAllCalls[] = "EnvDetectorInit ConfigInit BackupInit DownloaderInit RebootInit";
// The calls of one shutdown in their order. RebootReleaseInstance stands in it twice, so one
// shutdown accounts for both.
const char kReleases[] =
    "ConfigReleaseInstance RebootReleaseInstance EnvDetectorReleaseInstance DownloaderUninit "
    "RebootReleaseInstance UIStateReleaseInstance";

// The windows' side of the process-wide hub. The hub never forgets a
// listener, so the one recorder lives as long as the process.
RecordingListener& WindowEvents() {
    static RecordingListener recorder(sizeof(int));
    static bool registered = false;
    // The hub calls a listener once for each registration, so adding the recorder a second time
    // would double the counts.
    if (!registered) {
        EngineEventHub* hub = EngineEventHub::GetInstance();
        for (int id : {int(EVT_INIT_RESULT), int(EVT_DOWNLOAD_DONE), int(EVT_BACKUP_DONE), kSentinelId})
            hub->AddListener(id, &recorder);
        registered = true;
    }
    return recorder;
}

// Delivers everything posted so far: the sentinel comes after it.
bool DrainHub() {
    RecordingListener& events = WindowEvents();
    // Sentinels of earlier drains may still be on record, so the wait is for one more than there
    // are now.
    const int before = events.CountOf(kSentinelId);
    EngineEventHub::GetInstance()->PostEvent(kSentinelId, nullptr, 0);
    return PumpUntil([&] { return events.CountOf(kSentinelId) > before; });
}

// Searches from the newest record back, so after a re-detect it gives the second run's code and
// not the first's. It returns -1 when no result is on record.
int LastInitResult() {
    RecordingListener& events = WindowEvents();
    for (int i = events.Count() - 1; i >= 0; --i)
        if (events.At(i).id == EVT_INIT_RESULT) return events.IntAt(i);
    return -1;
}

struct RaiseOnWorker {
    velmarch::VLEventDispatcher* source;
    int eventId;
};

DWORD WINAPI Raise(void* parameter) {
    RaiseOnWorker* raise = static_cast<RaiseOnWorker*>(parameter);
    raise->source->NotifyEvent(raise->eventId, nullptr, 0);
    return 0;
}

// The parameter block lives in this frame, so the frame has to outlast the thread's use of it.
void RaiseFromWorker(velmarch::VLEventDispatcher* source, int eventId) {
    RaiseOnWorker raise = {source, eventId};
    RunOnNewThread(&Raise, &raise);
}

class CoreWrapTest : public ::testing::Test {
protected:
    // The drain delivers what an earlier test may have left queued, and the recorder is emptied
    // after it. In the other order those late events would count for this test.
    void SetUp() override {
        velmarch::SetEngineModules(&modules);
        DrainHub();
        WindowEvents().Reset();
    }
    // The release comes first because the shutdown calls the modules' release functions, which
    // must still lead to the doubles. The doubles are then taken out before they are destroyed
    // with the fixture.
    void TearDown() override {
        VLCoreWrap::ReleaseInstance();
        velmarch::SetEngineModules(nullptr);
        DrainHub();
    }

    // Starts a run and waits until its result has reached the windows and
    // the engine thread has ended.
    bool RunToResult() {
        // Results of earlier runs in the same test may be on record, so the wait is for one beyond
        // them.
        const int before = WindowEvents().CountOf(EVT_INIT_RESULT);
        VLCoreWrap* core = VLCoreWrap::GetInstance();
        if (!core->Init()) return false;
        if (!PumpUntil([&] { return WindowEvents().CountOf(EVT_INIT_RESULT) > before; })) return false;
        // The result can arrive while the engine thread is still finishing, and Init is refused as
        // long as that thread runs. Waiting here lets a caller start the next run at once.
        return core->WaitForEngineThread(30000) != FALSE;
    }

    // gtest builds a new fixture object for each test, so answers and recorded calls do not carry
    // over from one test to the next.
    ModuleDoubles modules;
};

}  // namespace

// Each row lets chosen modules fail. A failed inspection skips the configuration but not the
// modules after it, whereas a failed backup or downloader ends the chain there. Of two failures
// the earlier one is reported: when inspection and downloader both fail, the code is
// CORE_INIT_ENV_FAILED.
TEST_F(CoreWrapTest, FirstRunInitialisesModulesAndEveryFailureReachesTheWindows) {
    struct Case {
        const char* name;
        BOOL env, config, backup, downloader, reboot;
        int code;
        const char* calls;
        // Follows the downloader's own initialisation and not the run's result. It is TRUE in the
        // row where the inspection alone fails, and FALSE where the backup fails, because the
        // chain then ends before DownloaderInit.
        BOOL downloaderReady;
    } cases[] = {
        {"all succeed", TRUE, TRUE, TRUE, TRUE, TRUE, CORE_INIT_OK, kFirstRunAllCalls, TRUE},
        {"inspection fails", FALSE, TRUE, TRUE, TRUE, TRUE, CORE_INIT_ENV_FAILED,
         "EnvDetectorInit BackupInit DownloaderInit RebootInit", TRUE},
        {"configuration fails", TRUE, FALSE, TRUE, TRUE, TRUE, CORE_INIT_CONFIG_FAILED, kFirstRunAllCalls, TRUE},
        {"backup fails", TRUE, TRUE, FALSE, TRUE, TRUE, CORE_INIT_BACKUP_FAILED,
         "EnvDetectorInit ConfigInit BackupInit", FALSE},
        {"downloader fails", TRUE, TRUE, TRUE, FALSE, TRUE, CORE_INIT_DOWNLOADER_FAILED,
         "EnvDetectorInit ConfigInit BackupInit DownloaderInit", FALSE},
        {"boot preparation fails", TRUE, TRUE, TRUE, TRUE, FALSE, CORE_INIT_REBOOT_FAILED, kFirstRunAllCalls, TRUE},
        {"inspection and downloader fail", FALSE, TRUE, TRUE, FALSE, TRUE, CORE_INIT_ENV_FAILED,
         "EnvDetectorInit BackupInit DownloaderInit", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new façade, or modules set up by the row before would not be
        // initialised again. The release records calls of its own, so the call list is emptied
        // after it.
        VLCoreWrap::ReleaseInstance();
        modules.ResetCalls();
        WindowEvents().Reset();
        modules.envInit = c.env;
        modules.configInit = c.config;
        modules.backupInit = c.backup;
        modules.downloaderInit = c.downloader;
        modules.rebootInit = c.reboot;
        // Listener registrations are compared by difference, which leaves those of earlier rows
        // out.
        const LONG addsBefore = modules.envEvents.adds;

        ASSERT_TRUE(RunToResult());
        // A second result, had the run posted one, would be delivered ahead of the sentinel, so
        // the count of one below is final.
        ASSERT_TRUE(DrainHub());
        EXPECT_EQ(modules.Calls(), c.calls);
        EXPECT_EQ(WindowEvents().CountOf(EVT_INIT_RESULT), 1);
        EXPECT_EQ(WindowEvents().At(0).id, EVT_INIT_RESULT);
        // The windows must hear the result on the thread that pumps messages, although the run
        // itself was on the engine thread.
        EXPECT_EQ(WindowEvents().At(0).threadId, GetCurrentThreadId());
        EXPECT_EQ(LastInitResult(), c.code);
        EXPECT_EQ(VLCoreWrap::GetInstance()->IsDownloaderReady(), c.downloaderReady);
        EXPECT_EQ(modules.envEvents.adds - addsBefore, 1);
        // A download starts only on an initialised downloader.
        modules.ResetCalls();
        velmarch::SystemImageInfo image;
        image.url = L"http://images.example/a.gho";
        EXPECT_EQ(VLCoreWrap::GetInstance()->StartDownload(image), c.downloaderReady);
        // A refused download must not reach the module at all; a forwarded call that merely
        // returned FALSE would fail here.
        EXPECT_EQ(modules.CountOf("DownloaderStartDownload"), c.downloaderReady ? 1 : 0);
        if (c.downloaderReady) { EXPECT_EQ(modules.lastImageUrl, image.url); }
    }
}

// A re-detect repeats inspection and configuration; the other modules are
// initialised again only when their initialisation failed before, which is
// the way out the check step offers for such a failure.
TEST_F(CoreWrapTest, RedetectRepeatsInspectionAndConfigurationAndRetriesOnlyAFailedModule) {
    const char kEnvAndConfig[] = "EnvDetectorInit ConfigInit";
    struct Case {
        const char* name;
        // Answers for the first run, whose configuration succeeds in each row.
        BOOL firstDownloader, firstReboot;
        BOOL redetectConfig, redetectDownloader;
        // A first-run failure of the downloader or the boot preparation brings back the chain from
        // BackupInit on, so those rows expect BackupInit again although the backup had succeeded.
        // Where the downloader fails a second time, the chain ends there and RebootInit is
        // missing.
        const char* calls;
        int code;
        BOOL downloaderReady;
    } cases[] = {
        {"both runs succeed", TRUE, TRUE, TRUE, TRUE, kEnvAndConfig, CORE_INIT_OK, TRUE},
        {"configuration fails on re-detect", TRUE, TRUE, FALSE, TRUE, kEnvAndConfig, CORE_INIT_CONFIG_FAILED, TRUE},
        {"a failed downloader is ready after the re-detect", FALSE, TRUE, TRUE, TRUE, kFirstRunAllCalls, CORE_INIT_OK,
         TRUE},
        {"a downloader that fails again is reported again", FALSE, TRUE, TRUE, FALSE,
         "EnvDetectorInit ConfigInit BackupInit DownloaderInit", CORE_INIT_DOWNLOADER_FAILED, FALSE},
        {"a failed boot preparation is tried again, the configuration's failure first", TRUE, FALSE, FALSE, TRUE,
         kFirstRunAllCalls, CORE_INIT_CONFIG_FAILED, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLCoreWrap::ReleaseInstance();
        modules.configInit = TRUE;
        modules.downloaderInit = c.firstDownloader;
        modules.rebootInit = c.firstReboot;
        // Taken before the first run, so the difference of one expected below covers both runs:
        // the re-detect must not register the façade with the modules again.
        const LONG envAdds = modules.envEvents.adds, downloaderAdds = modules.downloaderEvents.adds,
                   backupAdds = modules.backupEvents.adds;
        ASSERT_TRUE(RunToResult());

        modules.ResetCalls();
        modules.downloaderInit = c.redetectDownloader;
        modules.rebootInit = TRUE;
        modules.configInit = c.redetectConfig;
        // RunToResult has waited for the engine thread to end, so the mode is not changed under a
        // running one.
        VLCoreWrap::GetInstance()->SetRedetect(1);
        ASSERT_TRUE(RunToResult());

        EXPECT_EQ(modules.Calls(), c.calls);
        EXPECT_EQ(LastInitResult(), c.code);
        EXPECT_EQ(VLCoreWrap::GetInstance()->IsDownloaderReady(), c.downloaderReady);
        EXPECT_EQ(modules.envEvents.adds - envAdds, 1);
        EXPECT_EQ(modules.downloaderEvents.adds - downloaderAdds, 1);
        EXPECT_EQ(modules.backupEvents.adds - backupAdds, 1);

        // Once ready, a further re-detect leaves the modules alone.
        modules.ResetCalls();
        modules.configInit = TRUE;
        modules.downloaderInit = TRUE;
        // The third run follows without another SetRedetect. Where the second run left the
        // downloader unready, the whole chain is expected once more, this time with success.
        ASSERT_TRUE(RunToResult());
        EXPECT_EQ(modules.Calls(), c.downloaderReady ? std::string(kEnvAndConfig) : std::string(kFirstRunAllCalls));
        EXPECT_EQ(LastInitResult(), CORE_INIT_OK);
    }
}

// No drive but the system's: the run says so with a result of its own and
// reads no configuration, which needs the working folder. A re-detect after
// a partition has been added registers the folders, reads the
// configuration, and sets the modules up again on them.
TEST_F(CoreWrapTest, WithoutADataDriveTheRunSaysSoUntilARedetectFindsOne) {
    struct OnlyTheSystemDrive : FakeDriveFacts {
        // The shift gives 50 GiB, or 53,687,091,200 bytes, which does not fit in 32 bits; hence
        // the ull suffix.
        OnlyTheSystemDrive() { Add(L'C', FixedDrive(50ull << 30)); }
        // Whatever the steps left in force goes with it.
        ~OnlyTheSystemDrive() override { SetDriveFacts(nullptr); }
    } onlyC;
    // The steps are one sequence on one façade, so each expectation rests on the steps before it.
    // The second lists the inspection alone because the first already set the modules up. The
    // third lists the whole chain although no module had failed, because the data drive is new.
    struct Step {
        const char* name;
        bool dataDrive;  // the real drives of the test bed (D:), else C: alone
        const char* calls;
        int code;
    } steps[] = {
        {"first run, C: alone", false, "EnvDetectorInit BackupInit DownloaderInit RebootInit",
         CORE_INIT_NO_DATA_DRIVE},
        {"re-detect, still C: alone", false, "EnvDetectorInit", CORE_INIT_NO_DATA_DRIVE},
        {"re-detect after D: came", true, kFirstRunAllCalls, CORE_INIT_OK},
        {"re-detect once set up", true, "EnvDetectorInit ConfigInit", CORE_INIT_OK},
    };
    // The drives are replaced before the old path provider is dropped, so that a new provider
    // cannot be built from the real ones.
    SetDriveFacts(&onlyC);
    VLPathProvider::ReleaseInstance();
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        // Between runs, as a user adds the partition while the check waits.
        SetDriveFacts(step.dataDrive ? nullptr : &onlyC);
        modules.ResetCalls();
        // Step 0 is a plain first run; the later ones are re-detects on the same façade.
        if (i > 0) VLCoreWrap::GetInstance()->SetRedetect(1);
        ASSERT_TRUE(RunToResult());
        EXPECT_EQ(modules.Calls(), step.calls);
        EXPECT_EQ(LastInitResult(), step.code);
        EXPECT_EQ(VLPathProvider::GetInstance()->HasDataDrive() != FALSE, step.dataDrive);
    }
    // The working root has moved to the drive that came with the third step.
    EXPECT_EQ(CString(L"D:\\Brenvox"), VLPathProvider::GetInstance()->GetPath(PATH_ROOT));
}

namespace {

velmarch::SystemImageList Images(std::initializer_list<const wchar_t*> titles) {
    velmarch::SystemImageList images;
    for (const wchar_t* title : titles) {
        velmarch::SystemImageInfo image;
        image.title = title;
        images.push_back(image);
    }
    return images;
}

// Puts a blank after each title, the last one too: titles B and C give "B C ", and an empty list
// gives an empty string.
std::string Titles(const velmarch::SystemImageList& images) {
    std::string text;
    for (const velmarch::SystemImageInfo& image : images) text += std::string(CW2A(image.title)) + " ";
    return text;
}

}  // namespace

// A re-detect rebuilds the catalogue, the facts and the boot files on the
// engine thread: the windows hold copies that it never changes, read the
// new ones after its result, and cannot prepare the boot meanwhile.
TEST_F(CoreWrapTest, RedetectNeverChangesWhatTheWindowsHold) {
    modules.systemList = Images({L"A"});
    ASSERT_TRUE(RunToResult());
    VLCoreWrap* core = VLCoreWrap::GetInstance();
    // Held by value, as a window would hold it, and compared again after the rebuild.
    const velmarch::SystemImageList held = core->GetSystemList();
    EXPECT_EQ("A ", Titles(held));

    // Stops the engine thread inside ConfigInit, so the checks below meet a rebuild in progress
    // without depending on timing. RunToResult cannot be used for this run, as it would wait for a
    // result that the held thread cannot post.
    modules.Hold("ConfigInit");
    core->SetRedetect(1);
    ASSERT_TRUE(core->Init());
    ASSERT_TRUE(modules.WaitUntilHeld());
    // The configuration is being rebuilt on the engine thread.
    modules.systemList = Images({L"B", L"C"});
    EXPECT_EQ("A ", Titles(core->GetSystemList())) << "the windows read the list while it is rebuilt";
    // The façade itself must refuse while the engine thread runs; the count of zero RebootRun
    // calls shows that the request went no further.
    EXPECT_FALSE(core->PrepareReboot());
    EXPECT_EQ(0, modules.CountOf("RebootRun")) << "the boot was prepared from files being rewritten";
    modules.ReleaseHeldCall();
    // The first run's result is still on record, so the second run's makes two.
    ASSERT_TRUE(PumpUntil([&] { return WindowEvents().CountOf(EVT_INIT_RESULT) == 2; }));
    ASSERT_TRUE(core->WaitForEngineThread(30000));

    EXPECT_EQ("B C ", Titles(core->GetSystemList()));
    EXPECT_EQ("A ", Titles(held));
    // The request refused above succeeds once the engine thread has ended.
    EXPECT_TRUE(core->PrepareReboot());
    EXPECT_EQ(1, modules.CountOf("RebootRun"));
}

// The engine thread is held in its first module call, so the second Init is certain to find it
// running. Had the refused call started a run or queued a result, the closing drain and counts
// would show it.
TEST_F(CoreWrapTest, InitWhileEngineThreadRunsIsRefused) {
    modules.Hold("EnvDetectorInit");
    VLCoreWrap* core = VLCoreWrap::GetInstance();
    ASSERT_TRUE(core->Init());
    ASSERT_TRUE(modules.WaitUntilHeld());

    EXPECT_FALSE(core->Init());
    modules.ReleaseHeldCall();
    ASSERT_TRUE(PumpUntil([&] { return WindowEvents().CountOf(EVT_INIT_RESULT) == 1; }));
    ASSERT_TRUE(core->WaitForEngineThread(30000));
    ASSERT_TRUE(DrainHub());

    EXPECT_EQ(WindowEvents().CountOf(EVT_INIT_RESULT), 1);
    EXPECT_EQ(modules.CountOf("EnvDetectorInit"), 1);
}

// The inspection double waits for the cancel, so the run can go on only after the shutdown has
// asked for it. WaitUntilHeld makes sure the thread is inside the inspection before the release
// begins.
TEST_F(CoreWrapTest, ShutdownCancelsAndWaitsForEngineThreadBeforeReleasing) {
    modules.envWaitsForCancel = true;
    ASSERT_TRUE(VLCoreWrap::GetInstance()->Init());
    ASSERT_TRUE(modules.WaitUntilHeld());

    VLCoreWrap::ReleaseInstance();

    // A release while the thread still ran could take a module away under its feet. ConfigInit is
    // missing from the calls below, as it is after any failed inspection, while the modules behind
    // it are still set up.
    EXPECT_FALSE(modules.ReleasedUnderRunningEngineThread());
    // The thread finishes its run after the cancel; then the releases come,
    // once for the shutdown and once more (as no-ops) for the destruction.
    EXPECT_EQ(modules.Calls(), std::string("EnvDetectorInit EnvDetectorSetCancel BackupInit DownloaderInit RebootInit ") +
                                   kReleases + " " + kReleases);
}

// ReleaseInstance has to return although ConfigInit does not. The thread is ended where it stands,
// so neither BackupInit nor a later initialisation appears among the calls, and the releases still
// follow the cancel.
TEST_F(CoreWrapTest, ShutdownStopsEngineThreadThatIgnoresCancelBeforeReleasing) {
    modules.Hold("ConfigInit");  // never let go, whatever the cancel flag says
    ASSERT_TRUE(VLCoreWrap::GetInstance()->Init());
    ASSERT_TRUE(modules.WaitUntilHeld());

    VLCoreWrap::ReleaseInstance();
    // Without the drain, the count of zero results below would prove nothing, since one could
    // still be queued.
    ASSERT_TRUE(DrainHub());

    EXPECT_FALSE(modules.ReleasedUnderRunningEngineThread());
    EXPECT_EQ(modules.Calls(),
              std::string("EnvDetectorInit ConfigInit EnvDetectorSetCancel ") + kReleases + " " + kReleases);
    EXPECT_EQ(WindowEvents().CountOf(EVT_INIT_RESULT), 0);
}

// Each row sets a module's answer, makes one façade call and checks both the returned value and
// the calls passed on. No run comes first: a backup or restore initialises the backup module
// itself, and when that fails the start is not forwarded.
TEST_F(CoreWrapTest, ForwardersReturnModuleResults) {
    typedef std::function<BOOL(VLCoreWrap*)> Call;
    const CString folder = L"D:\\Brenvox\\DocBackup";
    // Neither sorted nor contiguous, so a forwarder that reordered the kinds would fail the
    // comparison in the loop.
    const velmarch::VLFolderKindList kinds = {6, 0, 5};
    struct Case {
        const char* name;
        Call call;
        BOOL* result;   // the module answer under test, or null
        BOOL answer;
        // Null in the rows whose call does not initialise the backup module; the loop then leaves
        // that module's answer as an earlier row set it.
        BOOL* initResult;
        BOOL initAnswer;
        BOOL expected;
        const char* calls;
    } cases[] = {
        {"backup starts after init", [&](VLCoreWrap* c) { return c->StartBackupFiles(folder, kinds); },
         &modules.startBackup, TRUE, &modules.backupInit, TRUE, TRUE, "BackupInit BackupStartBackupFiles"},
        {"backup start refused", [&](VLCoreWrap* c) { return c->StartBackupFiles(folder, kinds); },
         &modules.startBackup, FALSE, &modules.backupInit, TRUE, FALSE, "BackupInit BackupStartBackupFiles"},
        {"backup init fails", [&](VLCoreWrap* c) { return c->StartBackupFiles(folder, kinds); },
         &modules.startBackup, TRUE, &modules.backupInit, FALSE, FALSE, "BackupInit"},
        {"restore starts after init", [&](VLCoreWrap* c) { return c->StartRecoverFiles(folder, kinds); },
         &modules.startRecover, TRUE, &modules.backupInit, TRUE, TRUE, "BackupInit BackupStartRecoverFiles"},
        {"restore init fails", [&](VLCoreWrap* c) { return c->StartRecoverFiles(folder, kinds); },
         &modules.startRecover, TRUE, &modules.backupInit, FALSE, FALSE, "BackupInit"},
        {"reboot prepared", [](VLCoreWrap* c) { return c->PrepareReboot(); }, &modules.rebootRun, TRUE, nullptr,
         FALSE, TRUE, "RebootRun"},
        {"reboot not prepared", [](VLCoreWrap* c) { return c->PrepareReboot(); }, &modules.rebootRun, FALSE,
         nullptr, FALSE, FALSE, "RebootRun"},
        {"pause", [](VLCoreWrap* c) { return c->PauseDownload(); }, &modules.pause, FALSE, nullptr, FALSE, FALSE,
         "DownloaderPause"},
        {"resume", [](VLCoreWrap* c) { return c->ResumeDownload(); }, &modules.resume, TRUE, nullptr, FALSE, TRUE,
         "DownloaderResume"},
        {"stop", [](VLCoreWrap* c) { return c->StopDownload(); }, &modules.stop, FALSE, nullptr, FALSE, FALSE,
         "DownloaderStop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modules.ResetCalls();
        // Emptied so that the kinds of the row before cannot pass for this row's.
        modules.lastKinds.clear();
        *c.result = c.answer;
        if (c.initResult) *c.initResult = c.initAnswer;

        EXPECT_EQ(c.call(VLCoreWrap::GetInstance()), c.expected);
        EXPECT_EQ(modules.Calls(), c.calls);
        // The sum is zero when no start reached the backup module. The recorded folder would then
        // be that of an earlier row, so there is nothing to compare.
        if (modules.CountOf("BackupStartBackupFiles") + modules.CountOf("BackupStartRecoverFiles")) {
            EXPECT_EQ(modules.lastFolder, folder);
            EXPECT_EQ(modules.lastKinds, kinds);
        }
    }
}

// A run without modules must still end in a result, the inspection's failure, instead of leaving
// the windows waiting. Queries give empty values and actions give FALSE.
TEST_F(CoreWrapTest, WithoutModulesEverythingFailsAndNothingReadsAsSuccess) {
    velmarch::SetEngineModules(nullptr);
    EXPECT_FALSE(velmarch::EngineModulesInstalled());

    ASSERT_TRUE(RunToResult());
    EXPECT_EQ(LastInitResult(), CORE_INIT_ENV_FAILED);

    VLCoreWrap* core = VLCoreWrap::GetInstance();
    EXPECT_FALSE(core->IsDownloaderReady());
    EXPECT_FALSE(core->StartBackupFiles(L"D:\\Brenvox\\DocBackup", velmarch::VLFolderKindList(1, 0)));
    EXPECT_FALSE(core->StartRecoverFiles(L"D:\\Brenvox\\DocBackup", velmarch::VLFolderKindList(1, 0)));
    EXPECT_FALSE(core->StartDownload(velmarch::SystemImageInfo()));
    EXPECT_TRUE(core->GetSystemList().empty());
    EXPECT_TRUE(core->GetEnvInfo().hostName.IsEmpty());
    EXPECT_FALSE(core->PauseDownload());
    EXPECT_FALSE(core->ResumeDownload());
    EXPECT_FALSE(core->StopDownload());
    const BOOL prepared = core->PrepareReboot();
    // Read directly after the call, before an EXPECT macro can run code that overwrites the
    // thread's last error.
    const DWORD error = GetLastError();
    EXPECT_FALSE(prepared);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// The run comes first because it registers the façade with the modules' event sources. Events
// raised there on a worker pass through the hub, so they are on record only after a drain.
TEST_F(CoreWrapTest, ModuleEventsReachTheWindowsUntilShutdown) {
    ASSERT_TRUE(RunToResult());

    RaiseFromWorker(&modules.downloaderEvents, EVT_DOWNLOAD_DONE);
    RaiseFromWorker(&modules.backupEvents, EVT_BACKUP_DONE);
    ASSERT_TRUE(DrainHub());
    EXPECT_EQ(WindowEvents().CountOf(EVT_DOWNLOAD_DONE), 1);
    EXPECT_EQ(WindowEvents().CountOf(EVT_BACKUP_DONE), 1);

    // The backup module outlives the façade; its worker must not reach the
    // destroyed façade.
    VLCoreWrap::ReleaseInstance();
    // The event source is still alive here, so a façade that had not removed itself would be
    // called after its destruction.
    RaiseFromWorker(&modules.backupEvents, EVT_BACKUP_DONE);
    ASSERT_TRUE(DrainHub());
    // The count is still the one from before the release.
    EXPECT_EQ(WindowEvents().CountOf(EVT_BACKUP_DONE), 1);
}

// A release must not create an instance just to destroy it, which would show as module calls.
TEST_F(CoreWrapTest, ReleaseWithoutInstanceDoesNothing) {
    VLCoreWrap::ReleaseInstance();
    VLCoreWrap::ReleaseInstance();
    EXPECT_EQ(modules.Calls(), "");

    // This instance is created but not run. Its own release may record calls, so the list is
    // emptied before the release that has to stay silent.
    VLCoreWrap::GetInstance();
    VLCoreWrap::ReleaseInstance();
    modules.ResetCalls();
    VLCoreWrap::ReleaseInstance();
    EXPECT_EQ(modules.Calls(), "");
}
