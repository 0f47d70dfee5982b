// The help page (layout 3004): four help pictures that slide to the left
// one after another every two seconds, four dots that jump to a picture,
// and the help web address when a picture is clicked. Hosted in the main
// window's element 3004.
#pragma once

#include <windows.h>

#include "vl_app_dialog.h"

class VLHelpDlg : public VLAppDialog<VLHelpDlg>, public VLPageSingleton<VLHelpDlg> {
public:
    enum { kLayoutId = 3004 };
    enum Timer { TimerPause = 1000, TimerAutoSlide = 2000, TimerManualSlide = 3000 };

    VLHelpDlg();
    ~VLHelpDlg() override;

    BEGIN_MSG_MAP_EX(VLHelpDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        VL_CHAIN_APP_DIALOG(VLHelpDlg)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);

    // Starts a manual slide towards the picture with that element id.
    void SlideTo(UINT pictureId);
    void OpenHelpLink();
    void PauseAutoSlide();
    void ResumeAutoSlide();
    void SetCurrentDot(int index);
    void ResetSlideState();

    int GetCurrent() const { return m_current; }
    int GetOffset() const { return m_offset; }

    static UINT PictureIdOfIndex(int index);
    static UINT DotIdOfIndex(int index);
    static int PictureIndexOfId(UINT id);

private:
    void _PlacePicture(int index, int left, int top, int right, int bottom);
    // "pos" with left and right edges counted from the view's right edge.
    void _PlacePictureFromRight(int index, int leftFromRight, int rightFromRight);
    void _StepForward();
    void _OnAutoSlideTick();
    void _OnManualSlideTick();

    int m_offset;
    int m_current;
    int m_target;
    BOOL m_backward;
    BOOL m_paused;
};
