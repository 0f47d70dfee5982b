/*
 * Downloads the catalogue's small pictures one at a time. AddTask checks a request and queues it;
 * the worker takes the tasks in order, fetches each over HTTP into the icon folder, keeps it only
 * when it can be drawn, notes it in m_known and then calls the callbacks. m_queueLock guards the
 * queue and the icon folder, m_pictureLock the known pictures, while the callback list has no lock
 * and must be complete before tasks are queued. The exit event ends both the worker's loop and a
 * transfer in progress, because the object is its own transfer callback.
 */
#include "download/vx_res_downloader.h"

#include "download/curl_downloader.h"
#include "download/download_url.h"
#include "download/picture_check.h"
#include "path_provider.h"
#include "system/async_log.h"
#include "vxwin/vx_gdiplus.h"

namespace velmarch {

namespace {

const DWORD kWorkerStopMs = 1000;
// A program's picture is a small icon; a file far larger is no picture of
// the catalogue's.
const LONGLONG kMaxPictureBytes = 2 * 1024 * 1024;

VXResDownloader* g_resDownloader = nullptr;

}  // namespace

VXResDownloader* VXResDownloader::GetInstance() {
    if (!g_resDownloader) g_resDownloader = new VXResDownloader();
    return g_resDownloader;
}

void VXResDownloader::ReleaseInstance() {
    delete g_resDownloader;
    g_resDownloader = nullptr;
}

VXResDownloader::VXResDownloader()
    : m_exitEvent(nullptr), m_workEvent(nullptr), m_worker(this, &VXResDownloader::_WorkerLoop) {}

VXResDownloader::~VXResDownloader() { Uninit(); }

// May be called again: events that exist are kept, and with a running worker the call returns
// before the folder is touched. The folder is set before the thread starts, so that the worker's
// first task already finds it.
BOOL VXResDownloader::Init() {
    if (!m_exitEvent) m_exitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_workEvent) m_workEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_exitEvent || !m_workEvent) {
        g_log.PrintA("<failed> picture downloader events, GetLastError = %d", GetLastError());
        return FALSE;
    }
    if (m_worker.IsRunning()) return TRUE;
    // The worker checks each picture with GDI+; started here, on the
    // interface thread, before the worker can need it.
    VxEnsureGdiplus();
    {
        CSyncLockGuard guard(&m_queueLock);
        m_iconFolder = m_iconFolderOverride.IsEmpty() ? VLPathProvider::GetInstance()->GetPath(PATH_ICON)
                                                      : m_iconFolderOverride;
    }
    if (!m_worker.Start(&VXResDownloader::_WorkerLoop, 0)) {
        g_log.PrintA("<failed> Create Thread Failed, GetLastError = %d", GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL VXResDownloader::Uninit() {
    // The exit event is set first and the work event only wakes a worker that waits in
    // _WaitForTask, so it finds the exit already set. The handles are closed after the worker has
    // been stopped, since it waits on them.
    if (m_exitEvent) SetEvent(m_exitEvent);
    if (m_workEvent) SetEvent(m_workEvent);
    if (m_worker.IsRunning()) m_worker.StopWithin(kWorkerStopMs);
    if (m_exitEvent) CloseHandle(m_exitEvent);
    if (m_workEvent) CloseHandle(m_workEvent);
    m_exitEvent = nullptr;
    m_workEvent = nullptr;
    return TRUE;
}

CString VXResDownloader::IconFolder() const {
    if (!m_iconFolder.IsEmpty()) return m_iconFolder;
    if (!m_iconFolderOverride.IsEmpty()) return m_iconFolderOverride;
    return VLPathProvider::GetInstance()->GetPath(PATH_ICON);
}

// Fills only an empty folder. Tasks still queued then go to it, because the folder is copied with
// each task as it is taken; a task taken while the folder was empty is dropped by
// _DownloadCurrentTask.
void VXResDownloader::UseRegisteredIconFolder() {
    if (!m_iconFolderOverride.IsEmpty()) return;
    const CString folder = VLPathProvider::GetInstance()->GetPath(PATH_ICON);
    CSyncLockGuard guard(&m_queueLock);
    if (m_iconFolder.IsEmpty()) m_iconFolder = folder;
}

void VXResDownloader::AddCallBack(VXResDownloadCallBack* callback) { m_callbacks.push_back(callback); }

BOOL VXResDownloader::AddTask(const CString& name, const CString& ext, const CString& url) {
    // The catalogue's picture address and names are outside input.
    CString why;
    if (!IsWebUrl(url)) {
        g_log.PrintW(L"<failed> refused picture url %s: not an http or https address", url.GetString());
        return FALSE;
    }
    if (!IsPlainFileName(name + L"." + ext, why)) {
        g_log.PrintW(L"<failed> refused picture name %s.%s: %s", name.GetString(), ext.GetString(), why.GetString());
        return FALSE;
    }
    VXResTask task;
    task.name = name;
    task.ext = ext;
    task.url = url;
    {
        CSyncLockGuard guard(&m_queueLock);
        m_tasks.push_back(task);
    }
    // Before Init there is no event; the task then stays in the queue, which the worker looks at
    // before its first wait.
    if (m_workEvent) SetEvent(m_workEvent);
    return TRUE;
}

BOOL VXResDownloader::GetLocalFile(const CString& name, CString& path) {
    const CString folder = IconFolder();
    CString why;
    if (folder.IsEmpty() || !IsPlainFileName(name + L".png", why)) return FALSE;
    CString candidate;
    candidate.Format(L"%s\\%s.png", folder.GetString(), name.GetString());
    if (GetFileAttributesW(candidate) == INVALID_FILE_ATTRIBUTES) return FALSE;
    // One that cannot be shown (kept by an earlier version, or damaged on
    // disk) goes, so that the page fetches it again.
    VxEnsureGdiplus();
    if (!IsDrawablePicture(candidate)) {
        g_log.PrintW(L"<failed> picture %s cannot be shown; deleted", candidate.GetString());
        DeleteFileW(candidate);
        return FALSE;
    }
    CSyncLockGuard guard(&m_pictureLock);
    VXResTask& known = m_known[name];
    known.name = name;
    known.ext = L"png";
    known.url.Empty();
    known.localPath = candidate;
    path = known.localPath;
    return TRUE;
}

BOOL VXResDownloader::_IsExit() const {
    // Without an exit event, before Init and after Uninit, the answer is that it is time to stop.
    return !m_exitEvent || WaitForSingleObject(m_exitEvent, 0) == WAIT_OBJECT_0;
}

HRESULT VXResDownloader::OnDownloadProgress(LONGLONG, LONGLONG, double) { return _IsExit() ? E_FAIL : 0; }

DWORD VXResDownloader::_WorkerLoop(DWORD) {
    // The work event stays set when a task is queued while the worker is busy. The worker then
    // takes that task from the queue without waiting, its next wait returns at once, _TakeTask
    // finds nothing and the loop goes back to waiting.
    while (_WaitForTask() && !_IsExit()) {
        if (_TakeTask()) _DownloadCurrentTask();
    }
    return 0;
}

BOOL VXResDownloader::_WaitForTask() {
    {
        CSyncLockGuard guard(&m_queueLock);
        if (!m_tasks.empty()) return TRUE;
    }
    return WaitForSingleObject(m_workEvent, INFINITE) == WAIT_OBJECT_0;
}

BOOL VXResDownloader::_TakeTask() {
    CSyncLockGuard guard(&m_queueLock);
    if (m_tasks.empty()) return FALSE;
    m_current = m_tasks.front();
    m_tasks.pop_front();
    m_currentFolder = m_iconFolder;
    return TRUE;
}

void VXResDownloader::_DownloadCurrentTask() {
    const CString folder = m_currentFolder;
    // Without a working folder the picture would land in the current folder.
    if (folder.IsEmpty()) return;
    m_current.localPath.Format(L"%s\\%s.%s", folder.GetString(), m_current.name.GetString(),
                               m_current.ext.GetString());
    DCurlDownloader http;
    http.LimitFileSize(kMaxPictureBytes);
    int transferCode = 0;
    // Passing this object lets the transfer ask IsStopRequested and get E_FAIL from its progress
    // reports, so that Uninit can end a picture half-way.
    const int result = http.Download(m_current.url, m_current.localPath, transferCode, this);
    if (result != DCurlDownloader::kOk) {
        g_log.PrintW(L"<failed> picture %s, code = %d, transfer code = %d", m_current.url.GetString(), result,
                     transferCode);
        return;
    }
    if (!IsDrawablePicture(m_current.localPath)) {
        // Fetched again at the next start, when the server may send the
        // picture itself.
        g_log.PrintW(L"<failed> picture %s is no picture that can be shown; deleted", m_current.url.GetString());
        DeleteFileW(m_current.localPath);
        return;
    }
    {
        CSyncLockGuard guard(&m_pictureLock);
        m_known[m_current.name] = m_current;
    }
    // Outside the lock: a callback that waits for the interface thread
    // must not hold up that thread's GetLocalFile.
    for (size_t i = 0; i < m_callbacks.size(); ++i) m_callbacks[i]->OnResDownloaded(m_current.name, m_current.localPath);
}

}  // namespace velmarch
