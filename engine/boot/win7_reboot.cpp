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

BOOL VLWin7Reboot::_ExportStore(VLBootRootJournal& files) {
    const CString backup = BootRootFile(kStoreBackupName);
    if (!files.WillWrite(backup)) return FALSE;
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
    if (!ReadBootMenuTimeout(listing, m_changes.timeoutBefore))
        g_log.PrintA("<warning> boot menu timeout not found in the listing: a failed preparation leaves it at 3");
    CString earlier;
    switch (FindEarlierBootEntry(listing, kBootEntryTitle, earlier)) {
    case kNoEarlierEntry:
        return TRUE;
    case kEarlierEntryFound:
        m_changes.earlierDeleted = TRUE;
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
    m_changes.createdId = id;
    return TRUE;
}

BOOL VLWin7Reboot::_Prepare(VLBootRootJournal& files) {
    BootSources sources;
    if (!_BeginPreparation(files, sources)) return FALSE;
    if (!_CopyBootFile(files, sources.mbrLoaderFile, kBootRecordName)) return FALSE;
    if (!_ExportStore(files)) return FALSE;
    if (!_DeleteEarlierEntry()) return FALSE;
    if (!_CreateEntry()) return FALSE;
    if (!_RunBcdedit(L"/set " + m_entryId + L" device partition=C:")) return FALSE;
    CString path;
    path.Format(L"/set %s path \\%s", m_entryId.GetString(), kBootRecordName);
    if (!_RunBcdedit(path)) return FALSE;
    if (!_RunBcdedit(L"/displayorder " + m_entryId + L" /addlast")) return FALSE;
    m_changes.timeoutSet = TRUE;
    if (!_RunBcdedit(L"/timeout 3")) return FALSE;
    // The entry becomes the default only once the command it boots is on
    // the disk as written: a default entry with a stale or missing command
    // would lay an image down that nobody chose.
    if (!_WriteImagingCommand(files, sources)) return FALSE;
    return _RunBcdedit(L"/default " + m_entryId);
}

BOOL VLWin7Reboot::_UndoStoreChanges() {
    BOOL whole = TRUE;
    // Deleting the entry also takes it out of the menu's order.
    if (!m_changes.createdId.IsEmpty() && !_RunBcdedit(L"/delete " + m_changes.createdId)) whole = FALSE;
    if (m_changes.timeoutSet) {
        if (m_changes.timeoutBefore.IsEmpty() || !_RunBcdedit(L"/timeout " + m_changes.timeoutBefore)) whole = FALSE;
    }
    if (m_changes.earlierDeleted) whole = FALSE;
    m_changes = StoreChanges();
    return whole;
}

BOOL VLWin7Reboot::PrepareBoot() {
    m_changes = StoreChanges();
    VLBootRootJournal files;
    if (_Prepare(files)) {
        files.Commit();
        return TRUE;
    }
    // The export is the store as this run found it: while the store is
    // not wholly put back it stays on C: for whoever mends the boot.
    if (!_UndoStoreChanges()) {
        g_log.PrintA("<failed> boot store not wholly put back; C:\\bcd.bk holds it as it was");
        files.Keep(BootRootFile(kStoreBackupName));
    }
    files.Undo();
    return FALSE;
}

}  // namespace velmarch
