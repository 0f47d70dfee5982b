// The backup-and-restore page (layout 3002): backs the user's favourites,
// desktop and documents up into a chosen folder and restores them from
// one. Hosted in the main window's element 3002. The engine copies
// (VLCoreWrap::StartBackupFiles, StartRecoverFiles); the page turns a
// picture meanwhile and says, once the engine reports the end, whether
// everything was copied. While a copy runs, Windows has the page's reason
// for the main window's refusal to end the session.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "cstring.h"
#include "ease_tween.h"
#include "event_hub.h"
#include "vl_app_dialog.h"
#include "vl_backup_rules.h"
#include "vx_paint_hook.h"

class VLBackupRestoreDlg : public VLAppDialog<VLBackupRestoreDlg>,
                           public VLPageSingleton<VLBackupRestoreDlg>,
                           public velmarch::EngineEventListener,
                           public IVxWindowPaintHook {
public:
    enum { kLayoutId = 3002 };

    VLBackupRestoreDlg();
    ~VLBackupRestoreDlg() override;

    BEGIN_MSG_MAP_EX(VLBackupRestoreDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        VL_CHAIN_APP_DIALOG(VLBackupRestoreDlg)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);

    // Events 10 and 11 end the turning; 8 and 9 change nothing here. The
    // end events carry how much the run left behind.
    void OnEngineEvent(int eventId, const void* data) override;
    // Draws the turning picture in place of the element's own.
    BOOL NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) override;

    // --- for the main window's close and the end of the session -----------
    // A backup or restore that the page started is still running.
    static BOOL IsCopyRunning();
    // Asks whether to stop the copy and quit; on yes the copy is stopped at
    // a file boundary (StopCopyBeforeExit) and the answer is TRUE.
    static BOOL ConfirmStopCopy(HWND owner);
    // Every way out of the program: a running copy is stopped at a file
    // boundary and waited for, so no copy is cut off by the end of the
    // process. Nothing when none runs.
    static void StopCopyBeforeExit();

    // --- for the main window, when the data drive comes after the start ---
    // A half whose folder is still empty (there was no data drive when the
    // page began) takes the data folder's backup folder; a folder the user
    // chose stays.
    void TakeDefaultFolders();

    // --- for the window tests -----------------------------------------------
    // Called with the shell's folder dialog and each message its callback
    // gets (BFFM_INITIALIZED once it is up, BFFM_SELCHANGED with the new
    // selection's item list); the observer may select a folder and press
    // OK or Cancel.
    typedef void (*FolderDialogObserver)(HWND dialog, UINT message, LPARAM lParam);
    static void SetFolderDialogObserver(FolderDialogObserver observer);

    const CString& GetBackupFolder() const { return m_backupFolder; }
    const CString& GetRestoreFolder() const { return m_restoreFolder; }

private:
    // One half of the page: backup (upper) or restore (lower).
    struct Half {
        BOOL backup;
        UINT picture;
        UINT startButton;
        UINT folderText;
        UINT boxes[3];  // favourites, desktop, documents
        UINT spinTimer;
        UINT finishTimer;
        const wchar_t* idleText;
        const wchar_t* busyText;
    };
    static const Half kBackupHalf;
    static const Half kRestoreHalf;

    // The half a kind box belongs to; null for an id that is no kind box.
    const Half* HalfOfBox(UINT id) const;
    static BOOL IsBackupKindBox(UINT id);
    CString& FolderOf(const Half& half) { return half.backup ? m_backupFolder : m_restoreFolder; }
    ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear>& TweenOf(const Half& half) {
        return half.backup ? m_backupTurn : m_restoreTurn;
    }
    BOOL* FlagsOf(const Half& half) { return half.backup ? m_backupKinds : m_restoreKinds; }

    void OnKindClicked(UINT id);
    void ChooseFolder(const Half& half);
    void ShowFolder(const Half& half);
    void StartBackup();
    void StartRestore();
    // The checked kinds of a half, in the engine's order.
    velmarch::VLFolderKindList KindsOf(const Half& half);
    // Hands the run to the engine; a refused start puts the page back.
    void StartCopy(const Half& half, const velmarch::VLFolderKindList& kinds);
    // The picture turns, the button says what runs, both buttons are off.
    void EnterBusy(const Half& half);
    // Back to idle: picture still, buttons on, the button's own text.
    void LeaveBusy(const Half& half);
    void StartRotation(const Half& half);
    void EnableButtons(BOOL enable);
    // endEventData: the run's BackupEndEvent.
    void OnCopyEnded(const Half& half, const void* endEventData);
    void FinishTurn(const Half& half);
    void DrawRotatingImage(CVxWindow* element, HDC dc, const RECT& rect, const Half& half);
    void InvalidateRotatingImage(const Half& half);
    void ShowMessage(const VLPageMessage& message);

    CString m_backupFolder;
    BOOL m_backupKinds[3];
    CString m_restoreFolder;
    BOOL m_restoreKinds[3];
    ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear> m_backupTurn;
    ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear> m_restoreTurn;
    // The half whose copy the engine is doing (null: none), and what the
    // end event of the last run left for the message.
    const Half* m_running;
    intptr_t m_unfinished;
    BOOL m_targetDriveFull;  // the last run's copies met a full drive
    CString m_targetDrive;   // "E:" of the running backup's folder; empty for a restore
};
