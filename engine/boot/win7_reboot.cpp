#include "boot/win7_reboot.h"

#include "boot/bcd_output.h"
#include "system_tool.h"
#include "system/async_log.h"

namespace velmarch {

namespace {

const wchar_t kStoreBackupName[] = L"bcd.bk";
// The export appears at once in practice; give it three seconds.
const int kExportWaitRounds = 6;
const DWORD kExportWaitMilliseconds = 500;

BOOL FileExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

BOOL VLWin7Reboot::_RunBcdedit(const CString& arguments, CString& output) {
    // Started by its full path: a bcdedit.exe beside the program or in the
    // current folder must never run in its place.
    const CString program = SystemToolPath(L"bcdedit.exe");
    CString commandLine;
    commandLine.Format(L"\"%s\" %s", program.GetString(), arguments.GetString());
    DWORD exitCode = 0;
    if (!RunHiddenCommand(program, commandLine, output, exitCode)) {
        g_log.PrintW(L"<failed> bcdedit %s could not run, GetLastError = %d", arguments.GetString(),
                     static_cast<int>(GetLastError()));
        return FALSE;
    }
    if (exitCode != 0 || output.IsEmpty()) {
        g_log.PrintW(L"<failed> bcdedit %s exit code %d: %s", arguments.GetString(), static_cast<int>(exitCode),
                     output.GetString());
        return FALSE;
    }
    return TRUE;
}

BOOL VLWin7Reboot::_RunBcdedit(const CString& arguments) {
    CString output;
    return _RunBcdedit(arguments, output);
}

BOOL VLWin7Reboot::_ExportStore() {
    const CString backup = BootRootFile(kStoreBackupName);
    if (FileExists(backup)) DeleteFileW(backup);
    if (!_RunBcdedit(L"/export " + backup)) return FALSE;
    for (int round = 0; round < kExportWaitRounds; ++round) {
        if (FileExists(backup)) return TRUE;
        Sleep(kExportWaitMilliseconds);
    }
    g_log.PrintA("<failed> bcdedit export file never appeared");
    return FALSE;
}

BOOL VLWin7Reboot::_DeleteEarlierEntry() {
    CString listing;
    if (!_RunBcdedit(L"/enum", listing)) return FALSE;
    CString earlier;
    switch (FindEarlierBootEntry(listing, kBootEntryTitle, earlier)) {
    case kNoEarlierEntry:
        return TRUE;
    case kEarlierEntryFound:
        return _RunBcdedit(L"/delete " + earlier);
    default:
        g_log.PrintA("<failed> earlier boot entry has no readable identifier");
        return FALSE;
    }
}

BOOL VLWin7Reboot::_CreateEntry() {
    CString output;
    CString arguments;
    arguments.Format(L"/create /d \"%s\" /application bootsector", kBootEntryTitle);
    if (!_RunBcdedit(arguments, output)) return FALSE;
    CString id;
    if (!ReadCreatedEntryId(output, id)) {
        g_log.PrintW(L"<failed> bcdedit create gave no identifier: %s", output.GetString());
        return FALSE;
    }
    m_entryId = id;
    return TRUE;
}

BOOL VLWin7Reboot::PrepareBoot() {
    BootSources sources;
    if (!_BeginPreparation(sources)) return FALSE;
    if (!_CopyBootFile(sources.mbrLoaderFile, kBootRecordName)) return FALSE;
    if (!_ExportStore()) return FALSE;
    if (!_DeleteEarlierEntry()) return FALSE;
    if (!_CreateEntry()) return FALSE;
    if (!_RunBcdedit(L"/set " + m_entryId + L" device partition=C:")) return FALSE;
    CString path;
    path.Format(L"/set %s path \\%s", m_entryId.GetString(), kBootRecordName);
    if (!_RunBcdedit(path)) return FALSE;
    if (!_RunBcdedit(L"/displayorder " + m_entryId + L" /addlast")) return FALSE;
    if (!_RunBcdedit(L"/timeout 3")) return FALSE;
    // The entry becomes the default only once the command it boots is on
    // the disk as written: a default entry with a stale or missing command
    // would lay an image down that nobody chose.
    if (!VLRebootBase::PrepareBoot()) return FALSE;
    return _RunBcdedit(L"/default " + m_entryId);
}

}  // namespace velmarch
