#include "download/dt_manager.h"

#include "system/async_log.h"

CDTManager::CDTManager()
    : m_closing(0),
      m_flag(0),
      m_initListeners(nullptr),
      m_currentTask(nullptr),
      m_callback(nullptr),
      m_doneEvent(nullptr),
      m_lastState(0),
      m_currentEngineId(0),
      m_taskMadeHook(nullptr),
      m_taskMadeData(nullptr) {}

CDTManager::~CDTManager() {
    if (m_doneEvent) CloseHandle(m_doneEvent);
}

BOOL CDTManager::_IsClosing() { return InterlockedCompareExchange(&m_closing, 0, 0) == 1; }

BOOL CDTManager::_IsKnownTask(DTTaskHandle task) {
    CSyncLockGuard guard(&m_lock);
    return m_createdTasks.find(task) != m_createdTasks.end();
}

void CDTManager::Setup(const wchar_t* engineFolder, IDownloadCallback* callback) {
    if (!m_doneEvent) m_doneEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_listeners[&CDTManager::__DtStateChangeNotifyCallBack] = this;
    Init(engineFolder, &m_listeners);
    m_callback = callback;
}

void CDTManager::Init(const wchar_t* engineFolder, DTListenerMap* listeners) {
    CSyncLockGuard guard(&m_lock);
    m_table.Start(engineFolder, listeners, this);
    m_initListeners = listeners;
}

void CDTManager::Release() { delete this; }

DTTaskHandle CDTManager::CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path) {
    return _CreateTask(urls, md5Text, path, 0);
}

DTTaskHandle CDTManager::_CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path,
                                     LONGLONG sizeLimit) {
    if (_IsClosing()) return nullptr;
    DTTaskHandle task = m_table.CreateTask(urls, md5Text, path, sizeLimit);
    if (task) {
        CSyncLockGuard guard(&m_lock);
        m_createdTasks[task] = 0;
    }
    return task;
}

// The table calls the host outside this manager's lock: the host may wait
// for the engine (up to its readiness wait), and a worker thread ended while
// holding this lock would leave every later call of the manager blocked.
void CDTManager::ResumeTask(DTTaskHandle task) {
    if (!task || _IsClosing() || !_IsKnownTask(task)) return;
    m_table.ResumeTask(task);
}

void CDTManager::PauseTask(DTTaskHandle task) {
    if (!task || _IsClosing() || !_IsKnownTask(task)) return;
    m_table.PauseTask(task);
}

void CDTManager::DeleteTask(DTTaskHandle task) {
    if (!task || _IsClosing()) return;
    {
        CSyncLockGuard guard(&m_lock);
        if (!m_createdTasks.erase(task)) return;
    }
    m_table.DeleteTask(task);
}

int CDTManager::GetTaskCount() {
    if (_IsClosing()) return 0;
    CSyncLockGuard guard(&m_lock);
    return m_table.GetTaskCount();
}

void CDTManager::QueryTask(DTTaskHandle task, DTQueryFunction function, void* userData) {
    if (_IsClosing() || !_IsKnownTask(task)) return;
    m_table.QueryTask(task, function, userData);
}

void CDTManager::Uninit() {
    InterlockedExchange(&m_closing, 1);
    m_table.Shutdown();
    CSyncLockGuard guard(&m_lock);
    m_createdTasks.clear();
}

BOOL CDTManager::SetFlag(BYTE flag) {
    const BYTE previous = m_flag;
    m_flag = flag;
    return previous != 0;
}

BOOL CDTManager::CanContinue(void*, void*, void*) { return !_IsClosing(); }

