// The window stays the user's while the downloaded image's digest is being
// checked, however long the check takes (seconds for an image of several
// gigabytes read from a disk): the test holds the check itself, inside the
// image downloader's worker, and the main window must still answer a sent
// message and a person's clicks; let go, the check's result reaches the
// download step and the road goes on to the reboot step.
#include <gtest/gtest.h>

#include "engine_events.h"
#include "engine_modules.h"
#include "event_hub.h"
#include "road_bed.h"
#include "road_steps.h"
#include "vl_install_sys_dlg.h"
#include "vl_message_box.h"

using namespace roadtest;

namespace {

const UINT kInstallTab = 2001;
const UINT kBackupTab = 2002;
const UINT kBackupPage = 3002;
const UINT kCloseButton = 1000;
const UINT kPhaseLabel = 31262;

// Listens to the image downloader itself, on its worker: at the digest
// check's first progress report the worker stays inside this call until
// the test lets it go, so the check is held halfway through the image. The
// bound only keeps a broken program from hanging the test.
class DigestGate : public velmarch::VLEventListener {
public:
    explicit DigestGate(DWORD boundMs = 60000)
        : m_held(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_boundMs(boundMs),
          m_holding(0),
          m_seen(0) {}
    ~DigestGate() override {
        SetEvent(m_release);
        CloseHandle(m_held);
        CloseHandle(m_release);
    }
    int OnEvent(int eventId, const void*, int) override {
        if (eventId != EVT_MD5_PROGRESS || InterlockedIncrement(&m_seen) != 1) return 1;
        InterlockedExchange(&m_holding, 1);
        SetEvent(m_held);
        WaitForSingleObject(m_release, m_boundMs);
        InterlockedExchange(&m_holding, 0);
        return 1;
    }
    // Waits until the worker is held in the check.
    bool WaitUntilHeld(DWORD milliseconds) { return WaitForSingleObject(m_held, milliseconds) == WAIT_OBJECT_0; }
    // The worker is inside the gate right now: the check has not gone on.
    bool Holding() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_holding), 0, 0) != 0; }
    void Release() { SetEvent(m_release); }

private:
    HANDLE m_held;
    HANDLE m_release;
    const DWORD m_boundMs;
    volatile LONG m_holding;
    volatile LONG m_seen;
};

class DigestHold : public RoadBed {
protected:
    void SetUp() override {
        RoadBed::SetUp();
        UseCatalogue({Image(402, "Win10 64位", "/install_road/road.GHO", "road.GHO", 1024, 0)});
    }
    void TearDown() override {
        m_events.Stop();
        RoadBed::TearDown();
    }

    HubEvents m_events;
};

}  // namespace

TEST_F(DigestHold, TheWindowAnswersWhileTheDigestCheckIsHeldAndItsResultComesOnceItGoesOn) {
    DigestGate gate;
    velmarch::VLEventDispatcher* downloader = velmarch::EngineModules().DownloaderEvents();
    ASSERT_TRUE(downloader);
    downloader->AddListener(&gate);
    Run([&](UiAgent& a) {
        const HWND main = a.WaitForHost(HOST_MAIN);
        ASSERT_TRUE(main);
        a.Click(main, 30001);
        const HWND check = a.WaitForHost(HOST_CHECK);
        ASSERT_TRUE(check && WaitForCheckEnd(a, main, check));
        m_events.Listen(a, {EVT_DOWNLOAD_DONE, EVT_MD5_BEGIN, EVT_MD5_RESULT});
        a.Click(main, kActionButton);
        ASSERT_TRUE(gate.WaitUntilHeld(60000)) << "the digest check never began";

        // While the check is held: a sent message is answered, and the
        // window shows what the check has told it so far.
        SendMessageW(main, WM_NULL, 0, 0);
        EXPECT_TRUE(gate.Holding()) << "the window answered only once the digest check went on";
        EXPECT_TRUE(a.WaitUntil([&] { return m_events.Count(EVT_MD5_BEGIN) > 0; }))
            << "the check's beginning did not reach the window";
        EXPECT_EQ(1, m_events.Count(EVT_DOWNLOAD_DONE));
        EXPECT_EQ(0, m_events.Count(EVT_MD5_RESULT));
        EXPECT_EQ(VLInstallSysDlg::StepDownload, CurrentStep(a));
        const HWND download = a.WaitForHost(HOST_DOWNLOAD);
        ASSERT_TRUE(download);
        EXPECT_TRUE(WaitForText(a, download, kPhaseLabel, L"正在校验文件：")) << "the step does not say it checks";
        Shot(a, main, "digest-held");
        // A person's clicks: to the backup page and back.
        a.Click(main, kBackupTab);
        const HWND page = a.WaitForHost(kBackupPage);
        EXPECT_TRUE(page && a.WaitUntil([&] { return IsWindowVisible(page) != FALSE; }))
            << "the backup page did not come";
        a.Click(main, kInstallTab);
        EXPECT_TRUE(a.WaitUntil([&] { return page && IsWindowVisible(page) == FALSE; }))
            << "the install page did not come back";
        EXPECT_TRUE(gate.Holding()) << "the clicks were taken only once the digest check went on";
        EXPECT_EQ(0, m_events.Count(EVT_MD5_RESULT)) << "a result came while the check was held";

        // Let go: the result that waited behind the check reaches the step.
        gate.Release();
        EXPECT_TRUE(a.WaitUntil([&] { return m_events.Count(EVT_MD5_RESULT) > 0; }, 60000))
            << "no digest result came after the check went on";
        EXPECT_TRUE(WaitForStep(a, VLInstallSysDlg::StepReboot)) << "the verified image did not lead on";
        EXPECT_TRUE(ImageVerified(a));

        a.Click(main, kCloseButton);
        a.AnswerMessageBox(VLMessageBox::AnswerOk);
        WaitForMainEnd(a);
    });
    gate.Release();
    downloader->RemoveListener(&gate);
    EXPECT_EQ(0, Restarts());
}
