#include "vx_decode_ahead.h"

#include "vx_image_pools.h"
#include "vx_skin_registry.h"

namespace {

// Timers are the lowest of a queue's messages: a turn comes only when the
// thread has nothing else to take.
UINT_PTR g_turns = 0;

// A turn gives the thread back at the latest after this long, so that the
// thread's own timers keep their time.
const DWORD kLongestTurnMs = 30;

bool SomethingWaits() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) != 0; }

void CALLBACK DecodeTurn(HWND, UINT, UINT_PTR timer, DWORD) {
    const DWORD start = GetTickCount();
    do {
        if (!VxSkinRegistry::Instance().DecodeNextAhead()) {
            KillTimer(NULL, timer);
            if (g_turns == timer) g_turns = 0;
            return;
        }
    } while (!SomethingWaits() && GetTickCount() - start < kLongestTurnMs);
}

}  // namespace

void VxDecodeSkinsAhead() {
    if (g_turns) return;
    g_turns = SetTimer(NULL, 0, USER_TIMER_MINIMUM, &DecodeTurn);
}

BOOL VxIsDecodingAhead() { return g_turns != 0; }

void VxDecodeSkinsBeside(const std::vector<const char*>& names) {
    std::vector<UINT> pictures;
    for (const char* name : names) {
        CVxSkinBase* skin = VxSkinRegistry::Instance().GetSkin(name);
        if (skin && skin->GetPngPictureId()) pictures.push_back(skin->GetPngPictureId());
    }
    VxPngPool::Instance().DecodeBeside(pictures);
}
