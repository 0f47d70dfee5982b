/*
 * Fills a notification record on the stack, sends it as WM_NOTIFY and reads veto once the send
 * returns; a null or destroyed host counts as no veto.
 */
#include "vx_value_notify.h"

#include "vxwin/vx_kit_send.h"

BOOL SendValueNotify(HWND host, UINT code, UINT id, int value1, int value2) {
    if (!host || !IsWindow(host)) return FALSE;
    VxValueNotify notify = {};
    notify.header.hwndFrom = host;
    notify.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(host));
    notify.header.code = code;
    notify.id = id;
    notify.value1 = value1;
    notify.value2 = value2;
    notify.veto = FALSE;
    VxSendKitMessage(host, WM_NOTIFY, notify.header.idFrom, reinterpret_cast<LPARAM>(&notify));
    return notify.veto != FALSE;
}
