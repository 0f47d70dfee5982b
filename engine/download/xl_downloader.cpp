/*
 * Runs transfers in the outside download engine, which is reached through DownWrapper. Init checks
 * the engine's files and starts two threads: one initialises the library and sets m_ready, the
 * other works the tasks. CreateTask, StartTask and PauseTask wait for m_ready, put an id into a
 * queue and set an event; the worker then starts or stops the task, polls the table of tasks at an
 * interval and reports to their listeners with no lock held. m_tableLock guards the table, and
 * each queue has its own lock. Uninit ends the threads before it closes the events and lets the
 * library go.
 */
#include "download/xl_downloader.h"

// Must stand before psapi.h: with version 1 GetModuleFileNameExW is taken from psapi.dll, while
// later versions bind to a kernel32 export that systems before Windows 7 do not have.
#define PSAPI_VERSION 1
#include <psapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <string.h>

#include <new>
#include <vector>

#include "system/async_log.h"
#include "inspect/ping_probe.h"
#include "system_tool.h"

const wchar_t DxlDownloader::kRegistrationKey[] = L"Software\\Dornwell\\antivirus\\sysopt";
const wchar_t DxlDownloader::kRegistrationValue[] = L"register_xldownloader";
const wchar_t DxlDownloader::kHostName[] = L"minithunderplatform.exe";

namespace {

DxlDownloader g_xlDownloader;

CStringW JoinPath(const CStringW& folder, const wchar_t* name) {
    CStringW path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\') path += L"\\";
    path += name;
    return path;
}

// The long full form of a path, for comparing two spellings of one file.
CStringW LongFullPath(const wchar_t* path) {
    wchar_t full[MAX_PATH * 2] = {0};
    DWORD length = GetFullPathNameW(path, MAX_PATH * 2, full, nullptr);
    // A length of the buffer's size or more means that the path did not fit and the buffer is not
    // usable, so the spelling reached so far is returned. The same holds for GetLongPathNameW
    // below, which also fails for a file that does not exist.
    if (length == 0 || length >= MAX_PATH * 2) return CStringW(path);
    wchar_t longer[MAX_PATH * 2] = {0};
    length = GetLongPathNameW(full, longer, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2) return CStringW(full);
    return CStringW(longer);
}

// The url may be null, as when _DeleteEngineTask describes a working file by name and folder
// alone; the field then stays empty from the memset.
void FillTaskParams(XLTaskParams& params, const wchar_t* url, const wchar_t* fileName, const wchar_t* folder) {
    memset(&params, 0, sizeof(params));
    if (url) XLCopyField(params.url, sizeof(params.url) / sizeof(wchar_t), url);
    XLCopyField(params.fileName, sizeof(params.fileName) / sizeof(wchar_t), fileName);
    XLCopyField(params.saveFolder, sizeof(params.saveFolder) / sizeof(wchar_t), folder);
    params.option18096 = 0;
    params.option18356 = 0;
    params.option18360 = 5;
    params.option18364 = 0;
    params.option18368 = 1;
}

void ResetTaskInfo(XLTaskInfo& info) {
    memset(&info, 0, sizeof(info));
    // Paused is the neutral state: after a failed query the caller sees a task that is neither
    // running nor failed. The pause branch of the worker and the wait in Uninit rely on this, as
    // they ignore the query's result.
    info.state = kXLTaskPaused;
    info.errorKind = 0;
    info.fraction = 0.0f;
    info.flag1164 = 0;
    info.value1165 = 0;
}

}  // namespace

DxlDownloader& DxlDownloader::Instance() { return g_xlDownloader; }

DxlDownloader::DxlDownloader()
    : m_initThread(this, &DxlDownloader::_InitThread),
      m_failedChecks(0),
      m_mayRetry(1),
      m_ready(0),
      m_workerThread(this, &DxlDownloader::_WorkerThread),
      m_pauseEvent(nullptr),
      m_activeEvent(nullptr),
      m_quitEvent(nullptr),
      m_wrapper(nullptr),
      m_tickHigh(0),
      m_tickLast(0) {}

DxlDownloader::~DxlDownloader() {
    // At process exit the threads are gone already; only handles remain.
    _CloseEvents();
}

void DxlDownloader::SetProbeHosts(const char* first, const char* second) {
    m_probeHosts[0] = first ? first : "";
    m_probeHosts[1] = second ? second : "";
}

