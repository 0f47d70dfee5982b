// Time of one backup of a folder by VLBackup, the way the engine runs it
// (worker thread, one event per file), for run.sh to set against the host's
// cp -a of the same tree.
//   bench_backup.exe <source folder> <backup folder>
// Prints "backup_seconds=<s> files=<n> unfinished=<n>".
#include <windows.h>
#include <shlobj.h>

#include <cstdio>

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: bench_backup.exe <source folder> <backup folder>\n");
        return 2;
    }
    g_source = argv[1];
    EndListener listener;
    velmarch::VLBackup backup;
    backup.SetUserFolderResolver(&SourceFolder);
    backup.AddListener(&listener);
    if (!backup.Init()) return 1;

    const double start = Now();
    if (!backup.StartBackupFiles(argv[2], velmarch::VLFolderKindList(1, CSIDL_PERSONAL))) return 1;
    WaitForSingleObject(listener.ended, INFINITE);
    const double seconds = Now() - start;
    backup.WaitUntilIdle(INFINITE);
    backup.RemoveListener(&listener);
    printf("backup_seconds=%.3f files=%ld unfinished=%ld\n", seconds, listener.files,
           static_cast<long>(listener.unfinished));
    return listener.unfinished ? 1 : 0;
}
