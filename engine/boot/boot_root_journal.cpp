#include "boot/boot_root_journal.h"

#include "system/async_log.h"

namespace velmarch {

namespace {

BOOL IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A read-only, hidden or system file is deleted too: these are the
// preparation's own files or a copy that is no longer wanted.
BOOL DeleteAnyFile(const CString& path) {
    if (!IsFile(path)) return TRUE;
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path);
}

// The folder of a path in the root: "C:\".
CString FolderOf(const CString& path) { return path.Left(path.ReverseFind(L'\\') + 1); }

}  // namespace

BOOL VLBootRootJournal::WillWrite(const CString& path) {
    Change change;
    change.path = path;
    if (IsFile(path)) {
        // A name of its own in the same folder: the move is a rename and
        // never overwrites another file.
        wchar_t aside[MAX_PATH] = {0};
        if (!GetTempFileNameW(FolderOf(path), L"tq", 0, aside)) {
            g_log.PrintW(L"<failed> no place beside %s for the earlier file, GetLastError = %d", path.GetString(),
                         static_cast<int>(GetLastError()));
            return FALSE;
        }
        if (!MoveFileExW(path, aside, MOVEFILE_REPLACE_EXISTING)) {
            g_log.PrintW(L"<failed> move earlier %s aside failed, GetLastError = %d", path.GetString(),
                         static_cast<int>(GetLastError()));
            DeleteFileW(aside);
            return FALSE;
        }
        change.aside = aside;
    }
    m_changes.push_back(change);
    return TRUE;
}

void VLBootRootJournal::Commit() {
    for (const Change& change : m_changes) {
        if (!change.aside.IsEmpty() && !DeleteAnyFile(change.aside))
            g_log.PrintW(L"<failed> delete %s failed, GetLastError = %d", change.aside.GetString(),
                         static_cast<int>(GetLastError()));
    }
    m_changes.clear();
}

BOOL VLBootRootJournal::Undo() {
    BOOL whole = TRUE;
    for (size_t i = m_changes.size(); i-- > 0;) {
        const Change& change = m_changes[i];
        if (!DeleteAnyFile(change.path)) {
            g_log.PrintW(L"<failed> undo: delete %s failed, GetLastError = %d", change.path.GetString(),
                         static_cast<int>(GetLastError()));
            whole = FALSE;
            continue;
        }
        if (!change.aside.IsEmpty() && !MoveFileExW(change.aside, change.path, 0)) {
            g_log.PrintW(L"<failed> undo: put %s back from %s failed, GetLastError = %d", change.path.GetString(),
                         change.aside.GetString(), static_cast<int>(GetLastError()));
            whole = FALSE;
        }
    }
    m_changes.clear();
    return whole;
}

void VLBootRootJournal::Keep(const CString& path) {
    // Nothing written there: the earlier file must still come back.
    if (!IsFile(path)) return;
    for (size_t i = m_changes.size(); i-- > 0;) {
        if (m_changes[i].path.CompareNoCase(path) != 0) continue;
        if (!m_changes[i].aside.IsEmpty()) DeleteAnyFile(m_changes[i].aside);
        m_changes.erase(m_changes.begin() + i);
    }
}

}  // namespace velmarch