ULONGLONG DxlDownloader::_Now() {
    // GetTickCount64 is missing on XP: the 32-bit count, widened, is only
    // ever compared over seconds, so a wrap between two polls is the only
    // case to handle.
    static volatile LONG s_lock = 0;
    static DWORD s_high = 0, s_last = 0;
    while (InterlockedExchange(&s_lock, 1) != 0) Sleep(0);
    // The count is read inside the spin lock, because two threads storing their readings in the
    // wrong order would look like a wrap. An example of a real wrap: s_last is 0xFFFFFF00 and now
    // is 0x10, so s_high goes from 0 to 1 and the result is 0x100000010, which is 272 ms later
    // than the last one.
    const DWORD now = GetTickCount();
    if (now < s_last) ++s_high;
    s_last = now;
    const ULONGLONG wide = (static_cast<ULONGLONG>(s_high) << 32) | now;
    InterlockedExchange(&s_lock, 0);
    return wide;
}

void DxlDownloader::_CloseEvents() {
    HANDLE* events[3] = {&m_pauseEvent, &m_activeEvent, &m_quitEvent};
    for (int i = 0; i < 3; ++i) {
        // The pointer is cleared afterwards, so the destructor may run after Uninit without
        // closing a handle twice.
        if (*events[i]) CloseHandle(*events[i]);
        *events[i] = nullptr;
    }
}

void DxlDownloader::Init(const wchar_t* engineFolder) {
    // Init and Uninit exclude each other for their whole length, so the wrapper and the threads
    // are never set up and taken down at the same time.
    CSyncLockGuard guard(&m_hostLock);
    m_engineFolder = engineFolder ? engineFolder : L"";
    const CStringW dllPath = JoinPath(m_engineFolder, L"xldl.dll");
    m_hostPath = JoinPath(m_engineFolder, L"download\\minithunderplatform.exe");

    // The host loads the compression library under this name; the copy is
    // checked with the rest before the host may start.
    const CStringW hostFolder = JoinPath(m_engineFolder, L"download");
    CopyFileW(JoinPath(hostFolder, CReleasedEngineFiles::kCompressionItem),
              JoinPath(hostFolder, CReleasedEngineFiles::kCompressionCopy), FALSE);
    _RegisterHost(m_hostPath);

    _CloseEvents();
    // The events are manual reset because the worker decides when each is done with: the pause
    // event once its queue is empty, the active event only when no task makes progress. Until then
    // the active event stays set and keeps the worker polling.
    m_pauseEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_activeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_quitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_pauseEvent || !m_activeEvent || !m_quitEvent) return;

    if (!m_wrapper) {
        // The library, the host it starts and every file the host loads are
        // used only when they are the bytes of the program's own archive;
        // they stay held so nothing can swap them until the engine is shut
        // down.
        if (m_releasedFiles.HoldAndCheck(dllPath, m_hostPath))
            m_wrapper = new (std::nothrow) DownWrapper(dllPath);
        else
            m_wrapper = new (std::nothrow) DownWrapper(nullptr);
        // The worker calls the wrapper without a null check, so no thread may start without one.
        // This is also why a wrapper with no library path is made when the files are refused.
        if (!m_wrapper) return;
    }
    if (!m_workerThread.IsRunning() && !m_workerThread.Start(&DxlDownloader::_WorkerThread, 0)) return;
    if (!m_initThread.Handle() || m_initThread.IsFinished(0)) {
        if (m_initThread.Handle()) m_initThread.StopWithin(0);
        m_initThread.Start(&DxlDownloader::_InitThread, 0);
    }
}

DWORD DxlDownloader::_InitThread(DWORD) {
    DownWrapper* wrapper = m_wrapper;
    if (wrapper && wrapper->Init()) {
        wrapper->SetUploadSpeedLimit(1, 1);
        // Set last, so a caller that sees m_ready finds the library initialised and its idle
        // upload limit in place. When the wrapper's Init fails, m_ready stays 0 and _CheckReady
        // sees a thread that ended without it.
        InterlockedExchange(&m_ready, 1);
    }
    return 0;
}

