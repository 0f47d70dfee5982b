// The download step of the install page (layout 3125). Each showing asks
// the engine to download the image chosen in the check step; the step
// follows the image downloader's events with the file's name, size,
// progress, speed, bytes done, time left and path, lets the user pause and
// continue or give the download up and choose again, asks whether to retry
// after a failure, and after a passed digest check hands over to the
// reboot step. Hosted in the install page's element 3125.
//
// While the main window's rule says no (VLMainDlg::MayActUnasked: a box or
// dialog open over the program, a copy of the user's files running or one
// that left files behind), the events that move the road on (the download
// stopped, failed or done, the digest result) wait, and every event after
// one that waits waits behind it, so that they are handled in the order
// they came once the main window replays them (ReplayHeld) and the program
// stays; an answer that ends the program drops them. So nothing is
// prepared for a user who is being asked, or who leaves.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "config/system_image_info.h"
#include "download/download_events.h"
#include "download/download_room.h"
#include "event_hub.h"
#include "install/download_figures.h"
#include "vl_app_dialog.h"
#include "vl_message_box.h"

class VLMainDlg;

class VLDownloadDlg : public VLAppDialog<VLDownloadDlg>,
                      public VLPageSingleton<VLDownloadDlg>,
                      public velmarch::EngineEventListener,
                      private install_flow::IDownloadFiguresView {
public:
    enum { kLayoutId = 3125 };
    // Asks the engine again for a start it refused while the last worker
    // was still ending.
    enum { TimerRestart = 1, kRestartPeriodMs = 200, kRestartTries = 50 };

    VLDownloadDlg();
    ~VLDownloadDlg() override;

    BEGIN_MSG_MAP_EX(VLDownloadDlg)
        MESSAGE_HANDLER_EX(WM_SHOWWINDOW, OnShowWindow)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        VL_CHAIN_APP_DIALOG(VLDownloadDlg)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    void OnEngineEvent(int eventId, const void* data) override;
    // The held events in order, each while the main window's rule allows
    // and the program stays. Called by the main window only.
    void ReplayHeld();

    void ResetView();
    void SetPhaseView(BOOL checking, const wchar_t* path);
    void SetRunningLook(BOOL running);
    void PostActionState(BOOL disable);
    BOOL AskRetry();

    // The image of the last download passed its digest check.
    BOOL IsImageVerified() const { return m_verified; }
    // A download the engine accepted has not ended yet.
    BOOL IsDownloadActive() const { return m_active; }
    BOOL IsRunning() const { return m_running; }
    BOOL IsRestartPending() const { return m_restartTries > 0; }

private:
    // An engine event kept for later: its payload copied, or the value a
    // failure carries in place of a pointer.
    struct HeldEvent {
        int id;
        const void* value;
        std::vector<BYTE> payload;
        const void* Data() const { return payload.empty() ? value : &payload[0]; }
    };

    void OnRechooseClicked();
    void OnPauseClicked();
    // The start sequence of a showing, or of a retry.
    void _Start();
    // TRUE when the engine took the download.
    BOOL _RequestDownload();
    void _OnStarted();
    void _ShowSystemChoice();
    // What the step does with an event, now.
    void _HandleEvent(int eventId, const void* data);
    static BOOL _MovesTheRoad(int eventId);
    void _Hold(int eventId, const void* data);
    // The main window has been told to end the program.
    BOOL _ProgramEnds() const;
    // TRUE when a held event ended the download; result is then the
    // download's result for the statistics.
    BOOL _HeldEnd(int& result) const;
    void _OnDigestResult(const velmarch::MD5CheckEvent& event);
    // The drive lacks room for the image: said, with the figures, and the
    // choice shown again.
    void _TellNoRoom(int code, const DownloadRoom& room);
    static BOOL _EndsTheDownload(const velmarch::MD5CheckEvent& event);
    // The user gave up a download that has ended: back to the choice, with
    // nothing prepared.
    void _GiveUpEndedDownload(int result);
    // The step as it is after a given-up download: the choice, the button usable.
    void _LeaveForTheChoice();
    HWND _MainWindow() const;
    VLMainDlg* _Main() const;
    static void _SetResult(int result);

    // IDownloadFiguresView
    void SetFigureText(UINT item, const CString& text) override;
    void SetBarValue(int perMille) override;

    BOOL m_running;
    BOOL m_rechoose;
    BOOL m_active;
    BOOL m_verified;
    int m_restartTries;
    std::deque<HeldEvent> m_held;
    velmarch::SystemImageInfo m_image;
    install_flow::DownloadFigures m_figures;
};
