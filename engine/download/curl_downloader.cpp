#include "download/curl_downloader.h"

#include <curl/curl.h>

#include <string>

#include "download/curl_handles.h"
#include "system/async_log.h"

namespace {

const wchar_t kLogName[] = L"DCurlDownloader::DownloadControl";

const long kHeaderTimeLimitSeconds = 120;
const DWORD kRetryPauseMs = 500;
const LONGLONG kBytesPerTryUnit = 102400;
// The try count stops growing at this length: an announced length no file
// reaches (up to 2^63-1) must not buy the download millions of tries.
const LONGLONG kLongestCountedLength = 64LL << 30;
// libcurl's default 16 KiB receive buffer halves the throughput of a large
// image on a fast link (one socket read, write and progress round per 16 KiB);
// the curl tool's 100 KiB keeps pace with it and memory stays flat.
const long kReceiveBufferBytes = 100 * 1024;

// The owner hears of a transfer at most this often, and once more at the
// end of each request. libcurl calls its progress function for every batch
// of blocks it receives, tens or hundreds of times a second on a fast link,
// and every report the image downloader turns into an event for the window.
const DWORD kReportIntervalMs = 100;

// The two libcurl codes this downloader acts on.
const int kCurlTimedOut = CURLE_OPERATION_TIMEDOUT;     // 28
const int kCurlAbortedByCallback = CURLE_ABORTED_BY_CALLBACK;  // 42

bool IsBodyStatus(long status) { return status == 200 || status == 206; }

size_t AppendHeaderBlock(char* data, size_t size, size_t count, void* userdata) {
    static_cast<std::string*>(userdata)->append(data, size * count);
    return size * count;
}

// Called by libcurl about once a second (or more often) while the length
// request waits, so that a stop never waits for the request's two-minute
// limit.
int AskToGoOn(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    IDownloadCallback* callback = static_cast<IDownloadCallback*>(userdata);
    return callback && callback->IsStopRequested() ? 1 : 0;
}

// The header-only request: the response header text as received, or
// libcurl's code of the step that failed.
int RequestHeaderText(const CStringW& url, IDownloadCallback* callback, std::string& headerText) {
    headerText.clear();
    CurlEasyHandle easy;
    if (!easy.Get()) return CURLE_FAILED_INIT;
    CStringA narrowUrl = ATL::ToNarrow(url, CP_ACP);
    CurlHeaderList headers;
    if (!headers.Add("Content-Type: application/octet-stream") || !headers.Add("User-Agent: Mozilla/4.0") ||
        !headers.Add("Accept: */*"))
        return CURLE_OUT_OF_MEMORY;

    std::string received;
    CURL* h = easy.Get();
    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, narrowUrl.GetString());
    if (rc == CURLE_OK) rc = RestrictToWebProtocols(h);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.Get());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HEADER, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TIMEOUT, kHeaderTimeLimitSeconds);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendHeaderBlock);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK && callback) {
        rc = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, AskToGoOn);
        if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFODATA, callback);
    }
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    long status = 0;
    if (rc == CURLE_OK) rc = curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    long headerSize = 0;
    if (rc == CURLE_OK) rc = curl_easy_getinfo(h, CURLINFO_HEADER_SIZE, &headerSize);
    if (rc != CURLE_OK) return rc;
    headerText.swap(received);
    return CURLE_OK;
}

