/*
 * Passes bytes to the installed write function, at first a loop over WriteFile.
 */
#include "boot_file_write.h"

namespace {

BOOL RealWrite(HANDLE file, const void* data, DWORD size) {
    const BYTE* at = static_cast<const BYTE*>(data);
    while (size > 0) {
        DWORD written = 0;
        // Success with nothing written counts as failure; otherwise the loop could repeat forever
        // without progress.
        if (!WriteFile(file, at, size, &written, nullptr) || written == 0) return FALSE;
        at += written;
        size -= written;
    }
    return TRUE;
}

BootFileWriteFunction g_write = &RealWrite;

}  // namespace

BOOL WriteBootFileBytes(HANDLE file, const void* data, DWORD size) { return g_write(file, data, size); }
void SetBootFileWriteFunction(BootFileWriteFunction function) { g_write = function ? function : &RealWrite; }
