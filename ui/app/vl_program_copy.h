// The program's copy in the data folder (VLRefreshProgramCopy), made on a
// thread of its own: the program is several megabytes, and neither the
// window's start nor the check that finds a data drive waits for it. Only
// the end of its owner does, for a bounded time.
#pragma once

#include <windows.h>

#include "cstring.h"

class VLProgramCopy {
public:
    // How long the owner's end lets a copy under way finish, and then how
    // long it waits for one stopped at its next block.
    enum { kFinishWaitMs = 3000, kStopWaitMs = 1000 };

    VLProgramCopy();
    // End, with the bounds above.
    ~VLProgramCopy();
    VLProgramCopy(const VLProgramCopy&) = delete;
    VLProgramCopy& operator=(const VLProgramCopy&) = delete;

    // Starts refreshing target from source. TRUE when the refresh runs, or
    // one already does (the program into its one data folder); FALSE only
    // when no thread could be made and the refresh, made here instead,
    // failed.
    BOOL Start(const CString& source, const CString& target);
    BOOL IsRunning() const;
    // Lets a refresh under way finish for up to finishMs; one still going
    // then is asked to stop at its next block, which removes its part-made
    // file, and is waited for up to stopMs more. A copy that does not end
    // even then (a read that hangs) is left to the process's end: its
    // part-made file never stands under the program's name.
    void End(DWORD finishMs, DWORD stopMs);

private:
    // What the thread reads: its own, shared with this object until both
    // have let go, so that a copy left to the process's end never reads a
    // gone owner.
    struct Job;
    static DWORD WINAPI _Run(LPVOID job);
    void _LetGo();

    HANDLE m_thread;
    Job* m_job;
};
