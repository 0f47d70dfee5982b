// Fetches one file over HTTP(S) into a local file with libcurl's easy
// interface: a header-only request for the length, then the body in as many
// timed requests as the length allows, each resuming where the last stopped.
// Runs entirely on the caller's thread, callbacks included.
#pragma once

#include <windows.h>

#include "cstring.h"
#include "download/download_callback.h"

// The state of one file's download; the field names are those of its log text.
struct CurlDownloadInfo {
    CStringW url;
    CStringW file;
    LONGLONG totalsize;    // length announced by the header request
    LONGLONG currentsize;  // bytes written to the file by this download
    int last_speed;        // bytes per second, last computed
    double last_rate;      // completed fraction of the file at that moment
    DWORD last_time;       // tick count of that moment
    LONGLONG last_size;    // currentsize at that moment

    CurlDownloadInfo() { Reset(); }
    void Reset();
    CStringW Describe() const;
};

// One transfer task: the file being written, the easy handle and the owner.
struct CurlExecuter {
    HANDLE file;  // open only while the body requests run
    void* easy;   // libcurl easy handle
    IDownloadCallback* callback;
    CurlDownloadInfo info;
    // The body is written beside the target and takes its name only once it
    // is complete, so no reader ever sees a partial file under that name.
    CStringW workPath;
    LONGLONG sizeLimit;  // 0: none
    bool overSizeLimit;  // the body passed the limit while it arrived
    DWORD writeError;    // the system's reason when a write of the body failed, else 0
    // The owner's last progress report: when, and the bytes it carried.
    bool reported;
    DWORD reportTime;
    LONGLONG reportedSize;

    CurlExecuter()
        : file(INVALID_HANDLE_VALUE),
          easy(nullptr),
          callback(nullptr),
          sizeLimit(0),
          overSizeLimit(false),
          writeError(ERROR_SUCCESS),
          reported(false),
          reportTime(0),
          reportedSize(0) {}
};

// The two answers of a write that found no room on the file's drive.
inline bool IsDiskFullError(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

class DCurlDownloader {
public:
    enum Result {
        kOk = 0,
        kSetupFailed = 86,      // empty URL or path, or no easy handle
        kTaskInvalid = 87,      // the task is not usable when the transfer starts
        kLengthRequestFailed = 88,
        kNoContentLength = 89,
        kFileNotCreated = 90,   // the local file cannot be created or put in place
        kTriesExhausted = 91,
        kStoppedByCallback = 92,
        kFileTooLarge = 93,     // announced or sent larger than LimitFileSize allows
        kDiskFull = 94,         // the file's drive had no room for the next bytes
    };

    DCurlDownloader() : m_sizeLimit(0), m_resumable(FALSE) {}
    virtual ~DCurlDownloader() {}
    DCurlDownloader(const DCurlDownloader&) = delete;
    DCurlDownloader& operator=(const DCurlDownloader&) = delete;

    // Returns one of Result. transferCode receives libcurl's code of the last
    // request when that is not 0, else its HTTP status; it is left alone when
    // the download ends before any body request.
    int Download(const wchar_t* url, const wchar_t* path, int& transferCode,
                 IDownloadCallback* callback = nullptr);
    // A file that is announced or sent larger than bytes ends its download
    // with kFileTooLarge and leaves nothing behind; 0 (the default) for no
    // limit. For files whose whole content a caller holds in memory.
    void LimitFileSize(LONGLONG bytes) { m_sizeLimit = bytes > 0 ? bytes : 0; }
    // A download that ends with kDiskFull keeps what it wrote (under
    // WorkPathFor's name), and one that finds such a file goes on from its
    // end: the room freed after a full drive buys the rest, not the whole
    // file again. Off by default: every download starts from byte 0 and
    // leaves nothing behind when it fails.
    void KeepPartialFileOnDiskFull(BOOL keep) { m_resumable = keep; }

    // How long one body request may last, from its start to its last byte;
    // the next request resumes where it stopped.
    static const long kBodyTimeLimitSeconds = 30;

    // One request per 1,536,000 bytes of announced length, at least one;
    // lengths past 64 GiB count as 64 GiB (44,740 requests).
    static UINT TryCountForLength(LONGLONG totalsize);
    // The working name the body is written to before it is complete.
    static CStringW WorkPathFor(const wchar_t* path);

private:
    int DownloadControl(CurlExecuter& task, int& transferCode);
    int GetDownloadFileLength(CurlExecuter& task, int& transferCode);
    int ExecuteDownload(CurlExecuter& task, long timeLimitSeconds, long& httpStatus);
    int RunTries(CurlExecuter& task, UINT tries, int& lastCurlCode, long& lastStatus);
    BOOL CreateLocalFile(CurlExecuter& task);
    // Opens the kept partial file for writing at its end; FALSE when there
    // is none that fits the announced length (nothing is then changed).
    BOOL ResumeLocalFile(CurlExecuter& task);
    BOOL FinishLocalFile(CurlExecuter& task, BOOL complete, BOOL keepPartial);

    LONGLONG m_sizeLimit;
    BOOL m_resumable;
};
