/*
 * Fills the record on the stack and sends it synchronously, so record and tag need to live only
 * until the host's handler returns.
 */
#include "vx_host_item_notify.h"

#include "vxwin/vx_notify.h"

void SendHostItemNotify(HWND host, UINT code, UINT itemId, const char* tag) {
    if (!host || !IsWindow(host)) return;
    VxItemNotify notify = {};
    notify.header.hwndFrom = host;
    notify.header.idFrom = VX_HOST_NOTIFY_ID;
    notify.header.code = code;
    notify.itemId = itemId;
    notify.tag = tag;
    notify.mouseEvent = 0;
    SendMessageW(host, WM_NOTIFY, VX_HOST_NOTIFY_ID, reinterpret_cast<LPARAM>(&notify));
}
