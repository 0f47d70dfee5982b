#include "download/vl_system_downloader.h"

#include "config/vl_config.h"
#include "download/curl_downloader.h"
#include "download/download_url.h"
#include "download/dt_manager.h"
#include "engine_events.h"
#include "path_provider.h"
#include "seams/drive_facts.h"
#include "system/async_log.h"
#include "system/sys_utils.h"

#include <wctype.h>

namespace velmarch {

namespace {

// How long the end waits for the worker. The worker's way out is bounded
// (an HTTP transfer sees the exit event between blocks), but an engine
// transfer ends with the engine's calls that stop and delete its task and
// then its working file, and an engine can take seconds to let go of the
// file. A worker terminated in those calls leaves that file behind, part of
// an image, and possibly a lock of the engine's held.
const DWORD kWorkerStopMs = 30000;

BOOL FileExists(const CString& path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The entry of that name in its folder (found ignoring case) is a file of
// exactly the catalogue's size.
BOOL IsPresentWithSize(const CString& path, LONGLONG size) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(search);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FALSE;
    const LONGLONG length = (static_cast<LONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return length == size;
}

// 32 hexadecimal digits: the only digest text a file can match.
BOOL IsDigestText(const CString& text) {
    if (text.GetLength() != DMD5::kDigestSize * 2) return FALSE;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!iswxdigit(text[i])) return FALSE;
    return TRUE;
}

}  // namespace

VLSystemDownloader::VLSystemDownloader()
    : m_exitEvent(nullptr),
      m_pauseEvent(nullptr),
      m_worker(this, &VLSystemDownloader::ThreadRealWork),
      m_engine(nullptr),
      m_running(0),
      m_needDownload(1),
      m_startTime(0),
      m_endTime(0),
      m_stopRequested(0),
      m_engineActive(0),
      m_workerThreadId(0),
      m_lastCode(kOk),
      m_pausesHeld(0),
      m_roomShort(FALSE),
      m_recordDuration(nullptr),
      m_handOverHook(nullptr),
      m_handOverData(nullptr),
      m_engineTaskHook(nullptr),
      m_engineTaskData(nullptr) {}

VLSystemDownloader::~VLSystemDownloader() { Uninit(); }

BOOL VLSystemDownloader::Init() {
    const CString engineFolder = m_engineFolderOverride.IsEmpty()
                                     ? VLPathProvider::GetInstance()->GetPath(PATH_XL_MODULE)
                                     : m_engineFolderOverride;
    // Without its folder (no data drive yet) the engine would load its
    // library by a bare name from the current directory and register its
    // host, once for good, under a bare name too. It is set up by the
    // first Init that finds the folder; until then there is no image
    // folder either, and no download starts.
    if (!m_engine && !engineFolder.IsEmpty()) {
        m_engine = new CDTManager();
        m_engine->Setup(engineFolder, this);
        m_engine->SetTaskMadeHook(m_engineTaskHook, m_engineTaskData);
    }
    if (!m_exitEvent || !m_pauseEvent) {
        if (!m_exitEvent) m_exitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_exitEvent) {
            g_log.PrintA("<failed> Create Exit Event Failed;");
            return FALSE;
        }
        ResetEvent(m_exitEvent);
        if (!m_pauseEvent) m_pauseEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        if (!m_pauseEvent) {
            g_log.PrintA("<failed> Create pause Event Failed;");
            return FALSE;
        }
        SetEvent(m_pauseEvent);
    }
    return TRUE;
}

void VLSystemDownloader::SetEngineTaskHook(EngineTaskHook hook, void* data) {
    m_engineTaskHook = hook;
    m_engineTaskData = data;
    if (m_engine) m_engine->SetTaskMadeHook(hook, data);
}

CString VLSystemDownloader::ImageFolder() const {
    if (!m_imageFolderOverride.IsEmpty()) return m_imageFolderOverride;
    return VLPathProvider::GetInstance()->GetPath(PATH_GHOST);
}

