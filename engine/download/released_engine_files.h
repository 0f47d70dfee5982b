// The download engine's library and host as released from the program's own
// "XLRAR" archive: before either is loaded or started, each file on disk is
// held open against writing and replacement and compared with the archive's
// item of the same name.
#pragma once

#include <windows.h>

class CReleasedEngineFiles {
public:
    enum { kFileCount = 2 };

    CReleasedEngineFiles();
    ~CReleasedEngineFiles() { Release(); }
    CReleasedEngineFiles(const CReleasedEngineFiles&) = delete;
    CReleasedEngineFiles& operator=(const CReleasedEngineFiles&) = delete;

    // TRUE when both files are held and hold exactly the archive's bytes;
    // on FALSE nothing is held.
    BOOL HoldAndCheck(const wchar_t* dllPath, const wchar_t* hostPath);
    void Release();

private:
    HANDLE m_held[kFileCount];
};
