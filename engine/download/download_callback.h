// What a file transfer tells its owner while it runs, and how the owner
// steers it. Implemented by the image and picture downloaders; called by the
// HTTP downloader and the download-engine task manager on the transfer's own
// thread.
#pragma once

#include <windows.h>

class IDownloadCallback {
public:
    // total: the file's announced length; done: bytes written so far by this
    // download; speed: bytes per second. Any non-zero answer aborts the
    // running request at once. The owner may block here (pause); the
    // request's time limit keeps running meanwhile.
    virtual HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double speed) = 0;
    // Asked after a failed request, before the next one: a negative answer
    // ends the download instead of retrying.
    virtual HRESULT OnSectionDownloadFinish() = 0;
    // Asked while a request waits with nothing to report (the length
    // request), about once a second or more often: TRUE ends the download
    // (the owner's stop, answered within a second). Owners without a stop
    // keep the default.
    virtual BOOL IsStopRequested() { return FALSE; }

protected:
    // Owners are never deleted through this interface, so it has no
    // destructor slot.
    ~IDownloadCallback() {}
};