BOOL VLSystemDownloader::Start(const SystemImageInfo& image) {
    static const char kName[] = "velmarch::VLSystemDownloader::Start";
    g_log.PrintA("[---begin %s---]", kName);
    if (m_running) {
        g_log.PrintA("<failed> a download is running, code = %d", kAlreadyRunning);
        return FALSE;
    }
    if (m_worker.IsRunning()) {
        g_log.PrintA("<failed> the last download has not ended, code = %d", kWorkerNotStarted);
        return FALSE;
    }
    if (!m_exitEvent || !m_pauseEvent) {
        g_log.PrintA("<failed> the downloader is not initialised, code = %d", kWorkerNotStarted);
        return FALSE;
    }

    // The image's name comes from the server: it must stay a plain file
    // name inside the image folder.
    CString name, why;
    if (!FileNameFromUrl(image.url, name, why)) {
        g_log.PrintW(L"<failed> refused image url %s: %s, code = %d", image.url.GetString(), why.GetString(),
                     kEntryRefused);
        return FALSE;
    }
    if (name.IsEmpty()) name.Format(L"%d.GHO", static_cast<int>(CurrentTime64()));
    const CString folder = ImageFolder();
    if (folder.IsEmpty()) {
        // Without a data drive the image would land in the current folder.
        g_log.PrintA("<failed> no image folder (no data drive), code = %d", kEntryRefused);
        return FALSE;
    }
    CString target, temporaryName, temporary;
    target.Format(L"%s\\%s", folder.GetString(), name.GetString());
    // Named after the image's content, so that a part kept from an earlier
    // download of it is found again (and never taken for another image's).
    if (IsDigestText(image.md5)) {
        temporaryName = image.md5;
        temporaryName.MakeLower();
    } else {
        NewGuidText(temporaryName);
    }
    if (temporaryName.IsEmpty()) temporaryName.Format(L"%d", static_cast<int>(CurrentTime64()));
    temporary.Format(L"%s\\%s.tmp", folder.GetString(), temporaryName.GetString());
    // The transfer's own working name adds to the temporary one.
    if (target.GetLength() >= MAX_PATH || DCurlDownloader::WorkPathFor(temporary).GetLength() >= MAX_PATH) {
        g_log.PrintW(L"<failed> image path too long: %s, code = %d", target.GetString(), kEntryRefused);
        return FALSE;
    }

    m_needDownload = 1;
    m_image = image;
    m_imageFolder = folder;
    m_targetPath = target;
    m_tempPath = temporary;
    {
        CSyncLockGuard guard(&m_roomLock);
        m_roomShort = FALSE;
    }
    // The boot preparation lays down only an image verified by this
    // download: until the worker has verified it, there is none.
    VLConfig::GetInstance()->SetImageFilePath(CString());
    if (IsPresentWithSize(m_targetPath, m_image.size)) m_needDownload = 0;

    // A stop or pause meant for an earlier download is not this one's.
    _ClearExit();
    SetEvent(m_pauseEvent);
    m_lastCode = kOk;

    if (!m_worker.Start(&VLSystemDownloader::ThreadRealWork, 0)) {
        g_log.PrintA("<failed> Create Thread Failed, GetLastError = %d", GetLastError());
        return FALSE;
    }
    g_log.PrintA("[---end---] %s", kName);
    return TRUE;
}

// The pause event is the user's last word whoever holds the transfer: it is
// reset by every pause and set by every resume, also while the engine holds
// the transfer (whose progress never waits on it), so an HTTP fall-back
// begins paused or running as the user last asked, and no hand-over can
// lose a resume.
BOOL VLSystemDownloader::Pause() {
    BOOL result = m_pauseEvent ? ResetEvent(m_pauseEvent) : FALSE;
    // After the engine gave a task up, its table may still count it; only
    // a transfer the engine holds right now can be paused there.
    if (m_engine && m_engineActive && m_engine->GetTaskCount() > 0) {
        m_engine->PauseCurrentTask();
        result = TRUE;
    }
    return result;
}

BOOL VLSystemDownloader::Resume() {
    BOOL result = m_pauseEvent ? SetEvent(m_pauseEvent) : FALSE;
    if (m_engine && m_engineActive && m_engine->GetTaskCount() > 0) {
        m_engine->ResumeCurrentTask();
        result = TRUE;
    }
    return result;
}

BOOL VLSystemDownloader::Stop() {
    Resume();
    if (m_worker.IsRunning()) {
        InterlockedExchange(&m_stopRequested, 1);
        return m_exitEvent ? SetEvent(m_exitEvent) : FALSE;
    }
    NotifyEvent(EVT_DOWNLOAD_STOPPED, nullptr, 0);
    return TRUE;
}

void VLSystemDownloader::Uninit() {
    if (m_worker.IsRunning()) {
        InterlockedExchange(&m_stopRequested, 1);
        if (m_exitEvent) SetEvent(m_exitEvent);
        if (m_pauseEvent) SetEvent(m_pauseEvent);
        m_worker.StopWithin(kWorkerStopMs);
    }
    // The engine is shut down before the events close: its threads may
    // still deliver progress, which reads them.
    if (m_engine) {
        m_engine->Shutdown();
        delete m_engine;
        m_engine = nullptr;
    }
    if (m_exitEvent) CloseHandle(m_exitEvent);
    if (m_pauseEvent) CloseHandle(m_pauseEvent);
    m_exitEvent = nullptr;
    m_pauseEvent = nullptr;
}