void DxlDownloader::_RegisterHost(const CStringW& hostPath) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegistrationKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return;
    DWORD type = 0, size = 0;
    // Only the presence of the value counts, not its content, so no data is asked for. It marks
    // that the firewall rule was already requested; just the answer that it does not exist leads
    // to netsh.
    const LONG present = RegQueryValueExW(opened, kRegistrationValue, nullptr, &type, nullptr, &size);
    if (present == ERROR_FILE_NOT_FOUND) {
        const DWORD one = 1;
        RegSetValueExW(opened, kRegistrationValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
        RegCloseKey(opened);
        _AddFirewallException(hostPath);
        return;
    }
    RegCloseKey(opened);
}

void DxlDownloader::_AddFirewallException(const CStringW& hostPath) {
    const CStringW system = velmarch::SystemFolder();
    if (system.IsEmpty()) return;
    const CStringW netsh = velmarch::SystemToolPath(L"netsh.exe");
    // The rule is named after the file without folder and extension: a path ending in
    // \minithunderplatform.exe gives minithunderplatform.
    CStringW rule = hostPath.Mid(hostPath.ReverseFind(L'\\') + 1);
    const int dot = rule.ReverseFind(L'.');
    if (dot > 0) rule = rule.Left(dot);
    CStringW command;
    command.Format(L"\"%ls\" firewall add allowedprogram \"%ls\" \"%ls\" enable", netsh.GetString(),
                   hostPath.GetString(), rule.GetString());
    m_lastFirewallCommand = command;

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets a writable copy; the + 1 takes
    // the closing zero along.
    std::vector<wchar_t> line(command.GetString(), command.GetString() + command.GetLength() + 1);
    if (!CreateProcessW(netsh, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, system, &startup,
                        &process)) {
        g_log.PrintW(L"<failed> netsh not started (%u)", GetLastError());
        return;
    }
    // The wait is bounded. If netsh takes longer it goes on by itself, and only the handles to it
    // are closed.
    WaitForSingleObject(process.hProcess, kFirewallWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Waits for the library's initialisation for up to kReadyWaitMs, on the caller's thread. If the
// init thread has ended without success, m_mayRetry is cleared and later calls fail at once, until
// Uninit sets it again. If it is merely slow, the failure is counted, and after kMaxFailedChecks
// calls no longer wait. A late success still counts, because m_ready is asked first. The exchanges
// of 0 for 0 are atomic reads that change nothing.
BOOL DxlDownloader::_CheckReady() {
    if (InterlockedCompareExchange(&m_ready, 0, 0)) return TRUE;
    if (!InterlockedCompareExchange(&m_mayRetry, 0, 0) || m_failedChecks >= kMaxFailedChecks) return FALSE;
    HANDLE init = m_initThread.Handle();
    if (!init || (WaitForSingleObject(init, kReadyWaitMs) == WAIT_OBJECT_0 && !m_ready))
        InterlockedExchange(&m_mayRetry, 0);
    if (!InterlockedCompareExchange(&m_ready, 0, 0)) {
        InterlockedIncrement(&m_failedChecks);
        return FALSE;
    }
    return TRUE;
}

// kOk means that the task is queued, not that it runs; how it goes reaches the listener from the
// worker. The path is cut at its last backslash: D:\img\a.iso gives the folder D:\img and the name
// a.iso. A path that ends in a backslash has no name and is refused.
int DxlDownloader::CreateTask(const wchar_t* url, const wchar_t* md5Text, const wchar_t* localPath,
                              CallBack* listener, volatile LONG* taskId, LONGLONG sizeLimit) {
    if (!url || !*url || !localPath || !*localPath) return kMissingArgument;
    if (!_CheckReady()) return kNotReady;
    const CStringW path(localPath);
    const int cut = path.ReverseFind(L'\\');
    const CStringW folder = cut >= 0 ? path.Left(cut) : CStringW();
    const CStringW name = path.Mid(cut + 1);
    if (name.IsEmpty()) return kMissingArgument;

    XLTaskParams* params = new (std::nothrow) XLTaskParams;
    if (!params) return kRefused;
    FillTaskParams(*params, url, name, folder);
    const DWORD id = m_wrapper->CreateTask(params);
    delete params;
    // Both values mean that the engine made no task. Nothing has been recorded or deleted at this
    // point, so there is nothing to undo.
    if (id == 0 || id == 0xFFFFFFFF) return kRefused;

    TaskRecord record;
    record.id = static_cast<int>(id);
    record.listener = listener;
    record.url = url;
    record.saveFolder = folder;
    record.fileName = name;
    record.md5 = md5Text ? md5Text : L"";
    record.firstTick = record.latestTick = 0;
    record.lastReceived = 0;
    record.failedQueries = 0;
    // Zero stands for no limit, and a negative limit is treated the same way; _IsPastLimit then
    // lets everything through.
    record.sizeLimit = sizeLimit > 0 ? sizeLimit : 0;
    const CStringW target = JoinPath(folder, name);
    // Done before the id is queued: the task has not been started yet, so this cannot remove a
    // file that it is writing.
    if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) DeleteFileW(target);

    // The caller's task object carries the id before the worker can start
    // and poll the task, so its first report already finds its owner.
    if (taskId) InterlockedExchange(taskId, static_cast<LONG>(id));
    {
        // The record goes in before the id is queued, because the worker polls only what is in the
        // table; a task started without a record would run unwatched.
        CSyncLockGuard guard(&m_tableLock);
        m_tasks[record.id] = record;
    }
    {
        CSyncLockGuard guard(&m_startLock);
        m_startQueue.push_back(record.id);
    }
    // Set after the id is in the queue. _PollPass resets this event under m_startLock and only
    // when the queue is empty, so either it sees the new id and leaves the event alone, or its
    // reset comes before the id was added and this call sets the event again. No start is lost.
    SetEvent(m_activeEvent);
    return kOk;
}

int DxlDownloader::StartTask(int taskId) {
    if (!_CheckReady()) return kNotReady;
    {
        CSyncLockGuard guard(&m_tableLock);
        if (m_tasks.find(taskId) == m_tasks.end()) return kNoSuchTask;
    }
    {
        CSyncLockGuard guard(&m_startLock);
        m_startQueue.push_back(taskId);
    }
    SetEvent(m_activeEvent);
    return kOk;
}

// Only asks for the pause; the worker stops the task on its next round. The record stays in the
// table, so StartTask with the same id can go on with it.
int DxlDownloader::PauseTask(int taskId) {
    if (!_CheckReady()) return kNotReady;
    {
        CSyncLockGuard guard(&m_tableLock);
        if (m_tasks.find(taskId) == m_tasks.end()) return kNoSuchTask;
    }
    {
        CSyncLockGuard guard(&m_pauseLock);
        m_pauseQueue.push_back(taskId);
    }
    SetEvent(m_pauseEvent);
    return kOk;
}

int DxlDownloader::DeleteTask(int taskId) {
    if (!_CheckReady()) return kNotReady;
    TaskRecord record;
    {
        CSyncLockGuard guard(&m_tableLock);
        TaskTable::iterator it = m_tasks.find(taskId);
        if (it == m_tasks.end()) return kNoSuchTask;
        record = it->second;
    }
    // The engine calls run outside the table lock: a caller ended while
    // inside them must not leave the worker locked out.
    const BOOL stopped = m_wrapper->StopTask(taskId);
    const BOOL deleted = _DeleteEngineTask(record);
    // When the engine refuses either step the record stays in the table, so the id remains known
    // and the call can be repeated.
    if (!stopped || !deleted) return kRefused;
    CSyncLockGuard guard(&m_tableLock);
    m_tasks.erase(taskId);
    return kOk;
}

BOOL DxlDownloader::_QueryInfo(int id, XLTaskInfo& info) {
    ResetTaskInfo(info);
    return m_wrapper && m_wrapper->QueryTaskInfoEx(id, &info);
}

BOOL DxlDownloader::_DeleteEngineTask(const TaskRecord& record, BOOL keepWorkingFile) {
    XLTaskInfo info;
    // The query comes before the delete because the working file is named by what the engine
    // reports, and that can be asked only while the task exists. If the query fails, nothing is
    // deleted.
    if (!_QueryInfo(record.id, info)) return FALSE;
    if (!m_wrapper->DeleteTask(record.id)) return FALSE;
    if (keepWorkingFile) return TRUE;
    // The engine filled this field; the zero makes sure that it ends within its bounds before it
    // is read as a string.
    info.fileName[sizeof(info.fileName) / sizeof(wchar_t) - 1] = 0;
    XLTaskParams* params = new (std::nothrow) XLTaskParams;
    if (params) {
        FillTaskParams(*params, nullptr, info.fileName, record.saveFolder);
        m_wrapper->DelTempFile(params);
        delete params;
    }
    return TRUE;
}

// Either number may give the excess away. With a limit of 1000, an announced total of 1001 is past
// it although only 10 bytes have arrived, and so are 1001 received bytes with a total of 0;
// exactly 1000 is within it. Paused and failed tasks are left to the handling of their own state.
BOOL DxlDownloader::_IsPastLimit(const TaskRecord& record, const XLTaskInfo& info) {
    if (record.sizeLimit <= 0) return FALSE;
    switch (info.state) {
    case kXLTaskDownloading:
    case kXLTaskStarting:
    case kXLTaskFinished:
        return info.total > record.sizeLimit || info.received > record.sizeLimit;
    default:
        return FALSE;
    }
}

// Tries the hosts in turn and stops at the first with a result above zero. The outcome is not
// handed back: the stalled task is reported with the same code either way.
void DxlDownloader::_ProbeNetwork() {
    for (int i = 0; i < 2; ++i) {
        if (m_probeHosts[i].IsEmpty()) continue;
        const char* arguments[] = {"Ping.exe", m_probeHosts[i].GetString(), nullptr};
        if (velmarch::PingProbe(2, arguments) > 0) return;
    }
}

DWORD DxlDownloader::_WorkerThread(DWORD) {
    if (!m_quitEvent || !m_pauseEvent || !m_activeEvent) return 0;
    // The order is a priority, since the wait returns the lowest index that is set. The active
    // event stays set throughout a download, so if it stood before the other two, a pause or a
    // quit would not be noticed until the download was over.
    HANDLE events[3] = {m_quitEvent, m_pauseEvent, m_activeEvent};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(3, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            CSyncLockGuard guard(&m_tableLock);
            for (TaskTable::iterator it = m_tasks.begin(); it != m_tasks.end(); ++it) m_wrapper->StopTask(it->first);
            ResetEvent(m_quitEvent);
            return 0;
        }
        if (woken == WAIT_OBJECT_0 + 1) {
            CSyncLockGuard guard(&m_pauseLock);
            for (size_t i = 0; i < m_pauseQueue.size(); ++i) {
                XLTaskInfo info;
                _QueryInfo(m_pauseQueue[i], info);
                // A task still starting is paused as well as a running one.
                if (info.state == kXLTaskDownloading || info.state == kXLTaskStarting)
                    m_wrapper->StopTask(m_pauseQueue[i]);
            }
            m_pauseQueue.clear();
            ResetEvent(m_pauseEvent);
        } else if (woken == WAIT_OBJECT_0 + 2) {
            CSyncLockGuard guard(&m_startLock);
            for (size_t i = 0; i < m_startQueue.size(); ++i) {
                // The higher upload limits hold while tasks are running; _PollPass goes back to 1
                // and 1 when none makes progress. The active event is left set here for the passes
                // that follow.
                m_wrapper->SetUploadSpeedLimit(100, 30);
                m_wrapper->StartTask(m_startQueue[i]);
            }
            m_startQueue.clear();
        } else {
            return 0;
        }
        _PollPass();
        Sleep(kPollIntervalMs);
    }
}