// The value of the leading decimal digits (0 when there are none). A number
// past 64 bits is no length at all: false.
bool ReadLeadingDecimal(const CStringW& text, LONGLONG& value) {
    value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const LONGLONG digit = text[i] - L'0';
        if (value > (0x7FFFFFFFFFFFFFFFLL - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// The "content-length" value of a header text, trimmed; empty when none.
CStringW FindContentLength(const CStringW& headerText, CStringW& firstLine) {
    firstLine.Empty();
    int position = 0;
    for (CStringW line = headerText.Tokenize(L"\r\n", position); position >= 0;
         line = headerText.Tokenize(L"\r\n", position)) {
        if (firstLine.IsEmpty()) firstLine = line;
        const int colon = line.Find(L':');
        if (colon < 0) continue;
        CStringW name = line.Left(colon);
        CStringW value = line.Mid(colon + 1);
        if (name.IsEmpty() || value.IsEmpty() || name.CompareNoCase(L"content-length") != 0) continue;
        return value.Trim();
    }
    return CStringW();
}

size_t WriteBodyBlock(char* data, size_t size, size_t count, void* userdata) {
    CurlExecuter* task = static_cast<CurlExecuter*>(userdata);
    const size_t length = size * count;
    // An error page (404, 500, ...) is not part of the file; keeping it
    // would shift every byte of a later resumed request.
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(task->easy), CURLINFO_RESPONSE_CODE, &status);
    if (!IsBodyStatus(status)) return length;
    // A server that announced no length, or a false one, is held to the
    // limit here; returning short makes libcurl end the request.
    if (task->sizeLimit > 0 && task->info.currentsize + static_cast<LONGLONG>(length) > task->sizeLimit) {
        task->overSizeLimit = true;
        return 0;
    }
    const char* cursor = data;
    size_t left = length;
    while (left > 0) {
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD written = 0;
        const BOOL wrote = WriteFile(task->file, cursor, chunk, &written, nullptr);
        // What did reach the file is counted, so that a kept partial file
        // and the count agree.
        task->info.currentsize += written;
        if (!wrote || written == 0) {
            // A write that takes nothing without an error is a full drive
            // as well.
            task->writeError = wrote ? ERROR_DISK_FULL : GetLastError();
            return 0;
        }
        cursor += written;
        left -= written;
    }
    return length;
}

// The first call, and one at least kReportIntervalMs after the last report
// (also while nothing moves, so that a paused owner is asked again).
bool IsReportDue(const CurlExecuter& task, DWORD now) {
    return !task.reported || now - task.reportTime >= kReportIntervalMs;
}

// Tells the owner where the transfer stands; its answer (non-zero: stop).
HRESULT Report(CurlExecuter& task, DWORD now) {
    task.reported = true;
    task.reportTime = now;
    task.reportedSize = task.info.currentsize;
    return task.callback->OnDownloadProgress(task.info.totalsize, task.info.currentsize,
                                             static_cast<double>(task.info.last_speed));
}

int ReportProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    CurlExecuter* task = static_cast<CurlExecuter*>(userdata);
    CurlDownloadInfo& info = task->info;
    // The speed is this download's own bytes over time: bytes that were
    // already on disk before a resumed request never count.
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - info.last_time;
    if (elapsed >= 1000 && info.currentsize > info.last_size) {
        const double bytes = static_cast<double>(info.currentsize - info.last_size);
        info.last_speed = static_cast<int>(bytes * 1000.0 / elapsed);
        info.last_rate = info.totalsize > 0 ? static_cast<double>(info.currentsize) / info.totalsize : 0.0;
        info.last_time = now;
        info.last_size = info.currentsize;
    }
    if (!task->callback) return 0;
    // Between reports the owner's stop is still answered at once.
    if (!IsReportDue(*task, now)) return task->callback->IsStopRequested() ? 1 : 0;
    return Report(*task, now) != 0 ? 1 : 0;
}

// What a request wrote after the owner's last report, told once the request
// has ended and before anything acts on its end: the owner always sees the
// bytes on disk. True when the owner answers with a stop.
bool ReportTheRest(CurlExecuter& task) {
    if (!task.callback || (task.reported && task.reportedSize == task.info.currentsize)) return false;
    return Report(task, GetTickCount()) != 0;
}

// Creates every missing folder of a file path; the drive root is skipped.
BOOL CreateParentFolders(const CStringW& path) {
    for (int slash = path.Find(L'\\', 3); slash >= 0; slash = path.Find(L'\\', slash + 1)) {
        CStringW folder = path.Left(slash + 1);
        const DWORD attributes = GetFileAttributesW(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            return FALSE;
        }
        if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    }
    return TRUE;
}

BOOL DeleteIfPresent(const CStringW& path) {
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return TRUE;
    return DeleteFileW(path);
}

}  // namespace

void CurlDownloadInfo::Reset() {
    url.Empty();
    file.Empty();
    totalsize = 0;
    currentsize = 0;
    last_speed = 0;
    last_rate = 0.0;
    last_time = GetTickCount();
    last_size = 0;
}

CStringW CurlDownloadInfo::Describe() const {
    CStringW text;
    text.Format(L"url = %s, file = %s, totalsize = %I64d, currentsize = %I64d, last_speed = %d, last_rate = %f, "
                L"last_time = %u",
                url.GetString(), file.GetString(), totalsize, currentsize, last_speed, last_rate, last_time);
    return text;
}

UINT DCurlDownloader::TryCountForLength(LONGLONG totalsize) {
    if (totalsize < 0) totalsize = 0;
    if (totalsize > kLongestCountedLength) totalsize = kLongestCountedLength;
    const LONGLONG units = 2 * (totalsize / kBytesPerTryUnit);
    return static_cast<UINT>(units / 30 + 1);
}

CStringW DCurlDownloader::WorkPathFor(const wchar_t* path) { return CStringW(path) + L".part"; }

