// How the window answers while a large image downloads: the agent times a
// posted message's way through the interface thread every 20 ms, first with the
// check step on screen (the window idle), then from the start of the
// download to the reboot step (transfer and digest check). Prints the
// figures of both and their ratio; it asserts nothing about time.
//
// Each round trip ends with a look at the road taken on the interface thread
// in the queue's own order, behind the timed message: what the thread had
// done by the time it answered. From the reboot step's first showing until
// its boot preparation (on the engine's worker) has ended, the round trips
// are the reboot step's figure, not the download's. A look sent instead of
// posted is answered out of the queue's order: it could read the download
// step just before the thread took the digest result, and the next round
// trip, queued behind it, counted the reboot step's work as the download's.
//
//   run by bench/install_flow/run.sh, which serves the image from nginx
//   and passes BRENVOX_BENCH_URL, BRENVOX_BENCH_MD5 and BRENVOX_BENCH_SIZE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine_events.h"
#include "event_hub.h"
#include "road_bed.h"
#include "road_steps.h"
#include "vl_install_sys_dlg.h"
#include "vl_message_box.h"
#include "vl_reboot_dlg.h"

using namespace roadtest;

namespace {

double NowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The road as the interface thread saw it when it answered a round trip.
struct RoadSeen {
    int step = -1;
    bool prepared = false;  // the reboot step's preparation has run (or failed)
    int boxes = 0;
};

// A window of the interface thread that takes the look behind the timed
// message: posted, so that it comes in the queue's order.
class RoadLook {
public:
    enum { kLookMessage = WM_APP + 0x3B0 };

    // On the interface thread.
    RoadLook() : m_answered(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &RoadLook::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BrenvoxBenchRoadLook";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RoadLook() {
        if (m_window) DestroyWindow(m_window);
        CloseHandle(m_answered);
    }

    // From the agent's thread: the message to the main window, the look
    // behind it; the milliseconds until the look was taken. The bound only
    // ends a measurement whose window never answers (then -1).
    double RoundTrip(HWND main, RoadSeen& seen) {
        const double start = NowMs();
        PostMessageW(main, WM_NULL, 0, 0);
        PostMessageW(m_window, kLookMessage, 0, 0);
        if (WaitForSingleObject(m_answered, 600000) != WAIT_OBJECT_0) return -1;
        const double elapsed = NowMs() - start;
        seen = m_seen;
        return elapsed;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        RoadLook* self = reinterpret_cast<RoadLook*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != kLookMessage || !self) return DefWindowProcW(window, message, wParam, lParam);
        RoadSeen seen;
        if (VLInstallSysDlg* page = VLInstallSysDlg::PeekInstance()) seen.step = page->GetCurrentStep();
        if (VLRebootDlg* reboot = VLRebootDlg::PeekInstance())
            seen.prepared = reboot->IsRebootPrepared() || reboot->HasPreparationFailed();
        seen.boxes = VLMessageBox::OpenCount();
        self->m_seen = seen;
        SetEvent(self->m_answered);
        return 0;
    }

    HWND m_window = nullptr;
    HANDLE m_answered;
    RoadSeen m_seen;
};

// The interface thread's processor time (user and kernel), in ms.
double ThreadCpuMs(HANDLE thread) {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(thread, &created, &ended, &kernel, &user)) return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return static_cast<double>(k.QuadPart + u.QuadPart) / 10000.0;
}

// Counts the download's progress events as the interface thread takes them.
class ProgressEvents : public velmarch::EngineEventListener {
public:
    void OnEngineEvent(int, const void*) override { InterlockedIncrement(&m_count); }
    LONG Count() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_count), 0, 0); }

private:
    volatile LONG m_count = 0;
};

struct Figures {
    size_t count = 0;
    double median = 0, p99 = 0, max = 0;
    size_t over = 0;
};

Figures Summarise(std::vector<double> samples, double limit) {
    Figures figures;
    if (samples.empty()) return figures;
    std::sort(samples.begin(), samples.end());
    figures.count = samples.size();
    figures.median = samples[samples.size() / 2];
    figures.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    figures.max = samples.back();
    figures.over = static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [&](double v) { return v > limit; }));
    return figures;
}

class Responsiveness : public RoadBed {};

}  // namespace

