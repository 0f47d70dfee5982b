/*
 * Runs work on a second thread while the calling thread keeps dispatching its messages, so that
 * the worker can send to the caller's windows without both waiting on each other.
 */
#include "host_support.h"

namespace {

DWORD WINAPI RunWork(void* parameter) {
    (*static_cast<const std::function<void()>*>(parameter))();
    return 0;
}

}  // namespace

void RunOnWorkerWhilePumping(const std::function<void()>& work) {
    HANDLE thread = CreateThread(NULL, 0, &RunWork, const_cast<std::function<void()>*>(&work), 0, NULL);
    ASSERT_NE(thread, nullptr);
    for (;;) {
        // The limit of 30000 ms starts anew with each wait, so it bounds the silence, not the
        // whole run.
        const DWORD woken = MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) break;
        ASSERT_EQ(woken, WAIT_OBJECT_0 + 1) << "the worker did not end";
        PumpPending();
    }
    CloseHandle(thread);
}
