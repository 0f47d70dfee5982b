/*
 * Keeps one entry per engine task, keyed by the object's address, and ties the host's reports to
 * it by engine id. CreateTask enters the object and lets the host write the id into it;
 * OnTaskProgress and OnTaskStatus then find the entry by that id, store what came and call the
 * listeners. m_lock guards the table and is released before any listener, query function or host
 * call. Start must come first, or reports reach no listener.
 */
#include "download/dl_manager_xl.h"

#include <new>
#include <vector>

DLManagerXL::DLManagerXL() : m_listeners(nullptr), m_continue(nullptr) {}

DLManagerXL::~DLManagerXL() {
    // After Shutdown the table is empty and nothing is left to free here.
    for (TaskTable::iterator it = m_table.begin(); it != m_table.end(); ++it) delete it->first;
}

void DLManagerXL::Start(const wchar_t* engineFolder, DTListenerMap* listeners, IDTManagerCallBack* continueInterface) {
    // The map is kept by pointer, not copied, so it must outlive the reports. It is set before
    // Init so that the listeners are in place when the host starts.
    m_listeners = listeners;
    m_continue = continueInterface;
    DxlDownloader::Instance().Init(engineFolder);
}

DLTaskXL* DLManagerXL::CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path,
                                  LONGLONG sizeLimit) {
    if (!urls || !path || !*path || urls->empty()) return nullptr;
    DLTaskXL* task = new (std::nothrow) DLTaskXL();
    if (!task) return nullptr;
    task->urls = *urls;
    task->path = path;
    task->md5 = md5Text ? md5Text : L"";
    task->sizeLimit = sizeLimit > 0 ? sizeLimit : 0;
    // The entry exists before the host can start the task, so a task that
    // ends at the host's first look still finds its listener.
    {
        CSyncLockGuard guard(&m_lock);
        m_table[task] = DLTaskCounters();
    }
    // The host gets the address of engineId, so the object must stay alive while the host may
    // write there. Until the id is set, reports match nothing.
    const int result = DxlDownloader::Instance().CreateTask(task->urls.front(), task->md5, task->path, this,
                                                            &task->engineId, task->sizeLimit);
    if (result != DxlDownloader::kOk) {
        {
            CSyncLockGuard guard(&m_lock);
            // The entry goes before the object, so a report searching the table cannot reach freed
            // memory.
            m_table.erase(task);
        }
        delete task;
        return nullptr;
    }
    return task;
}

LONG DLManagerXL::_EngineIdOf(DLTaskXL* task) {
    CSyncLockGuard guard(&m_lock);
    // The handle is only compared as a key until it is found, so an address not in the table gives
    // -1 without being read.
    TaskTable::iterator it = m_table.find(task);
    return it == m_table.end() ? -1 : task->engineId;
}

BOOL DLManagerXL::ResumeTask(DLTaskXL* task) {
    const LONG id = task ? _EngineIdOf(task) : -1;
    if (id == -1) return FALSE;
    return DxlDownloader::Instance().StartTask(id) == DxlDownloader::kOk;
}

BOOL DLManagerXL::PauseTask(DLTaskXL* task) {
    const LONG id = task ? _EngineIdOf(task) : -1;
    if (id == -1) return FALSE;
    return DxlDownloader::Instance().PauseTask(id) == DxlDownloader::kOk;
}

void DLManagerXL::DeleteTask(DLTaskXL* task) {
    const LONG id = task ? _EngineIdOf(task) : -1;
    if (id == -1) return;
    const int result = DxlDownloader::Instance().DeleteTask(id);
    // The host forgets a task by itself once it has finished or failed and
    // then answers "no such task": the object is dropped then too, so the
    // task count tells whether an engine transfer is still under way.
    if (result != DxlDownloader::kOk && result != DxlDownloader::kNoSuchTask) return;
    {
        CSyncLockGuard guard(&m_lock);
        // The lock was free during the host call, so two calls may get here with the same task;
        // only the one whose erase removes the entry deletes the object.
        if (!m_table.erase(task)) return;
    }
    delete task;
}

