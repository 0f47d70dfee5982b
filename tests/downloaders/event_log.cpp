/*
 * Appends a copy of each raised event to a list under a lock, while other threads wait on that
 * list or turn it into text. Sequence and WaitUntil work on copies taken by Events, so formatting
 * and conditions run without the lock. The Windows event only cuts a wait short; what has happened
 * is decided from the list.
 */
#include "event_log.h"

#include <stdio.h>
#include <string.h>

#include "engine_events.h"

EventLog::EventLog() : m_arrived(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

EventLog::~EventLog() { CloseHandle(m_arrived); }

int EventLog::OnEvent(int eventId, const void* data, int size) {
    LoggedEvent event;
    event.id = eventId;
    event.size = size;
    event.value = EventValueFromData(data);
    if (eventId == EVT_DOWNLOAD_PROGRESS && data && size == sizeof(event.progress))
        memcpy(&event.progress, data, sizeof(event.progress));
    if ((eventId == EVT_MD5_BEGIN || eventId == EVT_MD5_PROGRESS || eventId == EVT_MD5_RESULT) && data &&
        size == sizeof(event.md5))
        memcpy(&event.md5, data, sizeof(event.md5));
    {
        CSyncLockGuard guard(&m_lock);
        m_events.push_back(event);
    }
    // The guard's scope has ended, so a hook can read this log or stop the download without
    // holding the lock. The event is already in the list, so a waiter may see it before the hook
    // returns.
    if (hook) hook(event);
    SetEvent(m_arrived);
    return 1;
}

std::vector<LoggedEvent> EventLog::Events() const {
    CSyncLockGuard guard(&m_lock);
    return m_events;
}

int EventLog::CountOf(int eventId) const {
    CSyncLockGuard guard(&m_lock);
    int count = 0;
    for (const LoggedEvent& event : m_events)
        if (event.id == eventId) ++count;
    return count;
}

std::string EventLog::Sequence() const {
    std::string text;
    std::string last;
    for (const LoggedEvent& event : Events()) {
        char token[64];
        switch (event.id) {
        case EVT_DOWNLOAD_PROGRESS: snprintf(token, sizeof(token), "P"); break;
        case EVT_DOWNLOAD_STOPPED: snprintf(token, sizeof(token), "STOPPED"); break;
        case EVT_DOWNLOAD_FAILED: snprintf(token, sizeof(token), "FAILED(%d)", static_cast<int>(event.value)); break;
        case EVT_DOWNLOAD_DONE: snprintf(token, sizeof(token), "DONE"); break;
        case EVT_MD5_BEGIN: snprintf(token, sizeof(token), "BEGIN(%d,%d)", event.md5.result, event.md5.phase); break;
        case EVT_MD5_PROGRESS: snprintf(token, sizeof(token), "M"); break;
        case EVT_MD5_RESULT: snprintf(token, sizeof(token), "RESULT(%d,%d)", event.md5.result, event.md5.phase); break;
        default: snprintf(token, sizeof(token), "?%d", event.id); break;
        }
        // Only neighbouring P or M tokens merge: P, P, DONE, M, M gives "P DONE M", while two
        // STOPPED in a row are both written.
        if ((last == "P" || last == "M") && last == token) continue;
        if (!text.empty()) text += ' ';
        text += token;
        last = token;
    }
    return text;
}

std::string EventLog::SequenceFrom(const char* mark) const {
    const std::string sequence = Sequence();
    // The match is on plain text, not on whole tokens: the mark "P" in "STOPPED P" yields "PPED
    // P".
    const size_t at = sequence.find(mark);
    return at == std::string::npos ? sequence : sequence.substr(at);
}

bool EventLog::WaitFor(int eventId, int count, DWORD milliseconds) const {
    return WaitUntil(
        [eventId, count](const std::vector<LoggedEvent>& events) {
            int seen = 0;
            for (const LoggedEvent& event : events)
                if (event.id == eventId) ++seen;
            return seen >= count;
        },
        milliseconds);
}

bool EventLog::WaitUntil(const std::function<bool(const std::vector<LoggedEvent>&)>& condition,
                         DWORD milliseconds) const {
    const DWORD start = GetTickCount();
    for (;;) {
        // Checked before the time limit, so a limit of 0 still tests the condition once.
        if (condition(Events())) return true;
        // Unsigned subtraction stays right when the tick count wraps.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        // The event resets itself after releasing one waiter, so a second waiter could miss it;
        // slices of at most 50 ms make each look again. With a limit of 120 and 100 elapsed, it
        // waits 20.
        WaitForSingleObject(m_arrived, milliseconds - elapsed < 50 ? milliseconds - elapsed : 50);
    }
}

void EventLog::Clear() {
    CSyncLockGuard guard(&m_lock);
    m_events.clear();
}
