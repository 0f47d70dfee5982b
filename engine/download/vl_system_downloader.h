// The image downloader: fetches the system image chosen from the catalogue
// into the image folder of the data drive, first through the outside
// download engine and, when that gives up, over HTTP; verifies its digest;
// and reports every step as an engine event (on the worker thread, or on
// the thread that delivers a transfer's progress).
//
// Transfers write a temporary file beside the image. That file takes the
// image's name only once its digest matched the catalogue's, so a stopped,
// failed or damaged transfer never stands under the image's name, and a
// good image found there is never given up for one.
//
// No transfer begins on a drive without room for the image. One that fills
// the drive all the same (something else wrote there meanwhile) ends at
// once and keeps what it fetched, under the temporary name, which is the
// image's digest: the next download of the image, once there is room,
// resumes it with the transfer that wrote it.
#pragma once

#include <windows.h>

#include "3rdparty/dmd5.h"
#include "config/system_image_info.h"
#include "cstring.h"
#include "download/download_callback.h"
#include "download/download_events.h"
#include "download/download_room.h"
#include "event_hub.h"
#include "system/member_thread.h"
#include "system/sync_lock.h"

class CDTManager;

namespace velmarch {

class VLSystemDownloader : public IDownloadCallback, public VLEventDispatcher, public ICheckMD5Notify {
public:
    // The codes of the log, of the worker's exit and of EVT_DOWNLOAD_FAILED
    // (with the HTTP downloader's own 86 to 94; 93, a file larger than the
    // catalogue's size, and 94, a full drive, come from the engine's
    // transfer too).
    enum Code {
        kOk = 0,
        kWorkerNotStarted = 11,   // Start: no thread, or an earlier worker has not ended
        kExitEventFailed = 12,    // Init
        kPauseEventFailed = 13,   // Init
        kStopped = 14,            // the user stopped (EVT_DOWNLOAD_STOPPED came first)
        kNoLocalFile = 15,        // a transfer reported success, but its file is missing
        kDigestMismatch = 16,     // the digest does not match, or the entry has none
        kImageNotPlaced = 17,     // the verified file could not take the image's name
        kNoImageSize = 18,        // the entry gives no size to hold the transfer to
        kAlreadyRunning = 23,     // Start: a transfer is running
        kEntryRefused = 24,       // Start: the entry's URL cannot name an image here
        kNoRoom = 25,             // the image folder's drive has less room than the image needs
    };

    // Receives the download's duration in seconds when a worker ends (for
    // the statistics report).
    typedef void (*DurationRecorder)(LONGLONG seconds);

    VLSystemDownloader();
    ~VLSystemDownloader() override;
    VLSystemDownloader(const VLSystemDownloader&) = delete;
    VLSystemDownloader& operator=(const VLSystemDownloader&) = delete;

    // Engine thread, once: the engine task manager and the two events.
    BOOL Init();
    // UI thread. FALSE when refused (the log says why) or when the worker
    // cannot start; a refused call changes nothing.
    BOOL Start(const SystemImageInfo& image);
    BOOL Pause();
    BOOL Resume();
    // Stops the transfer or the digest check that is going on; with no
    // worker, raises EVT_DOWNLOAD_STOPPED at once.
    BOOL Stop();
    void Uninit();

    // Where images go: the data drive's image folder unless set (tests).
    void SetImageFolder(const CString& folder) { m_imageFolderOverride = folder; }
    CString ImageFolder() const;
    // Where the download engine was released: the engine folder unless set
    // (tests); read by Init.
    void SetEngineFolder(const CString& folder) { m_engineFolderOverride = folder; }
    void SetDurationRecorder(DurationRecorder recorder) { m_recordDuration = recorder; }
    // Called on the worker when the engine has given the transfer up and
    // the HTTP fall-back is about to begin (tests act at that moment).
    typedef void (*HandOverHook)(void* data);
    void SetHandOverHook(HandOverHook hook, void* data) {
        m_handOverHook = hook;
        m_handOverData = data;
    }

