// The image downloader's handle on the outside download engine: runs one
// download as one engine task, blocks the calling worker thread until the
// engine reports the task's end or the caller's exit event is set, forwards
// the engine's progress to the caller and routes pause, resume and delete to
// the running task.
#pragma once

#include <windows.h>

#include <map>

#include "system/sync_lock.h"
#include "download/dl_manager_xl.h"
#include "download/download_callback.h"

typedef DLTaskXL* DTTaskHandle;

class IDTManager {
public:
    virtual void Init(const wchar_t* engineFolder, DTListenerMap* listeners) = 0;
    // Deletes the object.
    virtual void Release() = 0;
    virtual DTTaskHandle CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path) = 0;
    virtual void ResumeTask(DTTaskHandle task) = 0;
    virtual void PauseTask(DTTaskHandle task) = 0;
    virtual void Uninit() = 0;
    virtual void DeleteTask(DTTaskHandle task) = 0;
    virtual int GetTaskCount() = 0;
    virtual void QueryTask(DTTaskHandle task, DTQueryFunction function, void* userData) = 0;
    virtual BOOL SetFlag(BYTE flag) = 0;

protected:
    ~IDTManager() {}
};

class IDTManagerCallBack {
public:
    virtual BOOL CanContinue(void* first, void* second, void* third) = 0;

protected:
    ~IDTManagerCallBack() {}
};

class CDTManager : public IDTManager, public IDTManagerCallBack {
public:
    CDTManager();
    virtual ~CDTManager();
    CDTManager(const CDTManager&) = delete;
    CDTManager& operator=(const CDTManager&) = delete;

    void Init(const wchar_t* engineFolder, DTListenerMap* listeners) override;
    void Release() override;
    DTTaskHandle CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path) override;
    void ResumeTask(DTTaskHandle task) override;
    void PauseTask(DTTaskHandle task) override;
    void Uninit() override;
    void DeleteTask(DTTaskHandle task) override;
    int GetTaskCount() override;
    void QueryTask(DTTaskHandle task, DTQueryFunction function, void* userData) override;
    BOOL SetFlag(BYTE flag) override;
    BOOL CanContinue(void* first, void* second, void* third) override;

    // What DownloadAndWait answers.
    enum WaitResult {
        kUseHttp = 0,    // no task could be created or the engine failed
        kEnded = 1,      // the task finished, or the caller was stopped (its exit event tells)
        kTooLarge = 2,   // the task announced or received more than sizeLimit: the download failed
        kDiskFull = 3,   // the file's drive is full: the download failed, the engine's part kept
    };

    // engineFolder: where xldl.dll and the host were released.
    void Setup(const wchar_t* engineFolder, IDownloadCallback* callback);
    // One of WaitResult. sizeLimit (0: none) is the size the file must not
    // pass; a task that passes it ends the wait at the first poll that
    // shows it, with nothing of it kept.
    int DownloadAndWait(const wchar_t* url, const wchar_t* path, const wchar_t* md5Text, HANDLE exitEvent,
                        LONGLONG sizeLimit = 0);
    void PauseCurrentTask();
    void ResumeCurrentTask();
    void DeleteCurrentTask();
    void Shutdown();

    // The engine state code of the last end (0 finished).
    int LastState() const { return m_lastState; }

    // Called on the waiting thread once the engine has the task and before
    // the wait takes it for its own (tests hold the thread there, as a busy
    // machine can).
    typedef void (*TaskMadeHook)(LONG engineId, void* data);
    void SetTaskMadeHook(TaskMadeHook hook, void* data) {
        m_taskMadeHook = hook;
        m_taskMadeData = data;
    }

private:
    typedef std::map<DTTaskHandle, int> CreatedTaskMap;

    static void __DtStateChangeNotifyCallBack(int state, LONG engineId, void* manager);
    static void _OnQueriedProgress(LONGLONG done, LONGLONG total, LONGLONG speed, LONGLONG secondSpeed,
                                   void* manager);
    BOOL _IsClosing();
    DTTaskHandle _CreateTask(const DTUrlList* urls, const wchar_t* md5Text, const wchar_t* path, LONGLONG sizeLimit);
    BOOL _IsKnownTask(DTTaskHandle task);

    volatile LONG m_closing;
    BYTE m_flag;
    DLManagerXL m_table;
    CreatedTaskMap m_createdTasks;
    DTListenerMap* m_initListeners;
    CSyncLock m_lock;
    DTTaskHandle volatile m_currentTask;
    IDownloadCallback* m_callback;
    HANDLE m_doneEvent;  // set by every end the engine reports
    volatile LONG m_lastState;
    // Progress is matched to the current task by its engine id: a report
    // may come late, for a task whose object is gone and whose address a
    // newer task has taken.
    volatile LONG m_currentEngineId;  // the current task's, 0 when none
    DTListenerMap m_listeners;
    TaskMadeHook m_taskMadeHook;
    void* m_taskMadeData;
};
