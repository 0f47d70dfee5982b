/*
 * Queues formatted log lines in memory and lets one background thread append them to a file, so
 * that printing does not wait for the disk. Start has to come first, as it creates the events and
 * the thread. PrintA and PrintW pass their line to Queue, which counts it in m_inFlight and
 * signals m_dataEvent; WriterLoop moves the queue to its own pending list, writes it and lowers
 * the count, which Flush watches. Since ReadEnableSetting answers 0, lines are queued only when an
 * override turns logging on.
 */
#include "async_log.h"

#include <process.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
__declspec(dllimport) int __cdecl _vsnwprintf(wchar_t*, size_t, const wchar_t*, va_list);
__declspec(dllimport) int __cdecl _vsnprintf(char*, size_t, const char*, va_list);
}

CAsyncLog g_log;

namespace {

// The program never logs: this is the build's answer to "is logging on".
const DWORD kLogEnabledInThisBuild = 0;

LONGLONG SizeOfFile(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size;
    LONGLONG result = GetFileSizeEx(file, &size) ? size.QuadPart : 0;
    CloseHandle(file);
    return result;
}

}  // namespace

CAsyncLog::CAsyncLog()
    : m_stop(0), m_file(nullptr), m_enabledEvent(nullptr), m_dataEvent(nullptr), m_writer(nullptr),
      m_queue(new LineList), m_pending(new LineList), m_inFlight(0), m_failedOpens(0), m_enabled(0), m_enableOverride(0),
      m_hasOverride(false) {}

CAsyncLog::~CAsyncLog() {
    // The writer may still be running when static destructors run at exit.
    // Ask it to end; if it does not within a moment, leave the lists alive
    // rather than free them under it.
    if (m_writer) {
        // The flag is set before the event: the writer sleeps without a time limit, and once woken
        // it must find m_stop already set or it would go back to sleep.
        InterlockedExchange(&m_stop, 1);
        SetEvent(m_dataEvent);
        if (WaitForSingleObject(m_writer, 500) != WAIT_OBJECT_0) return;
        CloseHandle(m_writer);
        m_writer = nullptr;
    }
    delete m_queue;
    delete m_pending;
    if (m_enabledEvent) CloseHandle(m_enabledEvent);
    if (m_dataEvent) CloseHandle(m_dataEvent);
}

DWORD CAsyncLog::ReadEnableSetting() { return kLogEnabledInThisBuild; }

BOOL CAsyncLog::Start(const wchar_t* path) {
    m_enabled = m_hasOverride ? m_enableOverride : ReadEnableSetting();
    m_path = path;
    Rotate();
    // Manual-reset and signalled, so the zero-length waits in the print methods test it without
    // using it up.
    if (!m_enabledEvent) m_enabledEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    // Also manual-reset: it stays signalled until WriterLoop resets it under the queue lock.
    if (!m_dataEvent) m_dataEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_enabledEvent || !m_dataEvent) return FALSE;
    if (!m_writer) m_writer = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WriterProc, this, 0, nullptr));
    return m_writer != nullptr;
}

void CAsyncLog::Rotate() {
    if (m_path.IsEmpty() || SizeOfFile(m_path) < kRotateSize) return;
    // For example "run.log" becomes "run.log0". The older copy is deleted first because MoveFileW
    // does not replace an existing file, and its attributes are cleared because a read-only file
    // cannot be deleted.
    CStringW target = m_path + L"0";
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(target);
    SetFileAttributesW(m_path, FILE_ATTRIBUTE_NORMAL);
    MoveFileW(m_path, target);
}

std::string CAsyncLog::TimePrefix() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char prefix[64] = {0};
    _snprintf(prefix, sizeof(prefix) - 1, "%d-%d-%d %02d:%02d:%02d %03d  ", now.wYear, now.wMonth, now.wDay,
              now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return prefix;
}

