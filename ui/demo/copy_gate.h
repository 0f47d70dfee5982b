// The backup's worker held before a file of its copy, for a driver outside
// the process: whatever the driver does meanwhile (a close, a click, a
// look at the screen) comes while a copy is under way, however fast the
// machine copies. Used by the agent's "copygate", "copyheld" and "copygo"
// requests; the worker waits on the engine side, as it does for any slow
// file, and the windows go on as they would.
#pragma once

#include <windows.h>

#include "event_hub.h"

class CopyGate : public velmarch::VLEventListener {
public:
    // The longest the worker is held: a driver that never lets it go
    // leaves the copy running on after this.
    enum { kLongestHoldMs = 60000 };

    CopyGate();
    ~CopyGate() override;  // lets a held worker go
    CopyGate(const CopyGate&) = delete;
    CopyGate& operator=(const CopyGate&) = delete;

    // The next copy waits before its file of that number (1: the first).
    void HoldBefore(LONG fileNumber);
    // TRUE while the worker waits at the gate.
    BOOL Held() const { return m_held != 0; }
    // The waiting worker goes on, and the gate holds no later file.
    void Release();

    // On the backup's worker, before each file.
    int OnEvent(int eventId, const void* data, int size) override;

private:
    HANDLE m_release;
    volatile LONG m_holdAt;
    volatile LONG m_seen;
    volatile LONG m_held;
};
