/*
 * Runs VLRefreshProgramCopy on a worker thread and bounds how long the owner waits for it. Start
 * hands the thread a Job; End waits, raises the job's stop flag if time runs out, and waits once
 * more.
 */
#include "vl_program_copy.h"

#include "vl_main_rules.h"

struct VLProgramCopy::Job {
    // Two holders from the start, the owner and the thread; whichever releases last deletes the
    // job.
    Job(const CString& from, const CString& to) : holders(2), stop(0), source(from.GetString()), target(to.GetString()) {}
    void Release() {
        if (InterlockedDecrement(&holders) == 0) delete this;
    }
    volatile LONG holders;
    volatile LONG stop;
    const CString source;
    const CString target;
};

VLProgramCopy::VLProgramCopy() : m_thread(NULL), m_job(NULL) {}

VLProgramCopy::~VLProgramCopy() { End(kFinishWaitMs, kStopWaitMs); }

BOOL VLProgramCopy::IsRunning() const { return m_thread && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT; }

BOOL VLProgramCopy::Start(const CString& source, const CString& target) {
    if (IsRunning()) return TRUE;
    // A finished run still has its handle and job here; they go before new ones take their place.
    _LetGo();
    m_job = new Job(source, target);
    m_thread = CreateThread(NULL, 0, &VLProgramCopy::_Run, m_job, 0, NULL);
    if (m_thread) return TRUE;
    // No thread to spare: made here, as it was before there was one.
    const BOOL copied = VLRefreshProgramCopy(m_job->source, m_job->target, &m_job->stop);
    // Releases the share of the thread that was never made (2 to 1); _LetGo then drops the
    // owner's.
    m_job->Release();
    _LetGo();
    return copied;
}

DWORD WINAPI VLProgramCopy::_Run(LPVOID parameter) {
    Job* job = static_cast<Job*>(parameter);
    const BOOL copied = VLRefreshProgramCopy(job->source, job->target, &job->stop);
    job->Release();
    return copied ? 0 : 1;
}

void VLProgramCopy::End(DWORD finishMs, DWORD stopMs) {
    if (m_thread && WaitForSingleObject(m_thread, finishMs) == WAIT_TIMEOUT) {
        InterlockedExchange(&m_job->stop, 1);
        WaitForSingleObject(m_thread, stopMs);
    }
    _LetGo();
}

void VLProgramCopy::_LetGo() {
    if (m_thread) CloseHandle(m_thread);
    m_thread = NULL;
    if (m_job) m_job->Release();
    m_job = NULL;
}
