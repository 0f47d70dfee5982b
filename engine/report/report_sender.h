// The run's report sent on a thread of its own: the window that ends the
// run leaves the screen first, and the posts go out after it, each within
// the report's time limit. The process waits for their end, within that
// bound, before it ends; a restart is asked for only after their end.
#pragma once

#include <windows.h>

namespace velmarch {

class VLReportSender {
public:
    // Takes the run's report now, as the fields stand and with the
    // statistics address of now (VLReport::TakeReport), and sends it on a
    // worker, each post within the time limit set now (SetReportTimeLimit).
    // FALSE when there is nothing to send: the run's report was taken
    // already. Interface thread.
    static BOOL Start();
    // A report started here is still going out.
    static BOOL IsSending();
    // Waits for the end of the sending, at most until the bound of its
    // posts has passed (every table at the time limit, counted from the
    // start, and a little more). Meanwhile the calling thread answers what
    // other threads send it (the system, another program), and nothing
    // else: what is posted to it waits. TRUE when nothing is going out
    // afterwards.
    static BOOL WaitForEnd();
};

}  // namespace velmarch
