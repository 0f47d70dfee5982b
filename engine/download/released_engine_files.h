// The download engine's files as released from the program's own "XLRAR"
// archive: before the library is loaded or its host started, every file the
// host can load from its folder is held open against writing and
// replacement and compared with the archive's item it came from. That is
// the library (in the engine folder), the host and every archive item
// beside it, and the compression library's copy under the name the host
// loads (zlib1.dll, from the item xlzlib1.dll). A library in the host's
// folder that the archive does not hold (the host would load it in place
// of a system one) fails the check.
#pragma once

#include <windows.h>

#include <vector>

class CReleasedEngineFiles {
public:
    // The archive's compression library and the name it is copied to
    // beside the host.
    static const wchar_t kCompressionItem[];  // "xlzlib1.dll"
    static const wchar_t kCompressionCopy[];  // "zlib1.dll"

    CReleasedEngineFiles() {}
    ~CReleasedEngineFiles() { Release(); }
    CReleasedEngineFiles(const CReleasedEngineFiles&) = delete;
    CReleasedEngineFiles& operator=(const CReleasedEngineFiles&) = delete;

    // TRUE when every file is held and holds exactly the archive's bytes;
    // on FALSE nothing is held.
    BOOL HoldAndCheck(const wchar_t* dllPath, const wchar_t* hostPath);
    void Release();

private:
    BOOL _Hold(const wchar_t* path);

    std::vector<HANDLE> m_held;
};