int CAsyncLog::PrintA(const char* format, ...) {
    if (!m_enabled || !m_enabledEvent) return 0;
    if (WaitForSingleObject(m_enabledEvent, 0) != WAIT_OBJECT_0) return 0;
    char body[kMaxBodyChars + 1];
    memset(body, 0, sizeof(body));
    va_list args;
    va_start(args, format);
    // Text that is too long gives a negative result and no terminator; the zeroed extra character
    // ends it, and the shortened line is still queued.
    int result = _vsnprintf(body, kMaxBodyChars, format, args);
    va_end(args);
    Queue(TimePrefix() + body);
    return result;
}

int CAsyncLog::PrintW(const wchar_t* format, ...) {
    if (!m_enabled || !m_enabledEvent) return 0;
    if (WaitForSingleObject(m_enabledEvent, 0) != WAIT_OBJECT_0) return 0;
    wchar_t body[kMaxBodyChars + 1];
    memset(body, 0, sizeof(body));
    va_list args;
    va_start(args, format);
    int result = _vsnwprintf(body, kMaxBodyChars, format, args);
    va_end(args);
    // Lines from here reach the file as UTF-8, whereas PrintA's bytes are written as they came.
    CStringW line(CStringW(ATL::ToWide(TimePrefix().c_str(), CP_ACP)) + body);
    Queue(std::string(ATL::ToNarrow(line, CP_UTF8).Str()));
    return result;
}

void CAsyncLog::Queue(std::string&& line) {
    {
        CSyncLockGuard guard(&m_queueLock);
        m_queue->push_back(std::move(line));
        // Counted under the same lock as the push, so the writer cannot take the line and subtract
        // it before it was added.
        InterlockedIncrement(&m_inFlight);
    }
    SetEvent(m_dataEvent);
}

unsigned __stdcall CAsyncLog::WriterProc(void* self) {
    static_cast<CAsyncLog*>(self)->WriterLoop();
    return 0;
}

void CAsyncLog::WriterLoop() {
    while (!m_stop) {
        if (WaitForSingleObject(m_dataEvent, INFINITE) != WAIT_OBJECT_0) return;
        for (;;) {
            {
                CSyncLockGuard guard(&m_queueLock);
                // New lines go behind lines an earlier batch could not write,
                // so the file keeps the order in which lines were queued.
                m_pending->splice(m_pending->end(), *m_queue);
                // Reset under the lock, so a line is either in this batch or its signal comes
                // after the reset; otherwise a wake-up could be lost.
                ResetEvent(m_dataEvent);
            }
            if (m_pending->empty()) break;
            // Binary mode, so the "\r\n" below is written unchanged.
            if (!m_file) m_file = _wfopen(m_path, L"ab+");
            if (!m_file) {
                // Stays pending until the next signal.
                InterlockedIncrement(&m_failedOpens);
                break;
            }
            LONG written = 0;
            for (const std::string& line : *m_pending) {
                fwrite(line.data(), 1, line.size(), m_file);
                fwrite("\r\n", 1, 2, m_file);
                ++written;
            }
            fflush(m_file);
            fclose(m_file);
            m_file = nullptr;
            m_pending->clear();
            // Lowered only after the file is closed, so Flush does not see zero while the batch is
            // still being written.
            InterlockedExchangeAdd(&m_inFlight, -written);
            if (m_stop) return;
        }
    }
}

BOOL CAsyncLog::Flush(DWORD milliseconds) {
    DWORD started = GetTickCount();
    while (InterlockedCompareExchange(&m_inFlight, 0, 0) != 0) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - started >= milliseconds) return FALSE;
        // Signalled on each pass because lines kept after a failed open are retried only when the
        // writer is woken.
        if (m_dataEvent) SetEvent(m_dataEvent);
        Sleep(5);
    }
    return TRUE;
}

BOOL CAsyncLog::WaitForFailedOpens(LONG count, DWORD milliseconds) {
    DWORD started = GetTickCount();
    // Compares with the running total of failed opens, not with those since this call began.
    while (InterlockedCompareExchange(&m_failedOpens, 0, 0) < count) {
        if (GetTickCount() - started >= milliseconds) return FALSE;
        Sleep(5);
    }
    return TRUE;
}