int DCurlDownloader::Download(const wchar_t* url, const wchar_t* path, int& transferCode,
                              IDownloadCallback* callback) {
    CurlExecuter task;
    if (!url || !*url || !path || !*path) return kSetupFailed;
    task.easy = curl_easy_init();
    if (!task.easy) return kSetupFailed;
    task.info.Reset();
    task.info.url = url;
    task.info.file = path;
    task.workPath = WorkPathFor(path);
    task.callback = callback;
    task.sizeLimit = m_sizeLimit;

    const int code = DownloadControl(task, transferCode);

    curl_easy_cleanup(static_cast<CURL*>(task.easy));
    task.easy = nullptr;
    task.callback = nullptr;
    task.info.Reset();
    if (task.file != INVALID_HANDLE_VALUE) {
        CloseHandle(task.file);
        task.file = INVALID_HANDLE_VALUE;
    }
    return code;
}

int DCurlDownloader::DownloadControl(CurlExecuter& task, int& transferCode) {
    g_log.PrintW(L"%s -- Start", kLogName);
    if (!task.easy || task.info.url.IsEmpty() || task.info.file.IsEmpty()) {
        g_log.PrintW(L"%s curlExecuter Invalid", kLogName);
        return kTaskInvalid;
    }

    int lengthCurlCode = 0;
    const int lengthResult = GetDownloadFileLength(task, lengthCurlCode);
    if (lengthResult != kOk) {
        transferCode = lengthCurlCode;
        g_log.PrintW(L"%s GetDownloadFileLength Failure, CurlErrorCode = %d", kLogName, lengthCurlCode);
        return lengthResult;
    }

    if (task.sizeLimit > 0 && task.info.totalsize > task.sizeLimit) {
        g_log.PrintW(L"%s file too large, length = %I64d, limit = %I64d", kLogName, task.info.totalsize,
                     task.sizeLimit);
        return kFileTooLarge;
    }
    const UINT tries = TryCountForLength(task.info.totalsize);
    if (m_resumable && ResumeLocalFile(task)) {
        g_log.PrintW(L"%s resumes %s at %I64d bytes", kLogName, task.workPath.GetString(), task.info.currentsize);
    } else if (!CreateLocalFile(task)) {
        g_log.PrintW(L"%s CreateFile Failure", kLogName);
        return kFileNotCreated;
    }

    int lastCurlCode = 0;
    long lastStatus = 0;
    int code = RunTries(task, tries, lastCurlCode, lastStatus);
    if (!FinishLocalFile(task, code == kOk, code == kDiskFull && m_resumable) && code == kOk) {
        g_log.PrintW(L"%s CreateFile Failure", kLogName);
        code = kFileNotCreated;
    }

    transferCode = lastCurlCode != 0 ? lastCurlCode : static_cast<int>(lastStatus);
    g_log.PrintW(L"%s -- End, Code = %d, Count = %u, CurlCode = %d, ResponseCode = %d", kLogName, code, tries,
                 lastCurlCode, static_cast<int>(lastStatus));
    return code;
}

int DCurlDownloader::RunTries(CurlExecuter& task, UINT tries, int& lastCurlCode, long& lastStatus) {
    // Speed samples start with the body, not with the length request.
    task.info.last_time = GetTickCount();
    task.info.last_size = task.info.currentsize;
    for (UINT attempt = 1; attempt <= tries; ++attempt) {
        const LONGLONG resumedFrom = task.info.currentsize;
        lastCurlCode = ExecuteDownload(task, kBodyTimeLimitSeconds, lastStatus);
        g_log.PrintW(L"%s -- Download Count = %u, CurlCode = %d, ResponseCode = %d", kLogName, attempt, lastCurlCode,
                     static_cast<int>(lastStatus));
        g_log.PrintW(L"%s -- Download Info = %s", kLogName, task.info.Describe().GetString());
        const bool stopAsked = lastCurlCode != kCurlAbortedByCallback && ReportTheRest(task);

        if (task.overSizeLimit || lastCurlCode == CURLE_FILESIZE_EXCEEDED) {
            g_log.PrintW(L"%s file too large, limit = %I64d", kLogName, task.sizeLimit);
            return kFileTooLarge;
        }
        // Another request would meet the same full drive.
        if (IsDiskFullError(task.writeError)) {
            g_log.PrintW(L"%s no room for the file, GetLastError = %u, written = %I64d", kLogName, task.writeError,
                         task.info.currentsize);
            return kDiskFull;
        }
        const LONGLONG total = task.info.totalsize;
        if (lastCurlCode == CURLE_OK && IsBodyStatus(lastStatus)) {
            // A body that ended early (a wrong length from the server) is
            // not the file: resume it in the next request.
            if (total <= 0 || task.info.currentsize >= total) return kOk;
        }
        // A file that was already whole when this request resumed it: the
        // server rightly finds no bytes left to send.
        if (lastCurlCode == CURLE_OK && lastStatus == 416 && resumedFrom > 0 && total > 0 &&
            task.info.currentsize == total)
            return kOk;
        if (stopAsked || lastCurlCode == kCurlAbortedByCallback ||
            (task.callback && task.callback->OnSectionDownloadFinish() < 0)) {
            g_log.PrintW(L"%s OnSectionDownloadFinish Notify Exit", kLogName);
            return kStoppedByCallback;
        }
        if (lastCurlCode != kCurlTimedOut && attempt < tries) Sleep(kRetryPauseMs);
    }
    return kTriesExhausted;
}

