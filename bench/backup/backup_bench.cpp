// Time of one backup of a folder by VLBackup, the way the engine runs it
// (worker thread, one event per file), for run.sh to set against other
// copiers of the same tree.
//   bench_backup.exe <source folder> <backup folder> [hub]
// With "hub" every event also travels the way the program's windows get it:
// through an EngineEventHub, posted to a window on the main thread, which
// pumps messages until the end event arrives.
// Prints "backup_seconds=<s> files=<n> unfinished=<n>".
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <string>

#include "backup/vl_backup.h"

namespace {

CString g_source;

BOOL SourceFolder(int, CString& path) {
    path = g_source;
    return TRUE;
}

double Now() {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class EndListener : public velmarch::VLEventListener {
public:
    EndListener() : files(0), unfinished(0), ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~EndListener() override { CloseHandle(ended); }
    int OnEvent(int eventId, const void* data, int) override {
        if (eventId == EVT_BACKUP_FILE) ++files;
        if (eventId == EVT_BACKUP_DONE) {
            unfinished = velmarch::BackupUnfinishedCount(data);
            SetEvent(ended);
        }
        return 1;
    }
    long files;
    intptr_t unfinished;
    HANDLE ended;
};

// The façade's part: every engine event goes on to the hub.
class HubForwarder : public velmarch::VLEventListener {
public:
    explicit HubForwarder(velmarch::EngineEventHub* hub) : m_hub(hub) {}
    int OnEvent(int eventId, const void* data, int size) override {
        m_hub->PostEvent(eventId, data, size);
        return 1;
    }

private:
    velmarch::EngineEventHub* m_hub;
};

// The backup page's part: reads each event on the main thread.
class WindowSide : public velmarch::EngineEventListener {
public:
    WindowSide() : files(0) {}
    void OnEngineEvent(int eventId, const void* data) override {
        if (eventId == EVT_BACKUP_FILE) {
            ++files;
            lastName = static_cast<const velmarch::BackupProgressEvent*>(data)->fileName;
        }
        if (eventId == EVT_BACKUP_DONE) PostQuitMessage(0);
    }
    long files;
    std::wstring lastName;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: bench_backup.exe <source folder> <backup folder> [hub]\n");
        return 2;
    }
    g_source = argv[1];
    const bool throughHub = argc > 3 && !wcscmp(argv[3], L"hub");
    EndListener listener;
    // Made only when asked for: the hub's window is part of what is timed.
    std::unique_ptr<velmarch::EngineEventHub> hub(throughHub ? new velmarch::EngineEventHub() : nullptr);
    HubForwarder forwarder(hub.get());
    WindowSide window;
    velmarch::VLBackup backup;
    backup.SetUserFolderResolver(&SourceFolder);
    backup.AddListener(&listener);
    if (throughHub) {
        // Without its window the hub drops every event, and the end event
        // would never come to the message loop.
        if (!hub->EventWindow()) {
            fprintf(stderr, "the event hub has no window\n");
            return 1;
        }
        hub->AddListener(EVT_BACKUP_FILE, &window);
        hub->AddListener(EVT_BACKUP_DONE, &window);
        backup.AddListener(&forwarder);
    }
    if (!backup.Init()) return 1;

    const double start = Now();
    if (!backup.StartBackupFiles(argv[2], velmarch::VLFolderKindList(1, CSIDL_PERSONAL))) return 1;
    if (throughHub) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }
    WaitForSingleObject(listener.ended, INFINITE);
    const double seconds = Now() - start;
    backup.WaitUntilIdle(INFINITE);
    backup.RemoveListener(&listener);
    backup.RemoveListener(&forwarder);
    printf("backup_seconds=%.3f files=%ld unfinished=%ld\n", seconds, listener.files,
           static_cast<long>(listener.unfinished));
    if (throughHub && window.files != listener.files) {
        fprintf(stderr, "the window side heard %ld of %ld files\n", window.files, listener.files);
        return 1;
    }
    return listener.unfinished ? 1 : 0;
}
