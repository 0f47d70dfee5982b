// The picture downloader: fetches the small pictures of the recommended
// programs, one after the other on a worker thread, into the icon folder of
// the working folder, and tells its callbacks about each picture that
// arrived. A file that arrived but is no picture that can be shown is
// deleted, never told. The callbacks run on the worker thread and must hand
// any window work over to the interface thread themselves.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <vector>

#include "cstring.h"
#include "download/download_callback.h"
#include "system/member_thread.h"
#include "system/sync_lock.h"

namespace velmarch {

class VXResDownloadCallBack {
public:
    virtual ~VXResDownloadCallBack() {}
    virtual void OnResDownloaded(const CString& name, const CString& localPath) = 0;
};

struct VXResTask {
    CString name;  // the program's id in decimal
    CString ext;   // file extension without the dot
    CString url;
    CString localPath;  // empty until known
};

class VXResDownloader : public IDownloadCallback {
public:
    // The process-wide object, created on first use.
    static VXResDownloader* GetInstance();
    // Deletes it (its worker is stopped) and clears the pointer.
    static void ReleaseInstance();

    VXResDownloader();
    virtual ~VXResDownloader();
    VXResDownloader(const VXResDownloader&) = delete;
    VXResDownloader& operator=(const VXResDownloader&) = delete;

    BOOL Init();
    // Register every callback before the first task is queued.
    void AddCallBack(VXResDownloadCallBack* callback);
    // Queues one picture; FALSE (nothing queued) when the URL is not an
    // http or https address or name and ext do not make a plain file name.
    BOOL AddTask(const CString& name, const CString& ext, const CString& url);
    // The picture <icon folder>\<name>.png when it is on disk and can be
    // shown; one that cannot is deleted (and so fetched again).
    BOOL GetLocalFile(const CString& name, CString& path);
    BOOL Uninit();

    // Where pictures go: the working folder's icon folder unless set (tests;
    // before Init).
    void SetIconFolder(const CString& folder) { m_iconFolderOverride = folder; }
    // Taken from the folder registry by Init, on the interface thread: the
    // worker never asks the registry, which the engine's shutdown releases.
    CString IconFolder() const;
    // Started while the registry had no folders (no data drive yet): takes
    // the icon folder now that it has them. Interface thread, like Init.
    void UseRegisteredIconFolder();

    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) override;
    HRESULT OnSectionDownloadFinish() override { return 0; }
    BOOL IsStopRequested() override { return _IsExit(); }
    // How often ending the worker had to terminate it.
    LONG WorkerTerminations() const { return m_worker.Terminations(); }

private:
    DWORD _WorkerLoop(DWORD);
    BOOL _WaitForTask();
    BOOL _TakeTask();
    void _DownloadCurrentTask();
    BOOL _IsExit() const;

    // In the order the module has always had them.
    HANDLE m_exitEvent;  // manual reset
    HANDLE m_workEvent;  // auto reset; set when a task is queued
    CMemberThread<VXResDownloader> m_worker;
    std::deque<VXResTask> m_tasks;
    std::map<CString, VXResTask> m_known;
    VXResTask m_current;
    CString m_currentFolder;  // the icon folder m_current goes to
    CSyncLock m_queueLock;
    CSyncLock m_pictureLock;
    std::vector<VXResDownloadCallBack*> m_callbacks;
    CString m_iconFolderOverride;
    // Set on the interface thread under m_queueLock, read by the worker
    // with each task it takes.
    CString m_iconFolder;
};

}  // namespace velmarch