BOOL VLSystemDownloader::_IsExit() const {
    return m_stopRequested || !m_exitEvent || WaitForSingleObject(m_exitEvent, 0) == WAIT_OBJECT_0;
}

void VLSystemDownloader::_ClearExit() {
    if (m_exitEvent) ResetEvent(m_exitEvent);
    InterlockedExchange(&m_stopRequested, 0);
}

HRESULT VLSystemDownloader::OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) {
    if (_IsExit()) return E_FAIL;
    // Only the HTTP transfer on the worker thread is paused here; the
    // engine pauses its own tasks, and its threads must never block on us.
    if (GetCurrentThreadId() == m_workerThreadId) {
        if (WaitForSingleObject(m_pauseEvent, 0) == WAIT_TIMEOUT) {
            InterlockedIncrement(&m_pausesHeld);
            WaitForSingleObject(m_pauseEvent, INFINITE);
        }
        if (_IsExit()) return E_FAIL;
    }
    DownloadProgressEvent event;
    event.progress.total = total;
    event.progress.done = done;
    event.progress.speed = speed;
    CopyEventPath(event.path, m_targetPath);
    NotifyEvent(EVT_DOWNLOAD_PROGRESS, &event, sizeof(event));
    return 0;
}

HRESULT VLSystemDownloader::OnSectionDownloadFinish() { return _IsExit() ? E_FAIL : 0; }

void VLSystemDownloader::OnMD5Progress(ULONGLONG total, ULONGLONG done) {
    MD5CheckEvent event;
    event.result = MD5_CHECK_FAILED;
    event.phase = MD5_PHASE_PRESENT_IMAGE;
    event.progress.total = static_cast<LONGLONG>(total);
    event.progress.done = static_cast<LONGLONG>(done);
    NotifyEvent(EVT_MD5_PROGRESS, &event, sizeof(event));
}

void VLSystemDownloader::_RaiseMd5(int eventId, int result, int phase, const wchar_t* path) {
    MD5CheckEvent event;
    event.result = result;
    event.phase = phase;
    CopyEventPath(event.path, path);
    NotifyEvent(eventId, &event, sizeof(event));
}