int DLManagerXL::GetTaskCount() {
    CSyncLockGuard guard(&m_lock);
    return static_cast<int>(m_table.size());
}

void DLManagerXL::QueryTask(DLTaskXL* task, DTQueryFunction function, void* userData) {
    if (!function || !task) return;
    DLTaskCounters counters;
    {
        CSyncLockGuard guard(&m_lock);
        TaskTable::iterator it = m_table.find(task);
        if (it == m_table.end()) return;
        counters = it->second;
    }
    function(counters.received, counters.total, counters.speed, counters.secondSpeed, userData);
}

void DLManagerXL::QueryTaskById(LONG engineId, DTQueryFunction function, void* userData) {
    if (!function) return;
    DLTaskCounters counters;
    {
        CSyncLockGuard guard(&m_lock);
        DLTaskXL* task = _FindByEngineId(engineId);
        if (!task) return;
        // The task was just found under this same lock, so the index cannot insert an entry.
        counters = m_table[task];
    }
    function(counters.received, counters.total, counters.speed, counters.secondSpeed, userData);
}

int DLManagerXL::EndOf(DLTaskXL* task) {
    CSyncLockGuard guard(&m_lock);
    TaskTable::iterator it = m_table.find(task);
    return it == m_table.end() ? kNoEnd : it->second.endState;
}

void DLManagerXL::Shutdown() {
    // Uninit runs without the lock, which a report under way needs to finish. The objects are
    // freed afterwards, because the host was given the addresses of their engineId fields.
    DxlDownloader::Instance().Uninit();
    CSyncLockGuard guard(&m_lock);
    for (TaskTable::iterator it = m_table.begin(); it != m_table.end(); ++it) delete it->first;
    m_table.clear();
}

// The caller must hold m_lock. The table is sorted by address, so an id is found by walking it.
DLTaskXL* DLManagerXL::_FindByEngineId(int taskId) {
    // Id 0 is "not yet created" and never matches a report.
    if (taskId == 0) return nullptr;
    for (TaskTable::iterator it = m_table.begin(); it != m_table.end(); ++it)
        if (it->first->engineId == taskId) return it->first;
    return nullptr;
}

void DLManagerXL::_Notify(int state, LONG engineId) {
    if (!m_listeners) return;
    // A listener must not erase its own entry, as the loop still steps on from it.
    for (DTListenerMap::iterator it = m_listeners->begin(); it != m_listeners->end(); ++it)
        if (it->first) it->first(state, engineId, it->second);
}

// The listeners run outside the lock: only the id found under it travels
// with the report, never the object, which may be deleted meanwhile.
int DLManagerXL::OnTaskProgress(int taskId, LONGLONG total, LONGLONG received, int speed, int secondSpeed,
                                float fraction) {
    bool known = false;
    {
        CSyncLockGuard guard(&m_lock);
        DLTaskXL* task = _FindByEngineId(taskId);
        if (task) {
            known = true;
            DLTaskCounters& counters = m_table[task];
            counters.total = total;
            counters.received = received;
            counters.speed = speed;
            counters.secondSpeed = secondSpeed;
            counters.fraction = fraction;
        }
    }
    if (known) _Notify(DxlDownloader::kStatusProgress, taskId);
    return 0;
}

int DLManagerXL::OnTaskStatus(int taskId, int state) {
    bool known = false;
    {
        CSyncLockGuard guard(&m_lock);
        DLTaskXL* task = _FindByEngineId(taskId);
        if (task) {
            known = true;
            // Stored before _Notify, so a thread woken by a listener already finds it with EndOf.
            // A status 0 for task 7 turns endState from -1 to 0, then the listeners get 0, 7 and
            // their user data.
            m_table[task].endState = state;
        }
    }
    if (known) _Notify(state, taskId);
    return 0;
}
