// The program's side of the outside download engine: prepares the engine's
// files and firewall entry, initialises the engine on a thread of its own,
// keeps the table of engine tasks, and runs a worker thread that starts,
// pauses and polls the tasks, decides when a task has failed or stalled and
// reports each task's progress and status to its listener. One per process.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <vector>

#include "cstring.h"
#include "system/member_thread.h"
#include "system/sync_lock.h"
#include "download/down_wrapper.h"
#include "download/released_engine_files.h"

class DxlDownloader {
public:
    // The listener of a task, called on the worker thread outside every lock.
    class CallBack {
    public:
        virtual int OnTaskProgress(int taskId, LONGLONG total, LONGLONG received, int speed, int secondSpeed,
                                   float fraction) = 0;
        // 0 finished; kStatusEngineError, kStatusNoProgress,
        // kStatusTooLarge or kStatusDiskFull failed.
        virtual int OnTaskStatus(int taskId, int state) = 0;

    protected:
        ~CallBack() {}
    };

    enum Result {
        kOk = 0,
        kRefused = -1,
        kNotReady = static_cast<int>(0x90000001),
        kMissingArgument = static_cast<int>(0x90000002),
        kNoSuchTask = static_cast<int>(0x90000003),
    };
    enum Status {
        kStatusFinished = 0,
        kStatusProgress = 1,
        kStatusEngineError = 4,
        kStatusNoProgress = 12,  // stalled, or the engine has no route (kind 64)
        // The task announced or received more than its size limit (the
        // number the HTTP downloader gives the same failure).
        kStatusTooLarge = 93,
        // The file's drive is full (the HTTP downloader's number too). The
        // part fetched so far stays for a later task to resume.
        kStatusDiskFull = 94,
    };
    enum {
        kPollIntervalMs = 500,
        kStallLimitMs = 10000,
        kReadyWaitMs = 2000,
        kMaxFailedChecks = 3,
        kMaxFailedQueries = 6,   // consecutive failed queries before a task counts as failed
        kInitWaitMs = 10000,
        kShutdownPollMs = 20000,
        kFirewallWaitMs = 5000,
    };

    static DxlDownloader& Instance();

    DxlDownloader();
    virtual ~DxlDownloader();
    DxlDownloader(const DxlDownloader&) = delete;
    DxlDownloader& operator=(const DxlDownloader&) = delete;

    void Init(const wchar_t* engineFolder);
    // taskId receives the engine's id before the task can start. A task
    // whose announced length or received bytes pass sizeLimit (0: none) is
    // stopped at the first poll that shows it, its files deleted, and
    // reported as kStatusTooLarge; its counters past the limit are never
    // reported as progress.
    int CreateTask(const wchar_t* url, const wchar_t* md5Text, const wchar_t* localPath, CallBack* listener,
                   volatile LONG* taskId, LONGLONG sizeLimit = 0);
    int StartTask(int taskId);
    int PauseTask(int taskId);
    int DeleteTask(int taskId);
    void Uninit();

    // The program's rule name and registry flag for the engine host.
    static const wchar_t kRegistrationKey[];
    static const wchar_t kRegistrationValue[];
    static const wchar_t kHostName[];

    // Ends the first running process named like the host whose image is the
    // file at hostPath. TRUE when one was ended.
    static BOOL EndStaleHost(const wchar_t* hostPath);
    // The command line the firewall exception ran (empty when none ran).
    CStringW LastFirewallCommand() const { return m_lastFirewallCommand; }
    BOOL IsReady() const { return m_ready != 0; }
    // Waits until the engine's initialisation has run its course (at most
    // milliseconds) and tells whether the engine is ready. Tasks never wait
    // this long: CreateTask gives the engine kReadyWaitMs.
    BOOL WaitUntilReady(DWORD milliseconds) const {
        return m_initThread.IsFinished(milliseconds) && IsReady();
    }
    // Hosts the stall branch pings (loopback in tests).
    void SetProbeHosts(const char* first, const char* second);

private:
    struct TaskRecord {
        int id;
        CallBack* listener;
        CStringW url;
        CStringW saveFolder;
        CStringW fileName;
        CStringW md5;
        ULONGLONG firstTick;     // first seen working since the last start, 0 = not yet
        ULONGLONG latestTick;
        LONGLONG lastReceived;   // bytes at firstTick
        int failedQueries;
        LONGLONG sizeLimit;      // 0: none
    };
    struct TaskEvent {
        int id;
        CallBack* listener;
        int code;
        XLTaskInfo info;
    };
    typedef std::map<int, TaskRecord> TaskTable;

    DWORD _InitThread(DWORD);
    DWORD _WorkerThread(DWORD);
    BOOL _CheckReady();
    void _PollPass();
    BOOL _QueryInfo(int id, XLTaskInfo& info);
    // keepWorkingFile: the engine's part of the file stays (to be resumed).
    BOOL _DeleteEngineTask(const TaskRecord& record, BOOL keepWorkingFile = FALSE);
    static BOOL _IsPastLimit(const TaskRecord& record, const XLTaskInfo& info);
    void _RegisterHost(const CStringW& hostPath);
    void _AddFirewallException(const CStringW& hostPath);
    void _ProbeNetwork();
    void _CloseEvents();
    static ULONGLONG _Now();

    CMemberThread<DxlDownloader> m_initThread;
    CSyncLock m_hostLock;
    volatile LONG m_failedChecks;
    volatile LONG m_mayRetry;
    volatile LONG m_ready;
    CStringW m_engineFolder;
    CSyncLock m_tableLock;
    TaskTable m_tasks;
    CMemberThread<DxlDownloader> m_workerThread;
    HANDLE m_pauseEvent;
    HANDLE m_activeEvent;
    HANDLE m_quitEvent;
    DownWrapper* m_wrapper;
    CSyncLock m_pauseLock;
    std::deque<int> m_pauseQueue;
    CSyncLock m_startLock;
    std::deque<int> m_startQueue;

    CStringW m_hostPath;
    CStringW m_lastFirewallCommand;
    CStringA m_probeHosts[2];
    // The released library and host, held from their check until the
    // engine is shut down.
    CReleasedEngineFiles m_releasedFiles;
    DWORD m_tickHigh;   // wrap-arounds of the 32-bit tick count
    DWORD m_tickLast;
};
