// The stand-in download engine's library. It keeps the task table in a
// shared area that its host process serves: XL_Init starts the host from
// <own folder>\download, the host runs each started task's HTTP transfer,
// and every query reads the counters the host wrote back.
//
// An optional settings file beside the library, xlstandin.ini, section
// [engine], forces the failures a caller must survive:
//   init=fail           XL_Init answers FALSE
//   initDelayMs=N       XL_Init takes N ms longer
//   create=fail         XL_CreateTask answers 0
//   fail=K              a started task fails at once with error kind K
//   stall=1             a started task stays "starting" and moves nothing
//   holdAfter=N         a transfer stops moving after N bytes (stays running)
//   throttle=N          a transfer moves about N bytes per second
//   instant=finish      XL_StartTask returns only when the transfer has ended
//   queryfail=1         XL_QueryTaskInfoEx answers FALSE
//   stopfail=1          XL_StopTask answers FALSE
// Every task call is recorded, one line each, in xlstandin-calls.txt beside
// the library (UTF-8): "create <url>", "start <id>", "stop <id>",
// "delete <id>", so tests can tell that the engine was asked. A stop is
// recorded once the task's transfer has come to rest, so a test that reads
// it knows that no more bytes move for the task.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "download/xl_records.h"
#include "standin_area.h"

#define XL_EXPORT extern "C" __declspec(dllexport)

namespace {

HMODULE g_self = nullptr;
CRITICAL_SECTION g_lock;  // guards the handles below
HANDLE g_mapping = nullptr;
HANDLE g_mutex = nullptr;
HANDLE g_host = nullptr;
StandinArea* g_area = nullptr;
LONG g_nextId = 0x1000;

void OwnFolder(wchar_t* folder, DWORD capacity) {
    DWORD length = GetModuleFileNameW(g_self, folder, capacity);
    if (length == 0 || length >= capacity) length = 0;
    folder[length] = 0;
    wchar_t* cut = wcsrchr(folder, L'\\');
    if (cut) *cut = 0;
}

void SettingsPath(wchar_t* path, DWORD capacity) {
    OwnFolder(path, capacity);
    wcsncat(path, L"\\xlstandin.ini", capacity - wcslen(path) - 1);
}

int SettingInt(const wchar_t* key, int fallback) {
    wchar_t path[MAX_PATH * 2];
    SettingsPath(path, MAX_PATH * 2);
    return static_cast<int>(GetPrivateProfileIntW(L"engine", key, fallback, path));
}

bool SettingIs(const wchar_t* key, const wchar_t* value) {
    wchar_t path[MAX_PATH * 2];
    SettingsPath(path, MAX_PATH * 2);
    wchar_t text[64] = {0};
    GetPrivateProfileStringW(L"engine", key, L"", text, 64, path);
    return _wcsicmp(text, value) == 0;
}

void RecordCall(const wchar_t* what, const wchar_t* detail) {
    wchar_t path[MAX_PATH * 2];
    OwnFolder(path, MAX_PATH * 2);
    wcsncat(path, L"\\xlstandin-calls.txt", MAX_PATH * 2 - wcslen(path) - 1);
    wchar_t line[kStandinUrlChars + 64];
    wsprintfW(line, L"%s %s\r\n", what, detail);
    char bytes[(kStandinUrlChars + 64) * 3];
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, bytes, sizeof(bytes), nullptr, nullptr);
    if (size <= 1) return;
    EnterCriticalSection(&g_lock);
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes, static_cast<DWORD>(size - 1), &written, nullptr);
        CloseHandle(file);
    }
    LeaveCriticalSection(&g_lock);
}

void RecordIdCall(const wchar_t* what, DWORD id) {
    wchar_t text[16];
    wsprintfW(text, L"%lu", id);
    RecordCall(what, text);
}

class AreaLock {
public:
    AreaLock() : m_held(g_mutex && WaitForSingleObject(g_mutex, 10000) != WAIT_TIMEOUT) {}
    ~AreaLock() {
        if (m_held) ReleaseMutex(g_mutex);
    }
    bool Held() const { return m_held && g_area; }

private:
    bool m_held;
};

