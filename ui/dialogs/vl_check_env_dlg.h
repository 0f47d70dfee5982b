// The environment-check step of the install page (layout 3123, 1300 wide):
// on the left the initialisation result shown as a short animation of three
// check items, an error line and the image suggested for this machine; on
// the right the list of every catalogue image to choose from. The install
// page slides the window so that one half shows. At the end of the
// animation the main window's action button reads "下一步" or "重新检测".
// The step keeps the selected image, which the install flow downloads.
#pragma once

#include <windows.h>

#include <vector>

#include "config/system_image_info.h"
#include "vl_app_dialog.h"
#include "vl_main_rules.h"
#include "vl_messages.h"

class CVxListWnd;

class VLCheckEnvDlg : public VLAppDialog<VLCheckEnvDlg>, public VLPageSingleton<VLCheckEnvDlg> {
public:
    enum { kLayoutId = 3123 };
    enum Item {
        ItemHardwareMark = 3123011,
        ItemSoftwareMark = 3123021,
        ItemServiceMark = 3123031,
        ItemSuggestion = 30012,
        ItemChange = 30013,
        ItemBackToCheck = 30014,  // answered, but no element carries it
        ItemErrorText = 30015,
        ItemErrorLine = 30016,
        ItemList = 312101,
    };
    enum Timer { TimerStart = 100, TimerStage = 101 };
    // Error lines (ShowError).
    enum Error {
        ErrorGpt = 0,
        ErrorNetwork = 1,
        ErrorCloud = 2,
        ErrorNoSuitableImage = 3,
        ErrorInspection = 4,
        ErrorBackupModule = 5,
        ErrorDownloaderModule = 6,
        ErrorBootModule = 7,
        ErrorNoDataDrive = 8,
    };
    // The row child that carries the check mark.
    enum { kRowMarkId = 10 };

    VLCheckEnvDlg();
    ~VLCheckEnvDlg() override;

    BEGIN_MSG_MAP_EX(VLCheckEnvDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        VL_CHAIN_APP_DIALOG(VLCheckEnvDlg)
    END_MSG_MAP()

    // The initialisation result; animated once the step is visible.
    void SetCheckResult(const VLCheckFlags& result);
    void StartAnimationIfReady(UINT delayMs);
    // Back to the look before a check: marks empty, no suggestion, no error.
    void ResetView();

    velmarch::SystemImageInfo GetSelectedSystem() const { return m_selected; }
    void SetSelectedSystem(const velmarch::SystemImageInfo& image);
    velmarch::SystemImageInfo GetSuggestedSystem() const;
    // TRUE when the selection is an image that can be downloaded.
    BOOL HasDownloadableSelection() const;

    // The catalogue as list rows, the selected image first.
    BOOL FillSystemList(const std::vector<velmarch::SystemImageInfo>& images);
    BOOL AddSystemRow(const velmarch::SystemImageInfo& image);
    void ShowError(int kind);
    void SetSuggestionVisible(BOOL visible);

    int GetSelectedRow() const { return m_selectedRow; }

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);

private:
    void OnChangeClicked();
    void OnRowSelected(int row);
    // Every item of the result passed: only then may a download follow.
    BOOL _Passed() const;
    void _RunStage();
    void _EndCheck();
    void _ArmStageTimer();
    CVxListWnd* _List();
    HWND _MainWindow() const;
    void _PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const;
    void _SendActionText(VLActionText text) const;

    int m_selectedRow;
    velmarch::SystemImageInfo m_selected;
    VLCheckFlags m_result;
    BOOL m_visibleMark;
    BOOL m_resultPending;
    int m_errorShown;  // 0 none, 1 the hardware error, 2 the network error, 3 a module's error
};
