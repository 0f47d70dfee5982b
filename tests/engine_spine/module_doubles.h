// Test doubles of the engine modules behind the façade: they record every
// call, answer configured results, can hold one call of the engine thread
// until the test lets it go, and note whether anything was released while
// the engine thread still existed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine_modules.h"
#include "event_hub.h"
#include "system/sync_lock.h"

class RecordingDispatcher : public velmarch::VLEventDispatcher {
public:
    RecordingDispatcher() : adds(0) {}
    void AddListener(velmarch::VLEventListener* listener) override {
        InterlockedIncrement(&adds);
        velmarch::VLEventDispatcher::AddListener(listener);
    }
    volatile LONG adds;
};

class ModuleDoubles : public velmarch::VLEngineModules {
public:
    ModuleDoubles();
    ~ModuleDoubles() override;

    // Results the doubles answer; all TRUE at first.
    BOOL envInit, configInit, backupInit, downloaderInit, rebootInit;
    BOOL startBackup, startRecover, pause, resume, stop, rebootRun, startDownload;
    // EnvDetectorInit returns (FALSE) only once the cancel flag has been set.
    bool envWaitsForCancel;

    // The named call blocks until ReleaseHeldCall; WaitUntilHeld answers
    // once it has been entered.
    void Hold(const char* call);
    bool WaitUntilHeld();
    void ReleaseHeldCall();

    // The calls so far, space-separated, and the count of one of them.
    std::string Calls() const;
    int CountOf(const char* call) const;
    void ResetCalls();
    bool ReleasedUnderRunningEngineThread() const { return m_releasedUnderThread; }

    CString lastFolder;
    velmarch::VLFolderKindList lastKinds;

    RecordingDispatcher envEvents, downloaderEvents, backupEvents;

    velmarch::VLEventDispatcher* EnvDetectorEvents() override { return &envEvents; }
    BOOL EnvDetectorInit() override;
    void EnvDetectorSetCancel(int cancel) override;
    void EnvDetectorReleaseInstance() override { Release("EnvDetectorReleaseInstance"); }
    BOOL ConfigInit() override { return EngineCall("ConfigInit", configInit); }
    // The catalogue the configuration double holds (the engine thread's
    // side: a test changes it while that thread is held).
    velmarch::SystemImageList systemList;
    const velmarch::SystemImageList& ConfigSystemList() override { return systemList; }
    void ConfigReleaseInstance() override { Release("ConfigReleaseInstance"); }
    velmarch::VLEventDispatcher* BackupEvents() override { return &backupEvents; }
    BOOL BackupInit() override { return EngineCall("BackupInit", backupInit); }
    BOOL BackupStartBackupFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override;
    BOOL BackupStartRecoverFiles(const CString& folder, const velmarch::VLFolderKindList& kinds) override;
    velmarch::VLEventDispatcher* DownloaderEvents() override { return &downloaderEvents; }
    BOOL DownloaderInit() override { return EngineCall("DownloaderInit", downloaderInit); }
    BOOL DownloaderStartDownload(const velmarch::SystemImageInfo& image) override {
        lastImageUrl = image.url;
        return Answer("DownloaderStartDownload", startDownload);
    }
    CString lastImageUrl;
    BOOL DownloaderPause() override { return Answer("DownloaderPause", pause); }
    BOOL DownloaderResume() override { return Answer("DownloaderResume", resume); }
    BOOL DownloaderStop() override { return Answer("DownloaderStop", stop); }
    void DownloaderUninit() override { Release("DownloaderUninit"); }
    BOOL RebootInit() override { return EngineCall("RebootInit", rebootInit); }
    BOOL RebootRun() override { return Answer("RebootRun", rebootRun); }
    void RebootReleaseInstance() override { Release("RebootReleaseInstance"); }
    void UIStateReleaseInstance() override { Release("UIStateReleaseInstance"); }

private:
    void Record(const char* call);
    BOOL Answer(const char* call, BOOL result);
    BOOL EngineCall(const char* call, BOOL result);
    void NoteEngineThread();
    void Release(const char* call);

    mutable CSyncLock m_lock;
    std::vector<std::string> m_calls;
    std::string m_held;
    HANDLE m_heldEntered;
    HANDLE m_gate;
    HANDLE m_cancel;
    HANDLE m_engineThread;
    DWORD m_testThreadId;
    bool m_releasedUnderThread;
};
