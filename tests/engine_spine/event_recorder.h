// A window-side listener that keeps what it was given: id, thread and the
// first bytes of the payload (copied during the call, since the hub frees
// its copy afterwards). It never allocates, so tests that count heap blocks
// around a delivery can use it.
#pragma once

#include <windows.h>

#include <string.h>

#include "event_hub.h"

class RecordingListener : public velmarch::EngineEventListener {
public:
    enum { kMaxEntries = 256, kMaxBytes = 64 };
    struct Entry {
        int id;
        DWORD threadId;
        const void* data;
        unsigned char bytes[kMaxBytes];
    };

    // copyBytes: how much of a non-null payload to keep (the listener's own
    // knowledge of the ids it registered for, as the windows have it).
    explicit RecordingListener(int copyBytes = 0) : m_count(0), m_copyBytes(copyBytes) {}

    void OnEngineEvent(int eventId, const void* data) override {
        if (m_count >= kMaxEntries) return;
        Entry& entry = m_entries[m_count];
        entry.id = eventId;
        entry.threadId = GetCurrentThreadId();
        entry.data = data;
        memset(entry.bytes, 0, sizeof(entry.bytes));
        if (data && m_copyBytes > 0) memcpy(entry.bytes, data, m_copyBytes < kMaxBytes ? m_copyBytes : kMaxBytes);
        ++m_count;
    }

    int Count() const { return m_count; }
    const Entry& At(int index) const { return m_entries[index]; }
    int CountOf(int eventId) const {
        int found = 0;
        for (int i = 0; i < m_count; ++i)
            if (m_entries[i].id == eventId) ++found;
        return found;
    }
    int IntAt(int index) const {
        int value;
        memcpy(&value, m_entries[index].bytes, sizeof(value));
        return value;
    }
    void Reset() { m_count = 0; }

private:
    Entry m_entries[kMaxEntries];
    int m_count;
    int m_copyBytes;
};
