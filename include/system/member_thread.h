// One worker thread that runs a member function of its owner.
//
// Owners stop their worker by setting the worker's own exit event and then
// calling Stop(), which waits up to a second and terminates a worker that has
// not ended by then. The start/stop calls come from the owner's controlling
// thread only, never from the worker itself, so the object needs no lock.
#pragma once

#include <windows.h>
#include <process.h>

#include <new>

template <typename Owner>
class CMemberThread {
public:
    typedef DWORD (Owner::*Member)(DWORD);

    CMemberThread(Owner* owner, Member defaultMember)
        : m_owner(owner), m_defaultMember(defaultMember), m_thread(nullptr), m_terminations(0) {}
    CMemberThread(const CMemberThread&) = delete;
    CMemberThread& operator=(const CMemberThread&) = delete;

    BOOL Start(Member member, DWORD argument) {
        if (!m_owner || !member) return FALSE;
        if (m_thread && WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0) {
            CloseHandle(m_thread);
            m_thread = nullptr;
        }
        if (m_thread) return FALSE;

        StartRecord* record = new (std::nothrow) StartRecord{m_owner, member, argument};
        if (!record) return FALSE;
        m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ThreadProc, record, 0, nullptr));
        if (!m_thread) {
            delete record;
            return FALSE;
        }
        return TRUE;
    }

    BOOL IsRunning() const { return !IsFinished(0); }
    BOOL IsFinished(DWORD milliseconds) const { return !m_thread || WaitFor(WAIT_OBJECT_0, milliseconds); }
    BOOL WaitFor(DWORD expected, DWORD milliseconds) const {
        DWORD result = m_thread ? WaitForSingleObject(m_thread, milliseconds) : WAIT_OBJECT_0;
        return result == expected;
    }

    BOOL Stop() { return StopWithin(1000); }
    BOOL StopWithin(DWORD milliseconds) {
        if (!m_thread) return TRUE;
        if (WaitForSingleObject(m_thread, milliseconds) == WAIT_TIMEOUT) {
            TerminateThread(m_thread, 0);
            InterlockedIncrement(&m_terminations);
        }
        CloseHandle(m_thread);
        m_thread = nullptr;
        return TRUE;
    }

    HANDLE Handle() const { return m_thread; }
    // How often a stop had to terminate the worker: a worker that answers
    // its exit event in time is never terminated (terminating one can leave
    // a lock or the heap held for the rest of the process).
    LONG Terminations() const { return m_terminations; }
    Member DefaultMember() const { return m_defaultMember; }

private:
    struct StartRecord {
        Owner* owner;
        Member member;
        DWORD argument;
    };

    static unsigned __stdcall ThreadProc(void* parameter) {
        StartRecord* record = static_cast<StartRecord*>(parameter);
        if (!record) return 0;
        DWORD result = (record->owner->*record->member)(record->argument);
        delete record;
        return result;
    }

    Owner* m_owner;
    Member m_defaultMember;
    HANDLE m_thread;
    volatile LONG m_terminations;
};
