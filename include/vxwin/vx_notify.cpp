/*
 * Sends the record from this function's own stack, so a receiver must copy what it needs and not
 * keep the pointer.
 */
#include "vx_notify.h"

#include "vx_kit_send.h"

LRESULT SendHostItemNotify(HWND host, UINT code, UINT itemId, const char* tag) {
    if (!host || !IsWindow(host)) return 0;
    VxItemNotify record = {};
    record.header.hwndFrom = host;
    record.header.idFrom = VX_HOST_NOTIFY_ID;
    record.header.code = code;
    record.itemId = itemId;
    record.tag = tag;
    return VxSendKitMessage(host, WM_NOTIFY, static_cast<WPARAM>(VX_HOST_NOTIFY_ID), reinterpret_cast<LPARAM>(&record));
}
