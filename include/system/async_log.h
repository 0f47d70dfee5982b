// The process-wide program log: printf-style entries stamped with the local
// time, queued by any thread and appended to a UTF-8 text file by a writer
// thread. Logging is switched off in this program (the enable setting reads
// 0), so entries are dropped before they are formatted; rotation, events and
// the writer thread are still set up by Start.
#pragma once

#include <windows.h>

#include <list>
#include <string>

#include "cstring.h"
#include "sync_lock.h"

class CAsyncLog {
public:
    enum { kMaxBodyChars = 4095, kRotateSize = 0x80000 };

    CAsyncLog();
    ~CAsyncLog();
    CAsyncLog(const CAsyncLog&) = delete;
    CAsyncLog& operator=(const CAsyncLog&) = delete;

    BOOL Start(const wchar_t* path);
    int PrintA(const char* format, ...);
    int PrintW(const wchar_t* format, ...);

    // Replaces the enable setting that Start reads; for tests, before Start.
    void OverrideEnableSetting(DWORD enabled) { m_enableOverride = enabled; m_hasOverride = true; }
    // Waits until every queued line has been handed to the file (tests).
    BOOL Flush(DWORD milliseconds);
    // Waits until the writer has found the file closed to it (and kept its
    // lines for its next try) at least count times in all (tests).
    BOOL WaitForFailedOpens(LONG count, DWORD milliseconds);

private:
    typedef std::list<std::string> LineList;

    static DWORD ReadEnableSetting();
    static unsigned __stdcall WriterProc(void* self);
    void WriterLoop();
    void Rotate();
    void Queue(std::string&& line);
    static std::string TimePrefix();

    volatile LONG m_stop;
    FILE* m_file;
    HANDLE m_enabledEvent;
    HANDLE m_dataEvent;
    HANDLE m_writer;
    CStringW m_path;
    CSyncLock m_queueLock;
    LineList* m_queue;     // filled by producers
    LineList* m_pending;   // owned by the writer: taken but not yet written
    volatile LONG m_inFlight;  // lines queued or pending, for Flush
    volatile LONG m_failedOpens;
    DWORD m_enabled;
    DWORD m_enableOverride;
    bool m_hasOverride;
};

extern CAsyncLog g_log;
