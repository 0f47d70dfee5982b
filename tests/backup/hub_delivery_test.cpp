// The run's events as a window receives them: through the event hub, on the
// window's own thread, with the file name and the end event's count intact.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup_harness.h"
#include "event_hub.h"
#include "tree_files.h"

using namespace testbackup;

namespace {

// What the engine façade does with every module event.
class HubForwarder : public velmarch::VLEventListener {
public:
    // Keeps only the pointer: the hub must outlive the forwarder, and the forwarder must be
    // removed from the backup before it goes away.
    explicit HubForwarder(velmarch::EngineEventHub* hub) : m_hub(hub) {}
    int OnEvent(int eventId, const void* data, int size) override {
        m_hub->PostEvent(eventId, data, size);
        return 1;
    }

private:
    velmarch::EngineEventHub* m_hub;
};

// Records what a window would see: the names, the thread of every delivery and the count carried
// by the end event. The test reads these without a lock, and the thread check at its end confirms
// that they were filled on its own thread.
class WindowSide : public velmarch::EngineEventListener {
public:
    void OnEngineEvent(int eventId, const void* data) override {
        threads.push_back(GetCurrentThreadId());
        if (eventId == EVT_BACKUP_FILE)
            names.push_back(static_cast<const velmarch::BackupProgressEvent*>(data)->fileName);
        if (eventId == EVT_BACKUP_DONE) {
            unfinished = velmarch::BackupUnfinishedCount(data);
            ended = true;
        }
    }
    std::vector<std::wstring> names;
    std::vector<DWORD> threads;
    // -1 tells "no end event yet" from a finished run with nothing left behind, which gives 0.
    intptr_t unfinished = -1;
    bool ended = false;
};

// Plays the window's message loop until the end event or for about 60 seconds. The unsigned
// subtraction stays right when the tick count wraps around.
void PumpUntilEnded(const WindowSide& window) {
    const DWORD start = GetTickCount();
    while (!window.ended && GetTickCount() - start < 60000) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        // The queue was emptied just before, so this sleeps until something new arrives. The 50 ms
        // limit lets the loop look at the deadline even when nothing does.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

}  // namespace

class HubDelivery : public BackupCase {};

TEST_F(HubDelivery, WindowReadsTheNamesAndTheCount) {
    const CStringW user = Scratch(L"user"), backup = Scratch(L"backup");
    ASSERT_TRUE(AllInsideScratch({user, backup}));
    ASSERT_TRUE(MakeFile(user + L"\\照片.jpg", "jpg"));
    ASSERT_TRUE(MakeFile(user + L"\\busy.db", "db"));
    PointKindAt(CSIDL_DESKTOP, user);

    velmarch::EngineEventHub hub;
    HubForwarder forwarder(&hub);
    WindowSide window;
    for (int id : {EVT_BACKUP_FILE, EVT_BACKUP_ABORTED, EVT_BACKUP_DONE}) hub.AddListener(id, &window);
    m_backup.AddListener(&forwarder);
    // Share mode 0 keeps the backup from reading busy.db, which makes the count 1. The handle must
    // stay open until the run has ended.
    HANDLE busy = CreateFileW(user + L"\\busy.db", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);

    ASSERT_TRUE(m_backup.Init());
    ASSERT_TRUE(m_backup.StartBackupFiles(backup, {CSIDL_DESKTOP}));
    PumpUntilEnded(window);
    CloseHandle(busy);
    // Wait first, then remove the forwarder: it, the hub and the window are locals that a run
    // still going could call into.
    ASSERT_TRUE(m_backup.WaitUntilIdle(30000));
    m_backup.RemoveListener(&forwarder);

    ASSERT_TRUE(window.ended);
    EXPECT_EQ(1, window.unfinished) << "the window must be able to tell an incomplete backup";
    // Both files are announced, busy.db too although its copy fails; only the count tells the
    // difference.
    EXPECT_EQ(2u, window.names.size());
    EXPECT_NE(window.names.end(), std::find(window.names.begin(), window.names.end(), L"照片.jpg"));
    for (DWORD thread : window.threads) EXPECT_EQ(GetCurrentThreadId(), thread);
}
