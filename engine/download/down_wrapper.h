// The download engine's library, loaded by full path, with the exports the
// program calls. A missing library or export makes its forwarder answer 0
// (or do nothing).
#pragma once

#include <windows.h>

#include "download/xl_records.h"

class DownWrapper {
public:
    explicit DownWrapper(const wchar_t* dllPath);
    virtual ~DownWrapper();
    DownWrapper(const DownWrapper&) = delete;
    DownWrapper& operator=(const DownWrapper&) = delete;

    BOOL IsLoaded() const { return m_module != nullptr; }
    // Keeps the library mapped past the destructor: for a library whose
    // thread may still run inside it.
    void LeaveLoaded() { m_leaveLoaded = TRUE; }

    BOOL Init();
    BOOL UnInit();
    DWORD CreateTask(XLTaskParams* params);
    BOOL DeleteTask(DWORD id);
    BOOL StartTask(DWORD id);
    BOOL StopTask(DWORD id);
    BOOL QueryTaskInfoEx(DWORD id, XLTaskInfo* info);
    void SetSpeedLimit(int limit);
    void SetUploadSpeedLimit(int first, int second);
    BOOL DelTempFile(XLTaskParams* params);

private:
    typedef BOOL(__cdecl* VoidBoolFn)();
    typedef DWORD(__cdecl* CreateFn)(XLTaskParams*);
    typedef BOOL(__cdecl* IdFn)(DWORD);
    typedef BOOL(__cdecl* QueryExFn)(DWORD, XLTaskInfo*);
    typedef void(__cdecl* IntFn)(int);
    typedef void(__cdecl* IntIntFn)(int, int);
    typedef BOOL(__cdecl* ParamsFn)(XLTaskParams*);

    HMODULE m_module;
    BOOL m_leaveLoaded;
    VoidBoolFn m_init;
    VoidBoolFn m_unInit;
    CreateFn m_createTask;
    IdFn m_deleteTask;
    IdFn m_startTask;
    IdFn m_stopTask;
    FARPROC m_queryTaskInfo;
    QueryExFn m_queryTaskInfoEx;
    IntFn m_setSpeedLimit;
    IntIntFn m_setUploadSpeedLimit;
    ParamsFn m_delTempFile;
    FARPROC m_setProxy;
    FARPROC m_setUserAgent;
    FARPROC m_getFileSizeWithUrl;
    FARPROC m_parseThunderPrivateUrl;
    FARPROC m_setAdditionInfo;
    FARPROC m_setFileIdAndSize;
    FARPROC m_forceStopTask;
};