StandinSlot* FindSlot(DWORD id) {
    if (!g_area || id == 0) return nullptr;
    for (int i = 0; i < kStandinSlots; ++i)
        if (static_cast<DWORD>(g_area->slots[i].id) == id) return &g_area->slots[i];
    return nullptr;
}

// Waits until the host no longer transfers for the slot of id.
void WaitIdle(DWORD id, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            AreaLock lock;
            StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
            if (!slot || !slot->busy) return;
        }
        if (GetTickCount() - start >= milliseconds) return;
        Sleep(10);
    }
}

bool StartHost() {
    wchar_t host[MAX_PATH * 2];
    OwnFolder(host, MAX_PATH * 2);
    wcsncat(host, L"\\download\\minithunderplatform.exe", MAX_PATH * 2 - wcslen(host) - 1);
    wchar_t areaName[96];
    wsprintfW(areaName, L"Local\\BrenvoxXlStandin-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    g_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StandinArea), areaName);
    if (!g_mapping) return false;
    g_area = static_cast<StandinArea*>(MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(StandinArea)));
    if (!g_area) return false;
    memset(g_area, 0, sizeof(StandinArea));
    g_area->magic = kStandinMagic;
    wchar_t mutexName[128];
    StandinMutexName(areaName, mutexName, 128);
    g_mutex = CreateMutexW(nullptr, FALSE, mutexName);
    if (!g_mutex) return false;

    wchar_t command[MAX_PATH * 3];
    wsprintfW(command, L"\"%s\" %s %lu", host, areaName, GetCurrentProcessId());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(host, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    g_host = process.hProcess;
    for (int waited = 0; waited < 10000; waited += 10) {
        if (InterlockedCompareExchange(&g_area->hostReady, 0, 0)) return true;
        if (WaitForSingleObject(g_host, 10) == WAIT_OBJECT_0) return false;
    }
    return false;
}

void StopHost() {
    if (g_area) InterlockedExchange(&g_area->quit, 1);
    if (g_host) {
        if (WaitForSingleObject(g_host, 5000) == WAIT_TIMEOUT) TerminateProcess(g_host, 1);
        CloseHandle(g_host);
        g_host = nullptr;
    }
    if (g_area) UnmapViewOfFile(g_area);
    g_area = nullptr;
    if (g_mapping) CloseHandle(g_mapping);
    g_mapping = nullptr;
    if (g_mutex) CloseHandle(g_mutex);
    g_mutex = nullptr;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        InitializeCriticalSection(&g_lock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

XL_EXPORT BOOL __cdecl XL_Init() {
    const int delay = SettingInt(L"initDelayMs", 0);
    if (delay > 0) Sleep(delay);
    if (SettingIs(L"init", L"fail")) return FALSE;
    EnterCriticalSection(&g_lock);
    bool ok = g_host != nullptr;
    if (!ok) {
        ok = StartHost();
        if (!ok) StopHost();
    }
    LeaveCriticalSection(&g_lock);
    return ok ? TRUE : FALSE;
}

XL_EXPORT BOOL __cdecl XL_UnInit() {
    EnterCriticalSection(&g_lock);
    StopHost();
    LeaveCriticalSection(&g_lock);
    return TRUE;
}

XL_EXPORT DWORD __cdecl XL_CreateTask(XLTaskParams* params) {
    if (!params) return 0;
    wchar_t url[kStandinUrlChars];
    XLCopyField(url, kStandinUrlChars, params->url);
    RecordCall(L"create", url);
    if (SettingIs(L"create", L"fail")) return 0;
    AreaLock lock;
    if (!lock.Held()) return 0;
    for (int i = 0; i < kStandinSlots; ++i) {
        StandinSlot& slot = g_area->slots[i];
        if (slot.id != 0) continue;
        memset(&slot, 0, sizeof(slot));
        LONG id = InterlockedIncrement(&g_nextId);
        if (id == 0 || id == -1) id = InterlockedIncrement(&g_nextId);
        XLCopyField(slot.url, kStandinUrlChars, params->url);
        wsprintfW(slot.finalPath, L"%s\\%s", params->saveFolder, params->fileName);
        wsprintfW(slot.partPath, L"%s.xlpart", slot.finalPath);
        slot.state = kXLTaskPaused;
        slot.holdAfter = -1;
        slot.id = id;  // last: the host ignores a slot without an id
        return static_cast<DWORD>(id);
    }
    return 0;
}

XL_EXPORT BOOL __cdecl XL_StartTask(DWORD id) {
    RecordIdCall(L"start", id);
    const int failKind = SettingInt(L"fail", 0);
    const bool stall = SettingInt(L"stall", 0) != 0;
    const bool instant = SettingIs(L"instant", L"finish");
    {
        AreaLock lock;
        StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
        if (!slot) return FALSE;
        if (slot->state == kXLTaskFinished) return TRUE;
        if (failKind != 0) {
            slot->state = kXLTaskFailed;
            slot->errorKind = failKind;
            return TRUE;
        }
        slot->state = kXLTaskStarting;
        slot->errorKind = 0;
        slot->speed = 0;
        if (stall) return TRUE;
        slot->throttle = SettingInt(L"throttle", 0);
        const int hold = SettingInt(L"holdAfter", -1);
        slot->holdAfter = hold;
        slot->stopLagMs = SettingInt(L"stopLagMs", 0);
        slot->command = kCommandRun;
    }
    if (instant) {
        // The whole transfer happens inside the call, so the task is over
        // when the caller first looks at it.
        Sleep(100);
        for (int waited = 0; waited < 60000; waited += 20) {
            {
                AreaLock lock;
                StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
                if (!slot || slot->state == kXLTaskFinished || slot->state == kXLTaskFailed) break;
            }
            Sleep(20);
        }
    }
    return TRUE;
}

XL_EXPORT BOOL __cdecl XL_StopTask(DWORD id) {
    if (SettingInt(L"stopfail", 0)) {
        RecordIdCall(L"stop", id);
        return FALSE;
    }
    bool known = false;
    {
        AreaLock lock;
        StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
        if (slot) {
            known = true;
            if (slot->command == kCommandRun) slot->command = kCommandStop;
            if (slot->state == kXLTaskStarting && !slot->busy) slot->state = kXLTaskPaused;
        }
    }
    if (known) WaitIdle(id, 10000);
    RecordIdCall(L"stop", id);
    return known ? TRUE : FALSE;
}

XL_EXPORT BOOL __cdecl XL_DeleteTask(DWORD id) {
    RecordIdCall(L"delete", id);
    {
        AreaLock lock;
        StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
        if (!slot) return FALSE;
        slot->command = kCommandStop;
    }
    WaitIdle(id, 10000);
    AreaLock lock;
    StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
    if (!slot) return FALSE;
    slot->id = 0;
    return TRUE;
}

XL_EXPORT BOOL __cdecl XL_QueryTaskInfoEx(DWORD id, XLTaskInfo* info) {
    if (!info || SettingInt(L"queryfail", 0)) return FALSE;
    AreaLock lock;
    StandinSlot* slot = lock.Held() ? FindSlot(id) : nullptr;
    if (!slot) return FALSE;
    info->state = slot->state;
    info->errorKind = slot->errorKind;
    const wchar_t* name = wcsrchr(slot->finalPath, L'\\');
    XLCopyField(info->fileName, sizeof(info->fileName) / sizeof(wchar_t), name ? name + 1 : slot->finalPath);
    info->total = slot->total;
    info->received = slot->received;
    if (slot->total > 0)
        info->fraction = static_cast<float>(static_cast<double>(slot->received) / static_cast<double>(slot->total));
    else
        info->fraction = slot->received > 0 ? 0.0001f : 0.0f;
    if (slot->received > 0 && info->fraction == 0.0f) info->fraction = 0.0001f;
    info->speed = slot->speed;
    info->secondSpeed = 0;
    info->thirdSpeed = 0;
    return TRUE;
}

XL_EXPORT BOOL __cdecl XL_DelTempFile(XLTaskParams* params) {
    if (!params) return FALSE;
    wchar_t part[kStandinPathChars + 16];
    wsprintfW(part, L"%s\\%s.xlpart", params->saveFolder, params->fileName);
    DeleteFileW(part);
    return TRUE;
}

XL_EXPORT void __cdecl XL_SetSpeedLimit(int) {}
XL_EXPORT void __cdecl XL_SetUploadSpeedLimit(int, int) {}
