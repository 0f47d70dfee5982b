#include "vx_present_pending.h"

namespace {

// A window whose paint never validates it would come back at once: after
// this many paints in one turn the rest waits for the queue's own turn.
const int kMostPaintsInATurn = 64;

// About one frame of a 60 Hz display.
const LONGLONG kFrameMicroseconds = 16000;

}  // namespace

int VxPresentPending() {
    MSG paint;
    int painted = 0;
    for (; painted < kMostPaintsInATurn && PeekMessageW(&paint, NULL, WM_PAINT, WM_PAINT, PM_REMOVE); ++painted) {
        // A waiting quit comes out of a peek whatever its range, ahead of
        // the paints: it goes back for the loop that must end, and the
        // paints wait for a loop that goes on.
        if (paint.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(paint.wParam));
            break;
        }
        DispatchMessageW(&paint);
    }
    // A wait of no time, which dispatches nothing: the window system takes
    // what was painted (Wine hands its window surfaces to the X server when
    // the thread waits for messages).
    MsgWaitForMultipleObjects(0, NULL, FALSE, 0, QS_ALLINPUT);
    return painted;
}

VxPresentPacer::VxPresentPacer() : m_frequency(0), m_lastStreamPresent(0), m_streamPresented(FALSE), m_changer(kNone) {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency)) m_frequency = frequency.QuadPart;
}

bool VxPresentPacer::IsPersonsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_MOUSELEAVE ||
           message == WM_MOUSEHOVER;
}

LONGLONG VxPresentPacer::_Now() const {
    if (m_frequency <= 0) return static_cast<LONGLONG>(GetTickCount()) * 1000;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart / m_frequency * 1000000 + counter.QuadPart % m_frequency * 1000000 / m_frequency;
}

LONGLONG VxPresentPacer::_TimeLeft() const {
    if (m_changer != kOther || !m_streamPresented) return 0;
    const LONGLONG elapsed = _Now() - m_lastStreamPresent;
    // A clock that went back (the tick count's wrap) holds nothing back.
    if (elapsed < 0 || elapsed >= kFrameMicroseconds) return 0;
    return kFrameMicroseconds - elapsed;
}

BOOL VxPresentPacer::IsDue() const { return _TimeLeft() == 0; }

void VxPresentPacer::Present(BOOL alreadyPainted) {
    const Changer changer = m_changer;
    m_changer = kNone;
    const LONGLONG now = _Now();
    const int painted = VxPresentPending();
    // Only a stream's picture sets the frame's clock: a person's change,
    // or the window's own showing, never makes the next one wait.
    if ((painted > 0 || alreadyPainted) && changer == kOther) {
        m_lastStreamPresent = now;
        m_streamPresented = TRUE;
    }
}

void VxPresentPacer::WaitForTheFrame() const {
    const LONGLONG left = _TimeLeft();
    if (left <= 0) return;
    const DWORD milliseconds = static_cast<DWORD>((left + 999) / 1000);
    MsgWaitForMultipleObjects(0, NULL, FALSE, milliseconds, QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY);
}

void VxPresentPacer::Dispatched(UINT message) {
    if (IsPersonsInput(message))
        m_changer = kInput;
    else if (m_changer == kNone)
        m_changer = kOther;
}
