// The engine tests' bed: a fresh engine folder per test, released from the
// host-unpacked stand-in engine, its settings file, and a bounded run of a
// download through the task manager.
#pragma once

#include <windows.h>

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
// one value of the prefix's registry, shared by the test processes.
class RegistrationFlagLock {
public:
    RegistrationFlagLock();
    ~RegistrationFlagLock();

private:
    HANDLE m_mutex;
};

class CountingCallback : public IDownloadCallback {
public:
    CountingCallback() : calls(0), lastDone(0), lastTotal(0) {}
    HRESULT OnDownloadProgress(LONGLONG total, LONGLONG done, double) override {
        InterlockedIncrement(&calls);
        lastDone = done;
        lastTotal = total;
        return S_OK;
    }
    HRESULT OnSectionDownloadFinish() override { return S_OK; }
    volatile LONG calls;
    volatile LONGLONG lastDone;
    volatile LONGLONG lastTotal;
};

// DownloadAndWait on a thread of its own. Finished() tells whether it came
// back within the limit; a hang fails the test instead of blocking it.
class BoundedDownload {
public:
    BoundedDownload(CDTManager& manager, const wchar_t* url, const wchar_t* path, HANDLE exitEvent);
    ~BoundedDownload();
    bool Finished(DWORD milliseconds);
    int Result() const { return m_result; }
    DWORD ElapsedMs() const { return m_elapsed; }

private:
    static unsigned __stdcall Run(void* self);
    CDTManager& m_manager;
    CStringW m_url, m_path;
    HANDLE m_exit;
    HANDLE m_thread;
    volatile int m_result;
    DWORD m_started, m_elapsed;
};

}  // namespace enginetest
