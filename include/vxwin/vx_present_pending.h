// What the thread's windows have changed goes on the screen now, before the
// modal loop dispatches its next message.
//
// The system paints a changed window only once the thread's queue holds
// nothing else: a stream of posted messages, input or timers holds back the
// picture of a click for as long as it lasts. And under Wine a painted
// window reaches the X screen only when its thread next waits for messages,
// which a busy thread may not do for a long while. So every window of the
// thread that waits for a paint is painted here, and the window system is
// given what was painted.
#pragma once

#include <windows.h>

// The number of paints it dispatched.
int VxPresentPending();

// When a modal loop presents. What a person's input changed (a click, a key,
// the mouse's move) is on the screen before the next message runs, whatever
// else keeps the queue full. What other messages changed (a stream of posted
// progress, timers) is presented at most once a display frame: the first
// change after a quiet frame at once, the rest of a stream with the next
// frame, so that a stream of thousands of messages a second paints sixty
// pictures, not thousands. A change that came from outside the loop (the
// window's own showing) is presented at once.
class VxPresentPacer {
public:
    VxPresentPacer();

    // Whether what the messages dispatched since the last present changed may
    // be presented now.
    BOOL IsDue() const;
    // Presents every pending paint (VxPresentPending); alreadyPainted: the
    // loop has just dispatched a paint of its own, which counts as presented.
    void Present(BOOL alreadyPainted = FALSE);
    // Waits for the rest of the frame, or until another message comes.
    void WaitForTheFrame() const;
    // After the loop dispatched a message: what kind of change may wait.
    void Dispatched(UINT message);

    // What a person does: the keyboard's and the mouse's messages.
    static bool IsPersonsInput(UINT message);

private:
    enum Changer { kNone, kOther, kInput };

    LONGLONG _Now() const;
    // Microseconds until a stream's present may go (0: now).
    LONGLONG _TimeLeft() const;

    LONGLONG m_frequency;
    // When a present last showed what a stream changed.
    LONGLONG m_lastStreamPresent;
    BOOL m_streamPresented;
    // What has been dispatched since the last present.
    Changer m_changer;
};
