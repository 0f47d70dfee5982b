// The stand-in download engine's host process: serves the task table its
// library keeps in a shared area, running one HTTP transfer per started
// task. Each transfer resumes from the bytes its working file holds, and
// the complete file takes its final name before the task reports finished.
//   minithunderplatform.exe <area name> <library's process id>
#include <windows.h>
#include <shellapi.h>

#include <curl/curl.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "download/xl_records.h"
#include "standin_area.h"

namespace {

StandinArea* g_area = nullptr;
HANDLE g_mutex = nullptr;
volatile LONG g_quit = 0;
volatile LONG g_running = 0;

class AreaLock {
public:
    AreaLock() : m_held(WaitForSingleObject(g_mutex, 10000) != WAIT_TIMEOUT) {}
    ~AreaLock() {
        if (m_held) ReleaseMutex(g_mutex);
    }

private:
    bool m_held;
};

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string out(size - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

struct Transfer {
    int slotIndex;
    LONG id;
    HANDLE file;
    LONGLONG offset;    // bytes the working file held when this request began
    LONGLONG received;  // bytes in the working file now
    LONGLONG holdAfter;
    LONG throttle;
    LONG stopLagMs;
    DWORD started;
    DWORD speedTick;
    LONGLONG speedBytes;
    bool stopped;
    DWORD writeError;  // the system's reason when a write of the body failed
};

// Read without the area's mutex (two aligned 32-bit words), since it is
// asked for every body block and the mutex is a system call.
bool StillWanted(const Transfer& transfer) {
    if (g_quit) return false;
    StandinSlot& slot = g_area->slots[transfer.slotIndex];
    return InterlockedCompareExchange(&slot.id, 0, 0) == transfer.id &&
           InterlockedCompareExchange(&slot.command, 0, 0) == kCommandRun;
}

void Publish(Transfer& transfer, LONGLONG total) {
    const DWORD now = GetTickCount();
    AreaLock lock;
    StandinSlot& slot = g_area->slots[transfer.slotIndex];
    if (slot.id != transfer.id) return;
    slot.state = kXLTaskDownloading;
    slot.received = transfer.received;
    if (total > 0) slot.total = total;
    if (now - transfer.speedTick >= 1000) {
        slot.speed = static_cast<LONG>((transfer.received - transfer.speedBytes) * 1000 / (now - transfer.speedTick));
        transfer.speedTick = now;
        transfer.speedBytes = transfer.received;
    }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.holdAfter >= 0 && transfer.received + static_cast<LONGLONG>(bytes) > transfer.holdAfter) {
        // A transfer that stops moving in the middle: it stays "running"
        // with no new bytes until it is stopped.
        while (StillWanted(transfer)) Sleep(50);
        transfer.stopped = true;
        return 0;
    }
    // A stop is seen between body blocks as well as in the progress
    // callback, which the library calls only now and then.
    if (!StillWanted(transfer)) {
        transfer.stopped = true;
        return 0;
    }
    DWORD written = 0;
    const BOOL wrote = WriteFile(transfer.file, data, static_cast<DWORD>(bytes), &written, nullptr);
    if (!wrote || written != bytes) {
        // What reached the file stays part of it; a short write is a full drive.
        transfer.received += written;
        transfer.writeError = wrote ? ERROR_DISK_FULL : GetLastError();
        return 0;
    }
    transfer.received += bytes;
    if (transfer.throttle > 0) {
        const DWORD due = static_cast<DWORD>((transfer.received - transfer.offset) * 1000 / transfer.throttle);
        const DWORD spent = GetTickCount() - transfer.started;
        if (due > spent) Sleep(due - spent > 200 ? 200 : due - spent);
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    Publish(transfer, total > 0 ? transfer.offset + total : 0);
    if (!StillWanted(transfer)) {
        transfer.stopped = true;
        return 1;
    }
    return 0;
}

// One request from the working file's current length. CURLE_OK, or the
// library's code.
CURLcode Request(Transfer& transfer, const std::string& url, long& status) {
    LARGE_INTEGER size = {};
    GetFileSizeEx(transfer.file, &size);
    transfer.offset = transfer.received = size.QuadPart;
    LARGE_INTEGER end = {};
    SetFilePointerEx(transfer.file, end, nullptr, FILE_END);
    transfer.started = transfer.speedTick = GetTickCount();
    transfer.speedBytes = transfer.received;

    CURL* easy = curl_easy_init();
    if (!easy) return CURLE_FAILED_INIT;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "BrenvoxStandinEngine/1.0");
    curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(transfer.offset));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(easy);
    status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return code;
}

