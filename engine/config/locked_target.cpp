#include "config/locked_target.h"

#include "cstring.h"
#include "system/async_log.h"

namespace {

// The content waits under target + "0" and is moved over the target when
// Windows restarts. Registering needs administrator rights; without them the
// new content would never arrive, so that counts as a failure.
BOOL WriteBesideAndMoveAtReboot(const CStringW& target, ITargetWriter& writer) {
    const CStringW beside = target + L"0";
    if (!writer.WriteTo(beside)) return FALSE;
    return MoveFileExW(beside, target, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

BOOL ReplaceLockedTarget(const wchar_t* target, ITargetWriter& writer) {
    if (!target || !*target) return FALSE;
    const CStringW path(target);
    CStringW aside;
    aside.Format(L"%s_d_%x", path.GetString(), GetTickCount());
    DeleteFileW(aside);
    if (!MoveFileExW(path, aside, 0)) {
        g_log.PrintW(L"MoveFileEx Rename file fail, error:%d", GetLastError());
        return WriteBesideAndMoveAtReboot(path, writer);
    }
    g_log.PrintW(L"MoveFileEx Rename file succeed, path:%ws", aside.GetString());
    // The program that holds the old file keeps it until it ends.
    MoveFileExW(aside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    if (writer.WriteTo(path)) return TRUE;
    return WriteBesideAndMoveAtReboot(path, writer);
}
