#include "vx_present_pending.h"

namespace {

// A window whose paint never validates it would come back at once: after
// this many paints in one turn the rest waits for the queue's own turn.
const int kMostPaintsInATurn = 64;

}  // namespace

void VxPresentPending() {
    MSG paint;
    for (int painted = 0; painted < kMostPaintsInATurn && PeekMessageW(&paint, NULL, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++painted)
        DispatchMessageW(&paint);
    // A wait of no time, which dispatches nothing: the window system takes
    // what was painted (Wine hands its window surfaces to the X server when
    // the thread waits for messages).
    MsgWaitForMultipleObjects(0, NULL, FALSE, 0, QS_ALLINPUT);
}
