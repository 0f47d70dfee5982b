// The demo build's console road ("/road"): chooses the folders, starts the
// engine thread with the modules this build carries, waits on this (the
// interface) thread for the initialisation result through the event hub,
// prints it, then walks the rest of the main road on its described
// machine without windows: downloads and verifies an image from the
// catalogue, prepares the boot and sends the statistics (it never
// restarts), and shuts the engine down.
#include <windows.h>

#include <stdio.h>

#include "core_wrap.h"
#include "download/vx_res_downloader.h"
#include "engine_events.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "path_provider.h"
#include "demo_road.h"
#include "download/download_events.h"
#include "report/vl_report.h"

namespace {

// Long enough for a configuration download with its retries.
const DWORD kInitResultWaitMs = 180000;

class InitResultListener : public velmarch::EngineEventListener {
public:
    InitResultListener() : m_arrived(false), m_hasCode(FALSE), m_code(-1), m_threadId(0) {}

    void OnEngineEvent(int eventId, const void* data) override {
        if (eventId != EVT_INIT_RESULT) return;
        m_hasCode = ReadEventInt(data, &m_code);
        m_threadId = GetCurrentThreadId();
        m_arrived = true;
    }

    bool Arrived() const { return m_arrived; }
    BOOL HasCode() const { return m_hasCode; }
    int Code() const { return m_code; }
    DWORD ThreadId() const { return m_threadId; }

private:
    bool m_arrived;
    BOOL m_hasCode;
    int m_code;
    DWORD m_threadId;
};

const char* DescribeInitCode(int code) {
    switch (code) {
    case CORE_INIT_OK: return "engine ready";
    case CORE_INIT_ENV_FAILED: return "machine inspection failed";
    case CORE_INIT_CONFIG_FAILED: return "configuration failed";
    case CORE_INIT_BACKUP_FAILED: return "backup module failed to initialise";
    case CORE_INIT_DOWNLOADER_FAILED: return "image downloader failed to initialise";
    case CORE_INIT_REBOOT_FAILED: return "boot preparation failed to initialise";
    }
    return "unknown result";
}

// Runs this thread's messages until the listener has heard what it waits for.
template <typename Listener>
bool PumpUntilArrived(const Listener& listener, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!listener.Arrived()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (listener.Arrived()) break;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
    return true;
}


// Long enough for the sample image over loopback, with its digest.
const DWORD kImageWaitMs = 600000;

// Follows one image download to its end: the digest's result, a failure
// or a stop.
class ImageRoadListener : public velmarch::EngineEventListener {
public:
    ImageRoadListener() : m_arrived(false), m_verified(false), m_lastPercent(-1) {}

    void OnEngineEvent(int eventId, const void* data) override {
        switch (eventId) {
        case EVT_DOWNLOAD_PROGRESS: {
            const velmarch::DownloadProgressEvent* event = static_cast<const velmarch::DownloadProgressEvent*>(data);
            if (event) ShowPercent("download", event->progress);
            break;
        }
        case EVT_DOWNLOAD_DONE:
            printf("download: transfer done\n");
            break;
        case EVT_MD5_BEGIN:
            printf("digest: checking\n");
            m_lastPercent = -1;
            break;
        case EVT_MD5_PROGRESS: {
            const velmarch::MD5CheckEvent* event = static_cast<const velmarch::MD5CheckEvent*>(data);
            if (event) ShowPercent("digest", event->progress);
            break;
        }
        case EVT_MD5_RESULT: {
            const velmarch::MD5CheckEvent* event = static_cast<const velmarch::MD5CheckEvent*>(data);
            m_verified = event && event->result == velmarch::MD5_CHECK_MATCHED;
            if (event) m_path = event->path;
            printf("digest: %s\n", m_verified ? "verified" : "does not match");
            m_arrived = true;
            break;
        }
        case EVT_DOWNLOAD_FAILED:
            printf("download: failed, code %d\n", (int)(INT_PTR)data);
            m_arrived = true;
            break;
        case EVT_DOWNLOAD_STOPPED:
            printf("download: stopped\n");
            m_arrived = true;
            break;
        }
        fflush(stdout);
    }

    bool Arrived() const { return m_arrived; }
    bool Verified() const { return m_verified; }
    const CStringW& Path() const { return m_path; }

private:
    void ShowPercent(const char* what, const velmarch::DownloadProgress& progress) {
        if (progress.total <= 0) return;
        const int percent = (int)(progress.done * 100 / progress.total);
        if (percent / 10 == m_lastPercent / 10) return;
        m_lastPercent = percent;
        printf("%s: %d%% of %.1f MiB\n", what, percent, progress.total / 1048576.0);
    }

