// The software page (layout 3003): the recommended programs as a grid of
// pictures, five to a row, with a download button that shows while the
// mouse is over its cell; a click on it opens the program's web page.
// Until the catalogue has been read, a turning picture. Hosted in the main
// window's element 3003.
//
// Pictures not yet on disk come from the picture downloader, whose worker
// calls OnResDownloaded; the page hands them to the interface thread
// through its inbox. The page started the downloader and ends it when its
// window goes, so no callback ever reaches a page that has gone.
#pragma once

#include <windows.h>

#include <vector>

#include "config/soft_info.h"
#include "download/vx_res_downloader.h"
#include "ease_tween.h"
#include "vl_app_dialog.h"
#include "vl_messages.h"
#include "vl_software_grid.h"
#include "vx_control_creator.h"
#include "vx_paint_hook.h"

class CVxDialog;

// Posted by the inbox to the page: pictures have arrived. Carries nothing.
const UINT WM_VL_SOFT_PICTURES = WM_USER + 501;

class VLSoftwareDlg : public VLAppDialog<VLSoftwareDlg>,
                      public VLPageSingleton<VLSoftwareDlg>,
                      public velmarch::VXResDownloadCallBack,
                      public IVxWindowPaintHook,
                      public IVxControlCreator {
public:
    enum { kLayoutId = 3003 };

    VLSoftwareDlg();
    ~VLSoftwareDlg() override;

    BEGIN_MSG_MAP_EX(VLSoftwareDlg)
        VL_HOST_NOTIFY_HANDLER(OnNotify)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER_EX(WM_TIMER, OnTimer)
        MESSAGE_HANDLER_EX(WM_VL_SOFTLIST_READY, OnSoftListReady)
        MESSAGE_HANDLER_EX(WM_VL_SOFT_PICTURES, OnPicturesArrived)
        MESSAGE_HANDLER_EX(WM_DESTROY, OnDestroy)
        VL_CHAIN_APP_DIALOG(VLSoftwareDlg)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(LPNMHDR header);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam);
    // Builds the grid once per process; answers E_FAIL when nothing was built.
    LRESULT OnSoftListReady(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPicturesArrived(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam);

    // The turning picture, until the list is shown.
    void ShowLoading();
    // The list instead of the turning picture.
    void ShowList();
    HRESULT BuildSoftwareList();

    // Picture downloader's worker thread.
    void OnResDownloaded(const CString& name, const CString& localPath) override;
    BOOL NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) override;
    // "storageimageex", the cells' pictures; every other tag the kit's own
    // creator makes.
    CVxWindow* CreateControl(const char* tag) override;

    // What the grid shows: the page's own copy of the catalogue's programs.
    const std::vector<velmarch::SoftInfo>& GetPrograms() const { return m_programs; }
    BOOL IsListBuilt() const { return m_listBuilt; }

private:
    enum ListState { LIST_LOADING = 0, LIST_SHOWN = 1, LIST_NOTHING = 2 };

    void StartRotation();
    void DrawLoadingImage(HDC dc, const RECT& rect);
    void AddProgramCell(CVxDialog* cell, CXmlCursor& cursor, size_t program);
    CVxDialog* FindCell(size_t program);
    void OnCellHover(int row, int elementId);
    void OnCellClick(int elementId);
    // Ends the picture downloader this page started; afterwards no callback
    // can come.
    void EndPictureDownloads();

    int m_listState;
    BOOL m_listBuilt;
    // A handle, not a pointer: the button may be gone by the next hover.
    DWORD m_shownButton;
    ease_tween::DEaseTweenSimpleAnimateData<ease_tween::Linear> m_rotation;
    std::vector<velmarch::SoftInfo> m_programs;
    BOOL m_downloaderStarted;
    VLPictureInbox m_inbox;
    CVxControlCreator m_kitControls;
};