// Works in two halves. Under the table lock it asks the engine about each task, judges the answer
// and collects events with their own copy of the figures; after the lock is released it delivers
// them, so a listener may call back into this class. An event collected before another thread's
// DeleteTask is still delivered after it, so a listener must stay alive until then.
void DxlDownloader::_PollPass() {
    std::vector<TaskEvent> events;
    BOOL progressing = FALSE;
    {
        CSyncLockGuard guard(&m_tableLock);
        std::vector<int> finished;
        for (TaskTable::iterator it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            TaskRecord& record = it->second;
            TaskEvent event;
            event.id = record.id;
            event.listener = record.listener;
            event.code = kStatusProgress;
            if (!_QueryInfo(record.id, event.info)) {
                // A query that keeps failing is an engine failure, not a
                // pause: polling goes on until it is reported.
                if (++record.failedQueries < kMaxFailedQueries) {
                    progressing = TRUE;
                    continue;
                }
                ResetTaskInfo(event.info);
                // The reset left the state at paused, for which the delivery below sends nothing;
                // failed makes it call OnTaskStatus with the code.
                event.info.state = kXLTaskFailed;
                event.code = kStatusEngineError;
                events.push_back(event);
                m_wrapper->StopTask(record.id);
                // Deleted directly, because _DeleteEngineTask begins with a query and queries are
                // what fails here.
                m_wrapper->DeleteTask(record.id);
                finished.push_back(record.id);
                continue;
            }
            record.failedQueries = 0;
            if (_IsPastLimit(record, event.info)) {
                // Not the file that was asked for: the engine is stopped
                // at once rather than left to fetch the rest, and what it
                // wrote (a finished file too) is deleted.
                g_log.PrintA("<failed> xl task %d passed its size limit: announced %I64d, received %I64d, limit %I64d",
                             record.id, event.info.total, event.info.received, record.sizeLimit);
                event.code = kStatusTooLarge;
                event.info.state = kXLTaskFailed;
                events.push_back(event);
                m_wrapper->StopTask(record.id);
                if (_DeleteEngineTask(record)) finished.push_back(record.id);
                DeleteFileW(JoinPath(record.saveFolder, record.fileName));
                continue;
            }
            switch (event.info.state) {
            case kXLTaskFailed: {
                // A full drive is no failure of the engine's: what it fetched
                // stays for the task that goes on once there is room.
                const BOOL diskFull = IsXLDiskFullKind(event.info.errorKind);
                if (diskFull) {
                    event.code = kStatusDiskFull;
                    g_log.PrintA("<failed> xl task %d: no room for its file (error kind %d), %I64d bytes kept",
                                 record.id, event.info.errorKind, event.info.received);
                } else {
                    event.code = event.info.errorKind == kXLErrorKindNoRoute ? kStatusNoProgress : kStatusEngineError;
                }
                events.push_back(event);
                // With a full drive the second argument keeps the engine's working file. The
                // record is dropped only if the engine gave the task up.
                if (_DeleteEngineTask(record, diskFull)) finished.push_back(record.id);
                break;
            }
            case kXLTaskPaused:
                // Stops the stall clock, so time spent paused does not count: the first pass after
                // the resume finds 0 and starts it anew. Paused tasks do not set progressing
                // either, so the worker can sleep when there is nothing else.
                record.firstTick = record.latestTick = 0;
                break;
            case kXLTaskDownloading:
            case kXLTaskStarting: {
                const ULONGLONG now = _Now();
                // The stall clock restarts whenever bytes arrive, so a
                // transfer that stops half-way is caught as well as one
                // that never starts.
                if (record.firstTick == 0 || event.info.received != record.lastReceived) {
                    // An example: 500 bytes seen at tick 10000 start the clock; still 500 at 12000
                    // makes 2000 ms without progress; 700 at 13000 sets the clock to 13000. The
                    // task is given up when the difference reaches kStallLimitMs.
                    record.firstTick = now;
                    record.lastReceived = event.info.received;
                }
                record.latestTick = now;
                if (record.latestTick - record.firstTick < static_cast<ULONGLONG>(kStallLimitMs)) {
                    progressing = TRUE;
                    events.push_back(event);
                    break;
                }
                g_log.PrintA("<failed> xl task %d made no progress for %d ms", record.id, kStallLimitMs);
                _ProbeNetwork();
                event.code = kStatusNoProgress;
                event.info.state = kXLTaskFailed;
                events.push_back(event);
                m_wrapper->StopTask(record.id);
                if (_DeleteEngineTask(record)) finished.push_back(record.id);
                break;
            }
            case kXLTaskFinished:
                event.code = kStatusFinished;
                events.push_back(event);
                // The record leaves the table, so DeleteTask with this id returns kNoSuchTask from
                // then on.
                finished.push_back(record.id);
                break;
            default:
                break;
            }
        }
        // Erased only after the loop, since erasing an entry inside it would invalidate the
        // iterator that stands on it.
        for (size_t i = 0; i < finished.size(); ++i) m_tasks.erase(finished[i]);
    }
    if (!progressing) {
        // A task queued meanwhile keeps the worker awake.
        CSyncLockGuard guard(&m_startLock);
        if (m_startQueue.empty()) {
            ResetEvent(m_activeEvent);
            m_wrapper->SetUploadSpeedLimit(1, 1);
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const TaskEvent& event = events[i];
        if (!event.listener) continue;
        const XLTaskInfo& info = event.info;
        switch (info.state) {
        case kXLTaskFailed:
            event.listener->OnTaskStatus(event.id, event.code);
            break;
        case kXLTaskDownloading:
        case kXLTaskStarting:
            event.listener->OnTaskProgress(event.id, info.total, info.received, info.speed,
                                           info.secondSpeed + info.thirdSpeed, info.fraction);
            break;
        case kXLTaskFinished:
            // A last progress report comes before the status, so the listener has the final byte
            // counts when it learns of the end.
            event.listener->OnTaskProgress(event.id, info.total, info.received, info.speed,
                                           info.secondSpeed + info.thirdSpeed, info.fraction);
            event.listener->OnTaskStatus(event.id, kStatusFinished);
            break;
        default:
            break;
        }
    }
}

void DxlDownloader::Uninit() {
    CSyncLockGuard guard(&m_hostLock);
    BOOL initRunning = FALSE;
    if (m_initThread.Handle()) {
        if (m_initThread.IsFinished(kInitWaitMs))
            m_initThread.StopWithin(0);
        else
            initRunning = TRUE;  // never unmapped under a running XL_Init
    }
    if (m_workerThread.Handle()) {
        SetEvent(m_quitEvent);
        // Waits without a limit: the worker uses the events and the wrapper, both of which go away
        // below.
        m_workerThread.StopWithin(INFINITE);
    }
    _CloseEvents();

    if (m_wrapper) {
        // The worker told the engine to stop every task when it quit; this gives the engine up to
        // kShutdownPollMs to do so before the library is shut down. The lock is released for each
        // Sleep.
        const ULONGLONG start = _Now();
        for (;;) {
            BOOL running = FALSE;
            {
                CSyncLockGuard table(&m_tableLock);
                for (TaskTable::iterator it = m_tasks.begin(); it != m_tasks.end() && !running; ++it) {
                    XLTaskInfo info;
                    _QueryInfo(it->first, info);
                    running = info.state == kXLTaskDownloading;
                }
            }
            if (!running || _Now() - start >= static_cast<ULONGLONG>(kShutdownPollMs)) break;
            Sleep(100);
        }
        if (!initRunning) {
            m_wrapper->SetUploadSpeedLimit(0, 0);
            m_wrapper->SetSpeedLimit(0);
            m_wrapper->UnInit();
            delete m_wrapper;
        } else {
            // XL_Init still runs inside the library and will call the
            // wrapper when it returns: both stay, the library mapped.
            m_wrapper->LeaveLoaded();
        }
        m_wrapper = nullptr;
    }
    {
        CSyncLockGuard table(&m_tableLock);
        m_tasks.clear();
    }
    {
        CSyncLockGuard queue(&m_startLock);
        m_startQueue.clear();
    }
    {
        CSyncLockGuard queue(&m_pauseLock);
        m_pauseQueue.clear();
    }
    // The host goes after the library that talks to it, and before the hold on its files is
    // released.
    if (!m_hostPath.IsEmpty()) EndStaleHost(m_hostPath);
    m_releasedFiles.Release();
    InterlockedExchange(&m_ready, 0);
    InterlockedExchange(&m_mayRetry, 1);
}

// Ends at most one process and returns TRUE only if it did. Both paths go through LongFullPath, so
// a short 8.3 spelling and a long one of the same existing file compare equal.
BOOL DxlDownloader::EndStaleHost(const wchar_t* hostPath) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return FALSE;
    const CStringW wanted = LongFullPath(hostPath);
    const size_t nameLength = wcslen(kHostName);
    BOOL ended = FALSE;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails when the size has not been filled in.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !ended; more = Process32NextW(snapshot, &entry)) {
        // A quick filter by the beginning of the name, ignoring case; the full path below decides.
        if (_wcsnicmp(entry.szExeFile, kHostName, nameLength) != 0) continue;
        HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (!process) continue;
        wchar_t image[MAX_PATH * 2] = {0};
        // Only a host started from this program's own engine folder is
        // ended; one of the same name elsewhere belongs to someone else.
        if (GetModuleFileNameExW(process, nullptr, image, MAX_PATH * 2) &&
            LongFullPath(image).CompareNoCase(wanted) == 0) {
            ended = TerminateProcess(process, 0);
            // TerminateProcess returns before the process is gone, so up to five seconds are
            // allowed for it to let go of its files.
            if (ended) WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ended;
}