DWORD VLSystemDownloader::ThreadRealWork(DWORD) {
    static const char kName[] = "velmarch::VLSystemDownloader::ThreadRealWork";
    g_log.PrintA("[---begin %s---]", kName);
    m_workerThreadId = GetCurrentThreadId();
    int code = kOk;
    m_startTime = CurrentTime64();

    if (!IsDigestText(m_image.md5)) {
        // The image replaces the system at the next boot: one that cannot
        // be verified is not fetched at all.
        g_log.PrintW(L"<failed> the catalogue entry has no usable digest (\"%s\"), the image cannot be verified",
                     m_image.md5.GetString());
        code = kDigestMismatch;
        NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
    } else if (m_image.size <= 0) {
        // The catalogue's size is what holds a server to the image: without
        // it a server could fill the data drive.
        g_log.PrintW(L"<failed> the catalogue entry gives no size (%I64d), the transfer cannot be bounded",
                     m_image.size);
        code = kNoImageSize;
        NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
    } else if (!m_needDownload) {
        _RaiseMd5(EVT_MD5_BEGIN, MD5_CHECK_BEGINS, MD5_PHASE_PRESENT_IMAGE, m_targetPath);
        const DigestVerdict verdict = _VerifyDigest(m_targetPath);
        if (verdict == kDigestMatches) {
            VLConfig::GetInstance()->SetImageFilePath(m_targetPath);
            _RaiseMd5(EVT_MD5_RESULT, MD5_CHECK_MATCHED, MD5_PHASE_PRESENT_IMAGE, m_targetPath);
        } else if (verdict == kDigestStopped) {
            code = _Stopped();
            NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
        } else {
            g_log.PrintA("<failed> Ghost File Found And The size is matched, but CheckFileMd5 failed");
            // Not the catalogue's image: it must not stay under its name.
            if (!DeleteFileW(m_targetPath))
                g_log.PrintW(L"<failed> delete %s, GetLastError = %d", m_targetPath.GetString(), GetLastError());
            _RaiseMd5(EVT_MD5_RESULT, MD5_CHECK_FAILED, MD5_PHASE_PRESENT_IMAGE, m_targetPath);
            m_needDownload = 1;
        }
    }

    if (code == kOk && m_needDownload && !_HasRoom()) {
        // Nothing is fetched that the drive cannot hold.
        code = kNoRoom;
        NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
    } else if (code == kOk && m_needDownload) {
        InterlockedExchange(&m_running, 1);
        code = _Transfer();
        InterlockedExchange(&m_running, 0);
        if (code != kOk) {
            _DropTemporaryFile();
            // What the drive lacks now, with the part it keeps counted.
            if (code == DCurlDownloader::kDiskFull) {
                DownloadRoom room;
                _MeasureRoom(room);
                _KeepShortage(room);
            }
            NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
        } else {
            NotifyEvent(EVT_DOWNLOAD_DONE, nullptr, 0);
            _RaiseMd5(EVT_MD5_BEGIN, MD5_CHECK_BEGINS, MD5_PHASE_AFTER_TRANSFER, m_targetPath);
            const DigestVerdict verdict = _VerifyDigest(m_tempPath);
            if (verdict == kDigestStopped) {
                _DropTemporaryFile();
                code = _Stopped();
                NotifyEvent(EVT_DOWNLOAD_FAILED, EventDataFromValue(code), 0);
            } else if (verdict == kDigestDiffers) {
                g_log.PrintA("<failed> CheckFileMd5 failed");
                _DropTemporaryFile();
                code = kDigestMismatch;
                _RaiseMd5(EVT_MD5_RESULT, MD5_CHECK_FAILED, MD5_PHASE_AFTER_TRANSFER, m_targetPath);
            } else if (!_PlaceImage()) {
                _DropTemporaryFile();
                code = kImageNotPlaced;
                _RaiseMd5(EVT_MD5_RESULT, MD5_CHECK_FAILED, MD5_PHASE_AFTER_TRANSFER, m_targetPath);
            } else {
                VLConfig::GetInstance()->SetImageFilePath(m_targetPath);
                _RaiseMd5(EVT_MD5_RESULT, MD5_CHECK_MATCHED, MD5_PHASE_AFTER_TRANSFER, m_targetPath);
            }
        }
    }

    m_endTime = CurrentTime64();
    const LONGLONG seconds = m_endTime - m_startTime;
    g_log.PrintA("download ended, code = %d, time = %I64d s", code, seconds);
    if (m_recordDuration) m_recordDuration(seconds);
    m_lastCode = code;
    g_log.PrintA("[---end---] %s", kName);
    return static_cast<DWORD>(code);
}

int VLSystemDownloader::_Stopped() {
    g_log.PrintA("<failed> download exit by user");
    _ClearExit();
    NotifyEvent(EVT_DOWNLOAD_STOPPED, nullptr, 0);
    return kStopped;
}

int VLSystemDownloader::_Transfer() {
    // A part that an HTTP transfer kept is resumed over HTTP: the engine
    // would begin the file anew beside it.
    const BOOL httpPartKept = FileExists(DCurlDownloader::WorkPathFor(m_tempPath));
    if (httpPartKept) g_log.PrintW(L"resuming the part of %s kept by HTTP", m_tempPath.GetString());
    if (m_engine && !httpPartKept) {
        InterlockedExchange(&m_engineActive, 1);
        const int waited =
            m_engine->DownloadAndWait(m_image.url, m_tempPath, m_image.md5, m_exitEvent, m_image.size);
        InterlockedExchange(&m_engineActive, 0);
        if (_IsExit()) return _Stopped();
        if (waited == CDTManager::kTooLarge) {
            g_log.PrintA("<failed> the engine's transfer passed the catalogue's size of %I64d bytes", m_image.size);
            return DCurlDownloader::kFileTooLarge;
        }
        if (waited == CDTManager::kDiskFull) {
            // HTTP would only begin again beside the engine's part, on the
            // same full drive.
            g_log.PrintA("<failed> the engine's transfer found the drive full");
            return DCurlDownloader::kDiskFull;
        }
        if (waited == CDTManager::kEnded) {
            if (!FileExists(m_tempPath)) {
                g_log.PrintA("<failed>, not find local file of gho");
                return kNoLocalFile;
            }
            return kOk;
        }
        g_log.PrintA("the download engine gave up; downloading over HTTP");
    }
    return _TransferOverHttp();
}