void Finish(const Transfer& transfer, LONG state, LONG errorKind) {
    AreaLock lock;
    StandinSlot& slot = g_area->slots[transfer.slotIndex];
    if (slot.id != transfer.id) return;
    slot.state = state;
    slot.errorKind = errorKind;
    slot.received = transfer.received;
    if (state == kXLTaskFinished) slot.total = transfer.received;
    slot.speed = 0;
    // A transfer runs once per start: only a new XL_StartTask runs it again.
    slot.command = kCommandIdle;
    slot.busy = 0;
}

DWORD WINAPI TransferThread(void* parameter) {
    const int index = static_cast<int>(reinterpret_cast<INT_PTR>(parameter));
    Transfer transfer = {};
    transfer.slotIndex = index;
    std::string url;
    wchar_t partPath[kStandinPathChars], finalPath[kStandinPathChars];
    {
        AreaLock lock;
        StandinSlot& slot = g_area->slots[index];
        transfer.id = slot.id;
        transfer.holdAfter = slot.holdAfter;
        transfer.throttle = slot.throttle;
        transfer.stopLagMs = slot.stopLagMs;
        url = Utf8(slot.url);
        memcpy(partPath, slot.partPath, sizeof(partPath));
        memcpy(finalPath, slot.finalPath, sizeof(finalPath));
    }
    transfer.file = CreateFileW(partPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (transfer.file == INVALID_HANDLE_VALUE) {
        Finish(transfer, kXLTaskFailed, 2);
        InterlockedDecrement(&g_running);
        return 0;
    }
    long status = 0;
    CURLcode code = Request(transfer, url, status);
    if (!transfer.stopped && transfer.offset > 0 && (code == CURLE_RANGE_ERROR || status == 416)) {
        // The server would not resume: start the file again from byte 0.
        LARGE_INTEGER zero = {};
        SetFilePointerEx(transfer.file, zero, nullptr, FILE_BEGIN);
        SetEndOfFile(transfer.file);
        code = Request(transfer, url, status);
    }
    // An engine slow to let go: the stopped transfer's working file stays
    // open a while longer, and the task stays busy.
    if (transfer.stopped && transfer.stopLagMs > 0) Sleep(static_cast<DWORD>(transfer.stopLagMs));
    CloseHandle(transfer.file);
    if (transfer.stopped) {
        Finish(transfer, kXLTaskPaused, 0);
    } else if (code == CURLE_OK) {
        if (MoveFileExW(partPath, finalPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            Finish(transfer, kXLTaskFinished, 0);
        else
            Finish(transfer, kXLTaskFailed, 3);
    } else if (transfer.writeError == ERROR_DISK_FULL || transfer.writeError == ERROR_HANDLE_DISK_FULL) {
        // A full drive is told by the system's own reason; the working file
        // keeps what was fetched, and the next start resumes it.
        Finish(transfer, kXLTaskFailed, static_cast<LONG>(transfer.writeError));
    } else {
        // The library's code as the error kind, kept clear of the kind the
        // caller reads as "no route".
        Finish(transfer, kXLTaskFailed, 1000 + static_cast<LONG>(code));
    }
    InterlockedDecrement(&g_running);
    return 0;
}

void StartWaitingTransfers() {
    AreaLock lock;
    for (int i = 0; i < kStandinSlots; ++i) {
        StandinSlot& slot = g_area->slots[i];
        if (slot.id == 0 || slot.command != kCommandRun || slot.busy) continue;
        slot.busy = 1;
        InterlockedIncrement(&g_running);
        HANDLE thread = CreateThread(nullptr, 0, &TransferThread, reinterpret_cast<void*>(static_cast<INT_PTR>(i)),
                                     0, nullptr);
        if (thread) {
            CloseHandle(thread);
        } else {
            slot.busy = 0;
            slot.state = kXLTaskFailed;
            slot.errorKind = 4;
            InterlockedDecrement(&g_running);
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 3) return 2;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, arguments[1]);
    if (!mapping) return 3;
    g_area = static_cast<StandinArea*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(StandinArea)));
    if (!g_area || g_area->magic != kStandinMagic) return 3;
    wchar_t mutexName[128];
    StandinMutexName(arguments[1], mutexName, 128);
    g_mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutexName);
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, wcstoul(arguments[2], nullptr, 10));
    if (!g_mutex || !parent) return 4;
    LocalFree(arguments);
    curl_global_init(CURL_GLOBAL_ALL);

    InterlockedExchange(&g_area->hostReady, 1);
    while (!InterlockedCompareExchange(&g_area->quit, 0, 0) && WaitForSingleObject(parent, 20) == WAIT_TIMEOUT)
        StartWaitingTransfers();

    InterlockedExchange(&g_quit, 1);
    for (int waited = 0; g_running > 0 && waited < 3000; waited += 10) Sleep(10);
    return 0;
}