TEST_F(Responsiveness, RoundTripsWhileALargeImageDownloads) {
    const char* url = getenv("BRENVOX_BENCH_URL");
    const char* md5 = getenv("BRENVOX_BENCH_MD5");
    const char* size = getenv("BRENVOX_BENCH_SIZE");
    ASSERT_TRUE(url && md5 && size) << "run through bench/install_flow/run.sh";
    // The engine's path (its host transfers, the program hears every 500
    // ms), or HTTP's: the engine refuses the task at once and the program's
    // own transfer reports to the window.
    const char* pathName = getenv("BRENVOX_BENCH_PATH");
    const bool overHttp = pathName && strcmp(pathName, "http") == 0;
    UseEngine(overHttp ? "create=fail\r\n" : "");
    CatalogueImage image = Image(901, "Win10 64位", "", "", 1024, 0);
    image.url = url;
    image.md5 = md5;
    image.size = _atoi64(size);
    UseCatalogue({image});

    std::vector<double> idle, busy, preparing;
    double downloadMs = 0, clickMs = 0, preparationMs = 0, cpuMs = 0, idleCpuMs = 0, restCpuMs = 0;
    LONG events = 0;
    RoadLook look;
    // The interface thread is this one: the main window runs here.
    HANDLE interfaceThread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &interfaceThread,
                    THREAD_QUERY_INFORMATION, FALSE, 0);
    ProgressEvents progress;
    velmarch::EngineEventHub::GetInstance()->AddListener(EVT_DOWNLOAD_PROGRESS, &progress);
    Run(
        [&](UiAgent& a) {
            const HWND main = a.WaitForHost(HOST_MAIN);
            ASSERT_TRUE(main);
            a.Click(main, 30001);
            ASSERT_TRUE(WaitForText(a, main, kActionButton, L"下一步", 60000));
            RoadSeen seen;
            // The window left alone, for the processor time it takes unasked.
            const double restStart = NowMs();
            const double restCpuStart = ThreadCpuMs(interfaceThread);
            Sleep(2000);
            restCpuMs = (ThreadCpuMs(interfaceThread) - restCpuStart) * 1000.0 / (NowMs() - restStart);
            const double idleStart = NowMs();
            const double idleCpuStart = ThreadCpuMs(interfaceThread);
            for (int i = 0; i < 150; ++i) {
                idle.push_back(look.RoundTrip(main, seen));
                Sleep(20);
            }
            idleCpuMs = (ThreadCpuMs(interfaceThread) - idleCpuStart) * 1000.0 / (NowMs() - idleStart);
            const double clickStart = NowMs();
            const double cpuStart = ThreadCpuMs(interfaceThread);
            const LONG eventsStart = progress.Count();
            a.Click(main, kActionButton);
            clickMs = NowMs() - clickStart;
            const double start = NowMs();
            // Up to half an hour for the transfer and the digest; a failure
            // (its question, or the choice again) ends the measurement.
            double reached = 0;
            while (NowMs() - start < 1800000.0) {
                const double trip = look.RoundTrip(main, seen);
                ASSERT_GE(trip, 0.0) << "the window stopped answering";
                if (seen.step == VLInstallSysDlg::StepReboot) {
                    if (reached == 0) {
                        reached = NowMs();
                        downloadMs = reached - start;
                        cpuMs = ThreadCpuMs(interfaceThread) - cpuStart;
                        events = progress.Count() - eventsStart;
                    }
                    preparing.push_back(trip);
                    if (seen.prepared) {
                        preparationMs = NowMs() - reached;
                        break;
                    }
                } else {
                    busy.push_back(trip);
                }
                if (seen.step == VLInstallSysDlg::StepSystemChoice || seen.boxes > 0) break;
                Sleep(20);
            }
            if (reached == 0) {
                downloadMs = NowMs() - start;
                cpuMs = ThreadCpuMs(interfaceThread) - cpuStart;
                events = progress.Count() - eventsStart;
            }
            EXPECT_EQ(VLInstallSysDlg::StepReboot, CurrentStep(a)) << "the image did not verify";
            const HWND reboot = a.WaitForHost(HOST_REBOOT);
            if (reboot) a.Click(reboot, 31261);
        },
        1900000);
    velmarch::EngineEventHub::GetInstance()->RemoveListener(&progress);
    if (interfaceThread) CloseHandle(interfaceThread);

    const Figures quiet = Summarise(idle, 100.0);
    const Figures loaded = Summarise(busy, 100.0);
    printf("image: %d MiB in %.1f s (transfer and digest)\n", static_cast<int>(_atoi64(size) / 1048576),
           downloadMs / 1000.0);
    printf("round trip, idle:        n=%u median %.2f ms  p99 %.2f ms  max %.2f ms\n",
           static_cast<unsigned>(quiet.count), quiet.median, quiet.p99, quiet.max);
    printf("round trip, downloading: n=%u median %.2f ms  p99 %.2f ms  max %.2f ms  over 100 ms: %u\n",
           static_cast<unsigned>(loaded.count), loaded.median, loaded.p99, loaded.max,
           static_cast<unsigned>(loaded.over));
    if (quiet.p99 > 0) printf("ratio (downloading p99 / idle p99): %.2f\n", loaded.p99 / quiet.p99);
    printf("max round trip while downloading: %.1f ms (aim: under 100 ms)\n", loaded.max);
    // What the stream of progress costs the window: its thread's processor
    // time (each event, its texts and paints) over the transfer and digest.
    const double seconds = downloadMs > 0 ? downloadMs / 1000.0 : 1.0;
    printf("interface thread while downloading (%s path): %.1f ms of processor time a second, %d progress events "
           "(%.1f a second); idle, %.1f ms a second (%.1f left alone)\n",
           overHttp ? "HTTP" : "engine", cpuMs / seconds, static_cast<int>(events), events / seconds, idleCpuMs,
           restCpuMs);
    // The engine's host did the transfer only when it started a task.
    const bool engineRan = EngineCalls().find("start ") != std::string::npos;
    EXPECT_EQ(!overHttp, engineRan) << "the transfer did not take the path asked for";
    // Outside the download: the click that starts it (the tray balloon
    // included), and the round trips from the reboot step's first showing
    // to the end of its boot preparation.
    const Figures step = Summarise(preparing, 100.0);
    printf("the click that starts the download: %.1f ms\n", clickMs);
    printf("round trip, boot preparation: n=%u median %.2f ms  max %.2f ms  over %.1f s of preparation\n",
           static_cast<unsigned>(step.count), step.median, step.max, preparationMs / 1000.0);
    fflush(stdout);
}
