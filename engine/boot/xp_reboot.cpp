/*
 * Prepares the next boot through boot.ini. The boot files and the imaging command go to C: first,
 * then boot.ini is found, backed up, edited in memory and replaced. A journal local to PrepareBoot
 * tracks the files put on C: and is committed or undone as a whole, while boot.ini itself is put
 * back by the edit step.
 */
#include "boot/xp_reboot.h"

#include <vector>

#include "boot/boot_ini_text.h"
#include "system/async_log.h"
#include "system/file_replace.h"

namespace velmarch {

namespace {

const wchar_t kBootIniBackupName[] = L"boot.bk";
const DWORD kMaxBootIniBytes = 0x200000;
const int kBootMenuTimeout = 3;

BOOL ReadWholeFile(const CString& path, CStringA& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size;
    // The size is checked before the casts below, so a file over 2 MiB (0x200000) is refused and
    // the length fits a DWORD and an int.
    BOOL ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxBootIniBytes;
    // The extra byte keeps &buffer[0] valid for an empty file, which reads successfully as an
    // empty string.
    std::vector<char> buffer(ok ? static_cast<size_t>(size.QuadPart) + 1 : 1, 0);
    DWORD read = 0;
    if (ok && size.QuadPart > 0) ok = ReadFile(file, &buffer[0], static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
                                       read == static_cast<DWORD>(size.QuadPart);
    CloseHandle(file);
    if (ok) bytes = CStringA(&buffer[0], static_cast<int>(read));
    return ok;
}

}  // namespace

CString VLXpReboot::FindBootIni() {
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        CString path;
        path.Format(L"%c:\\boot.ini", letter);
        const DWORD attributes = GetFileAttributesW(path);
        // A folder named boot.ini does not count. With none on C: but one on D:, the result is
        // "D:\boot.ini".
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path;
    }
    return CString();
}

BOOL VLXpReboot::_EditBootIni(VLBootRootJournal& files, const CString& bootIni) {
    const DWORD attributes = GetFileAttributesW(bootIni);
    CStringA original;
    if (attributes == INVALID_FILE_ATTRIBUTES || !ReadWholeFile(bootIni, original)) {
        g_log.PrintW(L"<failed> read %s failed", bootIni.GetString());
        return FALSE;
    }
    // The first backup is the user's own boot.ini; later runs keep it. One
    // this run made goes again if the run fails.
    const CString backup = BootRootFile(kBootIniBackupName);
    // An existing backup ends the test here, so nothing is copied. Otherwise the journal hears of
    // the path before the file exists, and TRUE makes CopyFileW fail rather than overwrite.
    if (GetFileAttributesW(backup) == INVALID_FILE_ATTRIBUTES &&
        (!files.WillWrite(backup) || !CopyFileW(bootIni, backup, TRUE))) {
        g_log.PrintW(L"<failed> back up %s failed", bootIni.GetString());
        return FALSE;
    }

    const CString entry = BootRootFile(kBootLoaderName);
    const CStringA edited = AddBootIniEntry(original, ATL::ToNarrow(entry, CP_ACP), ATL::ToNarrow(kBootEntryTitle, CP_ACP),
                                            kBootMenuTimeout);
    // The attribute is lifted only for the replacement; the value read at the start still holds it
    // for the restore below.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(bootIni, attributes & ~FILE_ATTRIBUTE_READONLY);
    // Written beside it and put in its place in one step: boot.ini is
    // either the old file or the whole new one.
    BOOL ok = ReplaceFileContents(bootIni, edited.GetString(), static_cast<DWORD>(edited.GetLength()));
    if (!ok) {
        g_log.PrintW(L"<failed> rewrite %s failed, GetLastError = %d", bootIni.GetString(),
                     static_cast<int>(GetLastError()));
        // Put back what this run read if the file is not that any more.
        CStringA now;
        // An unreadable file counts as changed. If the bytes still match, the file is left alone.
        if (!ReadWholeFile(bootIni, now) || now != original)
            ReplaceFileContents(bootIni, original.GetString(), static_cast<DWORD>(original.GetLength()));
    }
    // Runs after success and failure alike, so the new file also gets the attributes the old one
    // had.
    SetFileAttributesW(bootIni, attributes);
    return ok;
}

BOOL VLXpReboot::_Prepare(VLBootRootJournal& files) {
    BootSources sources;
    if (!_BeginPreparation(files, sources)) return FALSE;
    if (!_WriteImagingCommand(files, sources)) return FALSE;
    const CString bootIni = FindBootIni();
    if (bootIni.IsEmpty()) {
        g_log.PrintA("<failed> boot.ini not found");
        return FALSE;
    }
    return _EditBootIni(files, bootIni);
}

BOOL VLXpReboot::PrepareBoot() {
    VLBootRootJournal files;
    if (!_Prepare(files)) {
        // boot.ini was never announced to this journal, so Undo does not cover it; _EditBootIni
        // handles its own failure.
        files.Undo();
        return FALSE;
    }
    files.Commit();
    return TRUE;
}

}  // namespace velmarch
