// The backup page's folder dialog answered from its own callback.
#include <shlobj.h>

#include "page_window.h"
#include "vl_backup_restore_dlg.h"

namespace pagetest {

namespace {

CStringW g_folderToPick;
int g_folderDialogs = 0;
int g_selectionTries = 0;
const int kSelectionTries = 50;
const UINT_PTR kReselectTimer = 0x5E1;

void CALLBACK Reselect(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    // In the end OK is pressed anyway, so that the test sees what was chosen.
    if (++g_selectionTries >= kSelectionTries) {
        KillTimer(dialog, timer);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(g_folderToPick.GetString()));
}

// Selects the folder, and presses OK only once the dialog's own selection
// is that folder: the dialog's tree may not have all of a busy folder's
// children yet (other tests make and remove theirs beside ours), and then
// a selection may change nothing and report nothing. So the selection is
// made again every 100 ms until the dialog reports it.
void AnswerFolderDialog(HWND dialog, UINT message, LPARAM lParam) {
    if (message == BFFM_INITIALIZED) {
        ++g_folderDialogs;
        g_selectionTries = 0;
        if (g_folderToPick.IsEmpty()) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetTimer(dialog, kReselectTimer, 100, &Reselect);
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(g_folderToPick.GetString()));
        return;
    }
    if (message != BFFM_SELCHANGED || g_folderToPick.IsEmpty()) return;
    wchar_t path[MAX_PATH] = {0};
    if (lParam && SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path) &&
        g_folderToPick.CompareNoCase(path) == 0) {
        KillTimer(dialog, kReselectTimer);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
}

}  // namespace

void AnswerFolderDialogs(const CStringW& folder) {
    g_folderToPick = folder;
    VLBackupRestoreDlg::SetFolderDialogObserver(&AnswerFolderDialog);
}

int FolderDialogsShown() { return g_folderDialogs; }

}  // namespace pagetest
