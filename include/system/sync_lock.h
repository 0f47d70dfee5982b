// A re-entrant critical section and its scoped guard.
#pragma once

#include <windows.h>

class CSyncLock {
public:
    CSyncLock() { InitializeCriticalSection(&m_section); }
    ~CSyncLock() { DeleteCriticalSection(&m_section); }
    // Windows does not allow an initialised CRITICAL_SECTION to be copied or moved, so the object
    // around it cannot be either.
    CSyncLock(const CSyncLock&) = delete;
    CSyncLock& operator=(const CSyncLock&) = delete;

    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

class CSyncLockGuard {
public:
    // lock must not be null and must outlive the guard, whose destructor unlocks it on each way
    // out.
    explicit CSyncLockGuard(CSyncLock* lock) : m_lock(lock) { m_lock->Lock(); }
    ~CSyncLockGuard() { m_lock->Unlock(); }
    CSyncLockGuard(const CSyncLockGuard&) = delete;
    CSyncLockGuard& operator=(const CSyncLockGuard&) = delete;

private:
    CSyncLock* m_lock;
};