int VLSystemDownloader::_TransferOverHttp() {
    // A pause asked for while the engine held the transfer holds this one:
    // the pause event already says so.
    if (m_handOverHook) m_handOverHook(m_handOverData);
    // HTTP has a file of its own: another transfer's part beside it would
    // hold the room twice.
    _DropOtherParts();
    DCurlDownloader http;
    // Nothing past the catalogue's size is written or shown: a longer body
    // or announced length ends the transfer as failed at once.
    http.LimitFileSize(m_image.size);
    http.KeepPartialFileOnDiskFull(TRUE);
    int transferCode = 0;
    const int result = http.Download(m_image.url, m_tempPath, transferCode, this);
    if (_IsExit()) return _Stopped();
    if (result != DCurlDownloader::kOk) {
        g_log.PrintA("<failed>, download gho file, ErrorCode = %d, CurlCode = %d", result, transferCode);
        return result;
    }
    if (!FileExists(m_tempPath)) {
        g_log.PrintA("<failed>, not find local file of gho");
        return kNoLocalFile;
    }
    return kOk;
}

VLSystemDownloader::DigestVerdict VLSystemDownloader::_VerifyDigest(const CString& path) {
    DMD5 md5;
    const BYTE* digest = md5.DigestFile(path, 0, nullptr, this);
    if (_IsExit()) return kDigestStopped;
    return digest && DMD5::IsMd5DigestMatch(digest, m_image.md5) ? kDigestMatches : kDigestDiffers;
}

BOOL VLSystemDownloader::_PlaceImage() {
    if (MoveFileExW(m_tempPath, m_targetPath, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    g_log.PrintW(L"<failed> move %s to %s, GetLastError = %d", m_tempPath.GetString(), m_targetPath.GetString(),
                 GetLastError());
    return FALSE;
}

void VLSystemDownloader::_DropTemporaryFile() {
    // The finished file of a failed transfer; the parts a full drive made
    // the transfers keep have names of their own.
    if (FileExists(m_tempPath) && !DeleteFileW(m_tempPath))
        g_log.PrintW(L"<failed> delete %s, GetLastError = %d", m_tempPath.GetString(), GetLastError());
}

LONGLONG VLSystemDownloader::_KeptPartBytes() const {
    LONGLONG bytes = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(m_tempPath + L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        bytes += (static_cast<LONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return bytes;
}

BOOL VLSystemDownloader::_MeasureRoom(DownloadRoom& room) const {
    room.folder = m_imageFolder;
    room.keptBytes = _KeptPartBytes();
    room.neededBytes = m_image.size > room.keptBytes ? m_image.size - room.keptBytes : 0;
    room.freeBytes = 0;
    // The folder's own drive: a folder can be another volume's mount point.
    ULONGLONG total = 0;
    return DriveFacts().FreeSpace(m_imageFolder + L"\\", room.freeBytes, total);
}

void VLSystemDownloader::_KeepShortage(const DownloadRoom& room) {
    CSyncLockGuard guard(&m_roomLock);
    m_room = room;
    m_roomShort = TRUE;
}

BOOL VLSystemDownloader::_HasRoom() {
    DownloadRoom room;
    if (!_MeasureRoom(room)) {
        // Unknown room is no reason to refuse; a full drive still ends the
        // transfer with its cause.
        g_log.PrintW(L"<failed> free space of %s unknown, GetLastError = %d", m_imageFolder.GetString(),
                     GetLastError());
        return TRUE;
    }
    if (room.freeBytes >= static_cast<ULONGLONG>(room.neededBytes)) return TRUE;
    g_log.PrintW(L"<failed> %s has %I64u bytes free, the image needs %I64d more (%I64d kept), code = %d",
                 m_imageFolder.GetString(), room.freeBytes, room.neededBytes, room.keptBytes, kNoRoom);
    _KeepShortage(room);
    return FALSE;
}

void VLSystemDownloader::_DropOtherParts() {
    const CString own = DCurlDownloader::WorkPathFor(m_tempPath);
    const int folderLength = m_tempPath.ReverseFind(L'\\') + 1;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(m_tempPath + L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const CString path = m_tempPath.Left(folderLength) + found.cFileName;
        if (path.CompareNoCase(own) == 0) continue;
        g_log.PrintW(L"dropping %s, another transfer's part", path.GetString());
        if (!DeleteFileW(path))
            g_log.PrintW(L"<failed> delete %s, GetLastError = %d", path.GetString(), GetLastError());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

BOOL VLSystemDownloader::LastRoomShortage(DownloadRoom& room) const {
    CSyncLockGuard guard(&m_roomLock);
    if (!m_roomShort) return FALSE;
    room = m_room;
    return TRUE;
}

}  // namespace velmarch