int DCurlDownloader::GetDownloadFileLength(CurlExecuter& task, int& transferCode) {
    if (!task.easy || task.info.url.IsEmpty() || task.info.file.IsEmpty()) return kTaskInvalid;
    std::string rawHeaders;
    const int rc = RequestHeaderText(task.info.url, task.callback, rawHeaders);
    if (rc == kCurlAbortedByCallback) {
        transferCode = rc;
        g_log.PrintW(L"%s stopped during the length request", kLogName);
        return kStoppedByCallback;
    }
    if (rc != CURLE_OK || rawHeaders.empty()) {
        transferCode = rc;
        return kLengthRequestFailed;
    }
    CStringW firstLine;
    CStringW value = FindContentLength(ATL::ToWide(rawHeaders.c_str(), CP_ACP, static_cast<int>(rawHeaders.size())),
                                       firstLine);
    if (value.IsEmpty()) return kNoContentLength;
    if (firstLine.Find(L"404") >= 0) value = L"0";
    LONGLONG length = 0;
    if (!ReadLeadingDecimal(value, length)) return kNoContentLength;
    task.info.totalsize = length;
    return kOk;
}

int DCurlDownloader::ExecuteDownload(CurlExecuter& task, long timeLimitSeconds, long& httpStatus) {
    CURL* h = static_cast<CURL*>(task.easy);
    if (!h || task.info.url.IsEmpty()) return CURLE_FAILED_INIT;
    CStringA narrowUrl = ATL::ToNarrow(task.info.url, CP_ACP);
    CurlHeaderList headers;
    if (!headers.Add("Accept: */*") || !headers.Add("Accept-Encoding: *") || !headers.Add("User-Agent: Mozilla/4.0"))
        return CURLE_OUT_OF_MEMORY;

    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, narrowUrl.GetString());
    if (rc == CURLE_OK) rc = RestrictToWebProtocols(h);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.Get());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HEADER, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TIMEOUT, timeLimitSeconds);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBodyBlock);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEDATA, &task);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFODATA, &task);
    if (rc == CURLE_OK && task.sizeLimit > 0)
        rc = curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(task.sizeLimit - task.info.currentsize));
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(task.info.currentsize));
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    // The list must not outlive this call while the handle still points at it.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    if (rc != CURLE_OK) return rc;

    long status = 200;
    rc = curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (rc == CURLE_OK) {
        g_log.PrintW(L"ExecuteDownload ResponseCode = %d", static_cast<int>(status));
        httpStatus = status;
    }
    return rc;
}

BOOL DCurlDownloader::CreateLocalFile(CurlExecuter& task) {
    // A download that does not resume starts from byte 0: nothing of an
    // earlier file of that name may survive to be taken for this one.
    if (!DeleteIfPresent(task.info.file) || !DeleteIfPresent(task.workPath)) return FALSE;
    if (!CreateParentFolders(task.info.file)) return FALSE;
    task.file = CreateFileW(task.workPath, GENERIC_ALL, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    return task.file != INVALID_HANDLE_VALUE;
}

BOOL DCurlDownloader::ResumeLocalFile(CurlExecuter& task) {
    if (GetFileAttributesW(task.workPath) == INVALID_FILE_ATTRIBUTES) return FALSE;
    HANDLE file = CreateFileW(task.workPath, GENERIC_ALL, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    LARGE_INTEGER end = {};
    // A file longer than the whole is not a part of it.
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        (task.info.totalsize > 0 && size.QuadPart > task.info.totalsize) ||
        !SetFilePointerEx(file, end, nullptr, FILE_END)) {
        CloseHandle(file);
        return FALSE;
    }
    // The finished file must not stand beside its own part.
    if (!DeleteIfPresent(task.info.file)) {
        CloseHandle(file);
        return FALSE;
    }
    task.file = file;
    task.info.currentsize = size.QuadPart;
    return TRUE;
}

BOOL DCurlDownloader::FinishLocalFile(CurlExecuter& task, BOOL complete, BOOL keepPartial) {
    if (task.file != INVALID_HANDLE_VALUE) {
        SetEndOfFile(task.file);
        CloseHandle(task.file);
        task.file = INVALID_HANDLE_VALUE;
    }
    // Only a download that asked for it resumes a partial file; any other
    // would only hold disk space and invite its use.
    if (!complete) {
        if (!keepPartial) DeleteFileW(task.workPath);
        return TRUE;
    }
    if (MoveFileExW(task.workPath, task.info.file, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    DeleteFileW(task.workPath);
    return FALSE;
}
