// The engine tests' bed: a fresh engine folder per test, released from the
// host-unpacked stand-in engine, its settings file, and a bounded run of a
// download through the task manager.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cstring.h"
#include "download/download_callback.h"
#include "download/dt_manager.h"

namespace enginetest {

// D:\tests\xlengine-<name>\ with xlmodule\ holding the released engine.
struct EngineBed {
    CStringW root;    // with a trailing backslash
    CStringW module;  // root + "xlmodule" (no trailing backslash)
};
EngineBed MakeEngineBed(const char* name);
// Writes xlmodule\xlstandin.ini with the given "key=value" lines of [engine].
void WriteEngineSettings(const EngineBed& bed, const char* lines);
// Removes the registration flag, so a fresh set-up writes it.
void ClearRegistrationFlag();
// Held by every test while it sets the engine up: the registration flag is
// one value of the prefix's registry, shared by the test processes. A test
// goes on only with the lock: ASSERT_TRUE(lock.Held()) fails it, saying so,
// when the lock could not be had within kRegistrationLockWaitMs.
const DWORD kRegistrationLockWaitMs = 60000;
class RegistrationFlagLock {
public:
    RegistrationFlagLock();
    ~RegistrationFlagLock();
    RegistrationFlagLock(const RegistrationFlagLock&) = delete;
    RegistrationFlagLock& operator=(const RegistrationFlagLock&) = delete;
    ::testing::AssertionResult Held() const;

private:
    HANDLE m_mutex;
    bool m_held;
};

// The engine's initialisation has run and the engine is ready, so a task
// made now goes to the engine and not to HTTP (it would wait only the
// program's own 2000 ms for it).
::testing::AssertionResult EngineReady(DWORD milliseconds = 30000);
// The stand-in engine's record of the task calls it was given.
std::string EngineCalls(const EngineBed& bed);

// Waits until the engine's worker has handed its report of that task's end
// to the task's listener, as a thread of the program held meanwhile (a busy
// machine does that) would find it: first the engine's own record shows the
// task ended (or gone, deleted by the poll that saw the end), then a probe
// task made after that has been reported too. The worker reports poll by
// poll, in the order of the task ids, so the older task's report was handed
// on before the probe's. The probe asks the test server for a small file
// into the bed's folder.
::testing::AssertionResult WaitUntilEngineReportedTheEnd(const EngineBed& bed, LONG engineId,
                                                         DWORD milliseconds);

// The hook of the moment the engine has taken a download's task (the task
// manager's, or the image downloader's): holds that thread until the engine
// has reported the task's end, as a busy machine can hold it there.
struct HoldUntilTheEnd {
    explicit HoldUntilTheEnd(const EngineBed& engineBed) : bed(engineBed), held(false) {}
    static void Hook(LONG engineId, void* self);
    const EngineBed& bed;
    volatile bool held;   // the end was reported while the thread was held
    std::string failure;  // else why not
};

class CountingCallback : public IDownloadCallback {
public:
    CountingCallback() : calls(0), lastDone(0), lastTotal(0), mostDone(0), mostTotal(0) {}
    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double) override {
        InterlockedIncrement(&calls);
        lastDone = done;
        lastTotal = total;
        if (done > mostDone) mostDone = done;
        if (total > mostTotal) mostTotal = total;
        return S_OK;
    }
    HRESULT OnSectionDownloadFinish() override { return S_OK; }
    volatile LONG calls;
    volatile LONGLONG lastDone;
    volatile LONGLONG lastTotal;
    volatile LONGLONG mostDone;   // the highest figures reported
    volatile LONGLONG mostTotal;
};

// DownloadAndWait on a thread of its own. Finished() tells whether it came
// back within the limit; a hang fails the test instead of blocking it.
class BoundedDownload {
public:
    BoundedDownload(CDTManager& manager, const wchar_t* url, const wchar_t* path, HANDLE exitEvent,
                    LONGLONG sizeLimit = 0);
    ~BoundedDownload();
    bool Finished(DWORD milliseconds);
    int Result() const { return m_result; }
    DWORD ElapsedMs() const { return m_elapsed; }

private:
    static unsigned __stdcall Run(void* self);
    CDTManager& m_manager;
    CStringW m_url, m_path;
    HANDLE m_exit;
    LONGLONG m_sizeLimit;
    HANDLE m_thread;
    volatile int m_result;
    DWORD m_started, m_elapsed;
};

}  // namespace enginetest
