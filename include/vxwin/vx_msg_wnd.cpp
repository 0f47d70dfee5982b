/*
 * Offers each message of map 0 to the sink and takes over its answer only if it was handled.
 */
#include "vx_msg_wnd.h"

BOOL CVxMsgWnd::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                     DWORD mapId) {
    if (mapId != 0 || !m_sink) return FALSE;
    BOOL handled = TRUE;
    const LRESULT answer = m_sink->OnWindowMessage(message, wParam, lParam, &handled);
    if (!handled) return FALSE;
    result = answer;
    return TRUE;
}