    // Called on the worker once the engine has taken the transfer's task
    // and before the wait for its end takes it for its own (tests hold the
    // worker there, as a busy machine can).
    typedef void (*EngineTaskHook)(LONG engineId, void* data);
    void SetEngineTaskHook(EngineTaskHook hook, void* data);

    CString TargetPath() const { return m_targetPath; }
    CString TemporaryPath() const { return m_tempPath; }
    BOOL IsWorkerRunning() const { return m_worker.IsRunning(); }
    // TRUE once no worker runs, within the given time.
    BOOL WaitUntilIdle(DWORD milliseconds) const { return m_worker.IsFinished(milliseconds); }
    // The code the last worker ended with.
    int LastCode() const { return m_lastCode; }
    // The room of the last download, when it ended for the lack of it
    // (kNoRoom, or a transfer's full drive); FALSE otherwise. Kept before
    // EVT_DOWNLOAD_FAILED is raised.
    BOOL LastRoomShortage(DownloadRoom& room) const;
    // How often ending the worker had to terminate it (never, when every
    // transfer answers its stop in time).
    LONG WorkerTerminations() const { return m_worker.Terminations(); }
    // How often an HTTP transfer has come to rest at a pause: it then waits
    // in its progress report, and reports nothing, until the resume.
    LONG PausesHeld() const { return m_pausesHeld; }

    // IDownloadCallback: called by the transfer, on its thread.
    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) override;
    HRESULT OnSectionDownloadFinish() override;
    BOOL IsStopRequested() override { return _IsExit(); }
    // ICheckMD5Notify: called by the digest check on the worker thread.
    void OnMD5Progress(ULONGLONG total, ULONGLONG done) override;
    BOOL IsDigestCancelled() override { return m_stopRequested != 0; }

private:
    enum DigestVerdict { kDigestMatches, kDigestDiffers, kDigestStopped };

    DWORD ThreadRealWork(DWORD);
    int _Transfer();
    int _TransferOverHttp();
    int _Stopped();
    DigestVerdict _VerifyDigest(const CString& path);
    BOOL _IsExit() const;
    void _ClearExit();
    void _RaiseMd5(int eventId, int result, int phase, const wchar_t* path);
    BOOL _PlaceImage();
    void _DropTemporaryFile();
    // What the image folder holds of this image's transfers: every file
    // named after the temporary one (the HTTP downloader's part, the
    // engine's working files).
    LONGLONG _KeptPartBytes() const;
    // What the image still needs and its drive has free now; FALSE when
    // the free space cannot be read.
    BOOL _MeasureRoom(DownloadRoom& room) const;
    // FALSE, with the shortage kept, when the drive has less room than the
    // image still needs.
    BOOL _HasRoom();
    void _KeepShortage(const DownloadRoom& room);
    // The parts of other transfers than the HTTP downloader's own.
    void _DropOtherParts();

    // In the order the module has always had them.
    CString m_targetPath;
    SystemImageInfo m_image;
    HANDLE m_exitEvent;   // manual reset; set by Stop and Uninit
    HANDLE m_pauseEvent;  // manual reset; signalled = running
    CMemberThread<VLSystemDownloader> m_worker;
    CDTManager* m_engine;
    volatile LONG m_running;  // 1 while the worker is in its transfer phase
    LONG m_needDownload;
    LONGLONG m_startTime;
    LONGLONG m_endTime;
    CString m_tempPath;

    volatile LONG m_stopRequested;   // mirrors a set exit event, cheap to ask per chunk
    volatile LONG m_engineActive;    // 1 while the engine holds the transfer
    volatile DWORD m_workerThreadId;
    volatile LONG m_lastCode;
    volatile LONG m_pausesHeld;
    CString m_imageFolder;  // taken by Start, for the worker
    mutable CSyncLock m_roomLock;
    BOOL m_roomShort;
    DownloadRoom m_room;
    CString m_imageFolderOverride;
    CString m_engineFolderOverride;
    DurationRecorder m_recordDuration;
    HandOverHook m_handOverHook;
    void* m_handOverData;
    EngineTaskHook m_engineTaskHook;
    void* m_engineTaskData;
};

}  // namespace velmarch
