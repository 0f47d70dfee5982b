// The table of one task manager's engine tasks: creates tasks in the
// process-wide engine host with itself as their listener, keeps the last
// counters and the end the host reported for each, and turns the host's
// reports into calls of the listener functions its owner registered.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "cstring.h"
#include "system/sync_lock.h"
#include "download/xl_downloader.h"

class IDTManagerCallBack;

typedef std::vector<CStringW> DTUrlList;

// The task handle handed around by the task manager.
struct DLTaskXL {
    volatile LONG engineId;  // 0 until the host has created the task
    DTUrlList urls;          // only the first is used
    CStringW path;
    CStringW md5;
    LONGLONG sizeLimit;  // bytes the task may announce or receive, 0: no limit

    DLTaskXL() : engineId(0), sizeLimit(0) {}
};

// (state code, the task's engine id, user data): 0 finished, 1 new
// progress, else an error. The engine id, read under the table's lock when
// the report arrived, names the task; the task object itself may be gone by
// the time a listener runs (and its address taken by a newer task), so a
// listener matches reports by the id, never by an object's address.
typedef void (*DTStateListener)(int state, LONG engineId, void* userData);
typedef std::map<DTStateListener, void*> DTListenerMap;
// (bytes received, total bytes, speed, second speed, user data).
typedef void (*DTQueryFunction)(LONGLONG done, LONGLONG total, LONGLONG speed, LONGLONG secondSpeed,
                                void* userData);

struct DLTaskCounters {
    enum { kNoEnd = -1 };

    LONGLONG total;
    LONGLONG received;
    int speed;
    int secondSpeed;
    float fraction;
    int endState;  // the state code the host ended the task with, kNoEnd while none came

    DLTaskCounters() : total(0), received(0), speed(0), secondSpeed(0), fraction(0.0f), endState(kNoEnd) {}
};

class DLManagerXL : public DxlDownloader::CallBack {
public:
    enum { kNoEnd = DLTaskCounters::kNoEnd };

    DLManagerXL();
    virtual ~DLManagerXL();
    DLManagerXL(const DLManagerXL&) = delete;
    DLManagerXL& operator=(const DLManagerXL&) = delete;

    int OnTaskProgress(int taskId, LONGLONG total, LONGLONG received, int speed, int secondSpeed,
                       float fraction) override;
    int OnTaskStatus(int taskId, int state) override;

    void Start(const wchar_t* engineFolder, DTListenerMap* listeners, IDTManagerCallBack* continueInterface);
    DLTaskXL* CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path, LONGLONG sizeLimit = 0);
    BOOL ResumeTask(DLTaskXL* task);
    BOOL PauseTask(DLTaskXL* task);
    void DeleteTask(DLTaskXL* task);
    int GetTaskCount();
    void QueryTask(DLTaskXL* task, DTQueryFunction function, void* userData);
    // The same for the task of that engine id; nothing when none has it.
    void QueryTaskById(LONG engineId, DTQueryFunction function, void* userData);
    // The state code the host ended the task with (0 finished, else the
    // failure), kept from its status report on, so an end is not lost to a
    // listener that was not yet looking for it; kNoEnd while the task runs
    // or when the object is not in the table.
    int EndOf(DLTaskXL* task);
    void Shutdown();

private:
    typedef std::map<DLTaskXL*, DLTaskCounters> TaskTable;

    // The object's engine id, or -1 when it is not in the table.
    LONG _EngineIdOf(DLTaskXL* task);
    DLTaskXL* _FindByEngineId(int taskId);
    void _Notify(int state, LONG engineId);

    DTListenerMap* m_listeners;
    IDTManagerCallBack* m_continue;
    CSyncLock m_lock;
    TaskTable m_table;
};
