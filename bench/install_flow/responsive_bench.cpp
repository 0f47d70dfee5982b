// How the window answers while a large image downloads: the agent times a
// posted message's way through the interface thread every 20 ms, first with the
// check step on screen (the window idle), then from the start of the
// download to the reboot step (transfer and digest check). Prints the
// figures of both and their ratio; it asserts nothing about time.
//
//   run by bench/install_flow/run.sh, which serves the image from nginx
//   and passes BRENVOX_BENCH_URL, BRENVOX_BENCH_MD5 and BRENVOX_BENCH_SIZE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "road_bed.h"
#include "road_steps.h"
#include "vl_install_sys_dlg.h"

using namespace roadtest;

namespace {

double NowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A message posted to the main window and a marker behind it, back from
// the interface thread's queue: what a click or a key waits for. (A sent
// message would pass even while that thread waits inside a call of its own.)
double RoundTripMs(UiAgent& agent, HWND main) {
    const double start = NowMs();
    agent.PostAndWait(main, WM_NULL, 0, 0);
    return NowMs() - start;
}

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
    CatalogueImage image = Image(901, "Win10 64位", "", "", 1024, 0);
    image.url = url;
    image.md5 = md5;
    image.size = _atoi64(size);
    UseCatalogue({image});

    std::vector<double> idle, busy;
    double downloadMs = 0, clickMs = 0, lastStepReadMs = 0;
    Run(
        [&](UiAgent& a) {
            const HWND main = a.WaitForHost(HOST_MAIN);
            ASSERT_TRUE(main);
            a.Click(main, 30001);
            ASSERT_TRUE(WaitForText(a, main, kActionButton, L"下一步", 60000));
            for (int i = 0; i < 150; ++i) {
                idle.push_back(RoundTripMs(a, main));
                Sleep(20);
            }
            const double clickStart = NowMs();
            a.Click(main, kActionButton);
            clickMs = NowMs() - clickStart;
            const double start = NowMs();
            // Up to half an hour for the transfer and the digest; a failure
            // (its question, or the choice again) ends the measurement.
            while (NowMs() - start < 1800000.0) {
                const double asked = NowMs();
                const int step = CurrentStep(a);
                lastStepReadMs = NowMs() - asked;
                if (step == VLInstallSysDlg::StepReboot || step == VLInstallSysDlg::StepSystemChoice) break;
                if (MessageBoxesOpen(a) > 0) break;
                busy.push_back(RoundTripMs(a, main));
                Sleep(20);
            }
            downloadMs = NowMs() - start;
            EXPECT_EQ(VLInstallSysDlg::StepReboot, CurrentStep(a)) << "the image did not verify";
            const HWND reboot = a.WaitForHost(HOST_REBOOT);
            if (reboot) a.Click(reboot, 31261);
        },
        1900000);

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
    // Outside the download, for the record: the click that starts it (the
    // tray balloon included) and the read that waited for the reboot step
    // (the boot preparation runs on the interface thread when it shows).
    printf("the click that starts the download: %.1f ms; reaching the reboot step, boot preparation included: %.1f ms\n",
           clickMs, lastStepReadMs);
    fflush(stdout);
}
