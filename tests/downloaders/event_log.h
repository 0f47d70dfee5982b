// An engine-side listener that keeps every event the image downloader
// raises, synchronously on the raising thread: the id, the payload's size
// and a copy of the records the windows read. A hook may act on an event
// (stop, pause, start again) on that very thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "download/download_events.h"
#include "event_hub.h"
#include "system/sync_lock.h"

struct LoggedEvent {
    int id;
    int size;
    intptr_t value;  // the data pointer's value for events without a payload
    velmarch::DownloadProgressEvent progress;
    velmarch::MD5CheckEvent md5;
};

class EventLog : public velmarch::VLEventListener {
public:
    EventLog();
    ~EventLog() override;

    int OnEvent(int eventId, const void* data, int size) override;

    // Called after each event is kept, on the raising thread.
    std::function<void(const LoggedEvent&)> hook;

    std::vector<LoggedEvent> Events() const;
    int CountOf(int eventId) const;
    // The sequence in short: "P" progress, "DONE", "STOPPED", "FAILED(n)",
    // "BEGIN(r,p)", "M" digest progress, "RESULT(r,p)"; runs of P and of M
    // are written once.
    std::string Sequence() const;
    // The sequence from the mark's first place on (the road after whatever
    // came before it); the whole sequence when the mark is not in it, so a
    // comparison that fails shows what came instead.
    std::string SequenceFrom(const char* mark) const;
    // Waits until an event of that id has been kept (count times).
    bool WaitFor(int eventId, int count, DWORD milliseconds) const;
    // Waits until the events kept so far meet the condition.
    bool WaitUntil(const std::function<bool(const std::vector<LoggedEvent>&)>& condition,
                   DWORD milliseconds) const;
    void Clear();

private:
    mutable CSyncLock m_lock;
    std::vector<LoggedEvent> m_events;
    HANDLE m_arrived;
};