int CDTManager::DownloadAndWait(const wchar_t* url, const wchar_t* path, const wchar_t* md5Text, HANDLE exitEvent,
                                LONGLONG sizeLimit) {
    if (m_currentTask || !m_doneEvent || !url || !*url) return kUseHttp;
    // A wake-up left by an end reported after the previous wait was over
    // (the task's status and a stop together) is not this wait's.
    ResetEvent(m_doneEvent);

    DTUrlList urls(1, CStringW(url));
    DTTaskHandle task = _CreateTask(&urls, md5Text, path, sizeLimit);
    if (!task) return kUseHttp;
    // The host wrote the id into the task before it could start it.
    const LONG engineId = InterlockedCompareExchange(&task->engineId, 0, 0);
    if (m_taskMadeHook) m_taskMadeHook(engineId, m_taskMadeData);
    m_currentTask = task;
    InterlockedExchange(&m_currentEngineId, engineId);

    // The task's end is read from the table, which keeps it with the task
    // from the host's report on: the engine can end the task (a failure at
    // its first look) while this thread is still on its way here, as a busy
    // machine holds it, and that report then woke no one. The done event
    // only tells that an end came; Shutdown sets it without one.
    HANDLE events[2] = {m_doneEvent, exitEvent};
    const DWORD count = exitEvent ? 2 : 1;
    BOOL stopped = FALSE;
    int end = DLManagerXL::kNoEnd;
    for (;;) {
        end = m_table.EndOf(task);
        if (end != DLManagerXL::kNoEnd || _IsClosing()) break;
        const DWORD woken = WaitForMultipleObjects(count, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            stopped = TRUE;
            break;
        }
        if (woken != WAIT_OBJECT_0) break;
    }
    if (end != DLManagerXL::kNoEnd) InterlockedExchange(&m_lastState, end);
    DeleteCurrentTask();
    if (stopped) return kEnded;
    // Another source of the same file would be as large: HTTP is not tried.
    if (end == DxlDownloader::kStatusTooLarge) return kTooLarge;
    // HTTP would write beside the engine's part, onto the same full drive.
    if (end == DxlDownloader::kStatusDiskFull) return kDiskFull;
    return end == DxlDownloader::kStatusFinished ? kEnded : kUseHttp;
}

void CDTManager::ResumeCurrentTask() {
    DTTaskHandle task = m_currentTask;
    if (task) ResumeTask(task);
}

void CDTManager::PauseCurrentTask() {
    DTTaskHandle task = m_currentTask;
    if (task) PauseTask(task);
}

void CDTManager::DeleteCurrentTask() {
    DTTaskHandle task = m_currentTask;
    if (!task) return;
    InterlockedExchange(&m_currentEngineId, 0);
    DeleteTask(task);
    m_currentTask = nullptr;
}

void CDTManager::Shutdown() {
    if (m_doneEvent) SetEvent(m_doneEvent);
    DeleteCurrentTask();
    Uninit();
    if (m_doneEvent) {
        CloseHandle(m_doneEvent);
        m_doneEvent = nullptr;
    }
}

void CDTManager::__DtStateChangeNotifyCallBack(int state, LONG engineId, void* manager) {
    CDTManager* self = static_cast<CDTManager*>(manager);
    if (!self) return;
    const char* name = "__DtStateChangeNotifyCallBack";
    // A report of any other task (one deleted after a stop, whose report
    // was on its way, or one the wait has not yet taken for its own) is no
    // progress of the current one.
    const BOOL current = engineId != 0 && engineId == InterlockedCompareExchange(&self->m_currentEngineId, 0, 0);
    if (state == DxlDownloader::kStatusProgress) {
        if (!current) {
            g_log.PrintA("%s, report of task %d, not the current one.", name, static_cast<int>(engineId));
            return;
        }
        if (!self->_IsClosing()) self->m_table.QueryTaskById(engineId, &CDTManager::_OnQueriedProgress, self);
        g_log.PrintA("%s, xldownload QueryTask.", name);
        return;
    }
    // The table has kept the end with its task before this call: the wait
    // looks there, so any end wakes it (one of another task only makes it
    // look again).
    if (self->m_doneEvent) SetEvent(self->m_doneEvent);
    if (!current)
        g_log.PrintA("%s, end %d of task %d, not yet or no longer the current one.", name, state,
                     static_cast<int>(engineId));
    else if (state == DxlDownloader::kStatusFinished)
        g_log.PrintA("%s, xldownload finished.", name);
    else
        g_log.PrintA("%s, xldownload error, error code is %d.", name, state);
}

void CDTManager::_OnQueriedProgress(LONGLONG done, LONGLONG total, LONGLONG speed, LONGLONG, void* manager) {
    CDTManager* self = static_cast<CDTManager*>(manager);
    if (self && self->m_callback) self->m_callback->OnDownloadProgress(total, done, static_cast<double>(speed));
}