    bool m_arrived;
    bool m_verified;
    int m_lastPercent;
    CStringW m_path;
};

// The first image of the catalogue that suits the machine's bitness, else
// the first one; FALSE when the catalogue lists none.
BOOL ChooseImage(velmarch::VLCoreWrap* core, velmarch::SystemImageInfo& chosen) {
    const velmarch::SystemImageList images = core->GetSystemList();
    if (images.empty()) return FALSE;
    const BOOL native64 = core->GetEnvInfo().isNative64;
    chosen = images[0];
    for (size_t i = 0; i < images.size(); ++i) {
        if ((images[i].is32 == 0) == (native64 != FALSE)) {
            chosen = images[i];
            break;
        }
    }
    return TRUE;
}

// Download, digest, boot preparation and statistics, as the windows will
// drive them. Answers the process exit code.
int WalkTheMainRoad(velmarch::VLCoreWrap* core) {
    velmarch::SystemImageInfo chosen;
    const velmarch::SystemImageInfo* image = ChooseImage(core, chosen) ? &chosen : nullptr;
    if (!image) {
        printf("the catalogue lists no image\n");
        return 1;
    }
    // The demo's output goes to a Unix terminal: UTF-8 carries the Chinese
    // title, which the C runtime's own conversion would cut off.
    printf("image: %s from %ls\n", (const char*)CW2A(image->title, CP_UTF8), image->url.GetString());
    velmarch::VLReport* report = velmarch::VLReport::GetInstance();
    report->SetFieldText(L"vrkm_sysDownload", L"downloadSys", image->title);

    static ImageRoadListener road;
    const int events[] = {EVT_DOWNLOAD_PROGRESS, EVT_DOWNLOAD_STOPPED, EVT_DOWNLOAD_FAILED, EVT_DOWNLOAD_DONE,
                          EVT_MD5_BEGIN,         EVT_MD5_PROGRESS,     EVT_MD5_RESULT};
    for (int event : events) velmarch::EngineEventHub::GetInstance()->AddListener(event, &road);
    int code = 1;
    if (!core->StartDownload(*image)) {
        printf("the download could not start\n");
    } else {
        report->SetFieldNumber(L"vrkm_sysDownload", L"start", 1);
        if (!PumpUntilArrived(road, kImageWaitMs)) {
            printf("the download did not end within %lu s\n", kImageWaitMs / 1000);
            core->StopDownload();
        } else if (road.Verified()) {
            printf("image on the data drive: %ls\n", road.Path().GetString());
            const BOOL prepared = core->PrepareReboot();
            printf("boot preparation: %s\n", prepared ? "done; the next start lays the image down" : "failed");
            if (prepared) {
                printf("restart: skipped in the demo\n");
                code = 0;
            }
        }
    }
    report->SetFieldNumber(L"vrkm_sysDownload", L"end", 1);
    printf("statistics: %s\n", report->Report() ? "accepted" : "not accepted");
    return code;
}

}  // namespace

int RunDemoRoad() {
    VLPathProvider* paths = VLPathProvider::GetInstance();
    if (paths->HasDataDrive())
        printf("data folder: %ls\nworking folder: %ls\n", paths->GetPath(PATH_ROOT).GetString(),
               paths->GetPath(PATH_WORK).GetString());
    else
        printf("no drive qualifies for the data folder; no folder was created\n");
    if (!velmarch::EngineModulesInstalled()) printf("engine modules: none installed in this build\n");

    // The hub keeps its listeners for the rest of the process.
    static InitResultListener listener;
    velmarch::EngineEventHub::GetInstance()->AddListener(EVT_INIT_RESULT, &listener);

    velmarch::VLCoreWrap* core = velmarch::VLCoreWrap::GetInstance();
    if (!core->Init()) {
        printf("the engine thread could not start (error %lu)\n", GetLastError());
        velmarch::VLCoreWrap::ReleaseInstance();
        return 1;
    }

    const bool arrived = PumpUntilArrived(listener, kInitResultWaitMs);
    if (!arrived)
        printf("no initialisation result within %lu s\n", kInitResultWaitMs / 1000);
    else if (!listener.HasCode())
        printf("initialisation result arrived without a code\n");
    else
        printf("initialisation result: %d (%s), delivered on the %s thread\n", listener.Code(),
               DescribeInitCode(listener.Code()), listener.ThreadId() == GetCurrentThreadId() ? "interface" : "wrong");

    int code = arrived && listener.HasCode() ? 0 : 1;
    if (code == 0 && listener.Code() == CORE_INIT_OK) code = WalkTheMainRoad(core);

    // The pictures' worker ends first: the engine's shutdown releases the
    // folder registry.
    velmarch::VXResDownloader::ReleaseInstance();
    velmarch::VLCoreWrap::ReleaseInstance();
    printf("engine shut down\n");
    fflush(stdout);
    return code;
}
