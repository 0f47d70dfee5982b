/*
 * Builds the grid of programs and keeps its pictures, hover button and clicks in step with
 * m_programs. An index into that vector ties everything together: it gives a cell and its button
 * their ids, and the ids the list reports are turned back into it. BuildSoftwareList copies the
 * catalogue and asks the downloader for pictures not yet on disk, so OnInitDialog has to run first
 * or nothing is asked for. A finished picture goes through m_inbox and a posted message to
 * OnPicturesArrived, which puts it into the cells built earlier.
 */
#include "vl_software_dlg.h"

#include "config/vl_config.h"
#include "framework/dutfconv.h"
#include "report/vl_report.h"
#include "seams/shell_open.h"
#include "vx_dialog.h"
#include "vx_gdiplus.h"
#include "vx_image_pools.h"
#include "vx_window_registry.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/controls/vx_list_item.h"
#include "vxwin/controls/vx_list_notify.h"
#include "vxwin/controls/vx_list_wnd.h"

namespace {

const UINT kGrid = 300301;
const UINT kLoadingPanel = 300302;
const UINT kLoadingPicture = 30030201;

const UINT kLoadingPng = 902;
const UINT kLoadingTimer = 200;
// Windows runs no timer faster than 10 ms, so a smaller period does not speed the turning up; the
// step does.
const UINT kLoadingPeriodMs = 5;
const float kLoadingStep = 5.0f;
const float kFullTurn = 360.0f;

// The key of a program's picture: "42" for id 42. The local file, the download task and the
// arrival are all matched by it, so AddProgramCell and OnPicturesArrived must both take it from
// here.
CString ProgramName(const velmarch::SoftInfo& program) {
    CString name;
    name.Format(L"%d", program.id);
    return name;
}

}  // namespace

VLSoftwareDlg::VLSoftwareDlg()
    : VLAppDialog<VLSoftwareDlg>(kLayoutId),
      m_listState(LIST_NOTHING),
      m_listBuilt(FALSE),
      m_shownButton(0),
      m_downloaderStarted(FALSE) {
    // The cells' pictures are made by the page.
    SetControlCreator(this);
}

VLSoftwareDlg::~VLSoftwareDlg() {
    // Does nothing when OnDestroy has already ended the downloads.
    EndPictureDownloads();
    // The elements point at this page as their paint hook and creator.
    DestroyLayout();
}

LRESULT VLSoftwareDlg::OnInitDialog(UINT, WPARAM, LPARAM) {
    // Before the downloader's worker can call back.
    m_inbox.SetWindow(m_hWnd, WM_VL_SOFT_PICTURES);
    velmarch::VXResDownloader* pictures = velmarch::VXResDownloader::GetInstance();
    // If this fails the page still works: m_downloaderStarted stays FALSE, no task is added, and a
    // cell without a local file keeps its default skin.
    if (pictures->Init()) {
        pictures->AddCallBack(this);
        m_downloaderStarted = TRUE;
    }
    return 1;
}

LRESULT VLSoftwareDlg::OnDestroy(UINT, WPARAM, LPARAM) {
    // The worker may be inside a callback right now: it is ended before the
    // window, and then the page, go.
    EndPictureDownloads();
    KillTimer(kLoadingTimer);
    // Lets the rest of the message map see WM_DESTROY too.
    SetMsgHandled(FALSE);
    return 0;
}

void VLSoftwareDlg::EndPictureDownloads() {
    // The inbox loses its window first, so a callback that comes while the downloader is being
    // released posts nothing to a window on its way out. The flag is cleared before the release,
    // so a second call releases nothing.
    m_inbox.SetWindow(NULL, 0);
    if (m_downloaderStarted) {
        m_downloaderStarted = FALSE;
        velmarch::VXResDownloader::ReleaseInstance();
    }
}

CVxWindow* VLSoftwareDlg::CreateControl(const char* tag) {
    if (CVxWindow* picture = CVxStorageImageEx::CreateIfTag(tag)) return picture;
    // The layout's own extended controls (the list) are the kit's.
    return m_kitControls.CreateControl(tag);
}

// ---- the turning picture ----------------------------------------------------

void VLSoftwareDlg::ShowLoading() {
    // The list never gives way to the turning picture again. A call while the picture is already
    // turning only starts its turn anew.
    if (m_listState == LIST_SHOWN) return;
    m_listState = LIST_LOADING;
    StartRotation();
    SetItemVisible(kLoadingPanel, TRUE);
    SetItemVisible(kGrid, FALSE);
    // From here NotifyPaint draws the picture, at the angle m_rotation holds.
    SetItemPaintHook(kLoadingPicture, this);
}

void VLSoftwareDlg::ShowList() {
    if (m_listState == LIST_LOADING) KillTimer(kLoadingTimer);
    m_listState = LIST_SHOWN;
    SetItemVisible(kLoadingPanel, FALSE);
    SetItemVisible(kGrid, TRUE);
}

// Starts one full turn from angle 0. At 5 degrees a tick it lasts 72 ticks, after which OnTimer
// calls this again; setting a timer under the same id replaces the running one, so timers do not
// pile up.
void VLSoftwareDlg::StartRotation() {
    SetTimer(kLoadingTimer, kLoadingPeriodMs);
    m_rotation.Reset();
    m_rotation.Set(kFullTurn, 0.0f, kFullTurn);
}

LRESULT VLSoftwareDlg::OnTimer(UINT, WPARAM wParam, LPARAM) {
    if (wParam != kLoadingTimer) {
        SetMsgHandled(FALSE);
        return 0;
    }
    m_rotation.Step(kLoadingStep);
    if (CVxWindow* picture = FindChildByCmdID(kLoadingPicture)) {
        RECT rect;
        picture->GetRect(&rect);
        // The corners of a turned picture reach outside its element: a 48 by 48 square has a
        // diagonal of about 68, some 10 pixels more on each side. Growing the area by the full
        // width and height on each side covers any angle; with less, traces of the last angle
        // could stay on the page.
        InflateRect(&rect, rect.right - rect.left, rect.bottom - rect.top);
        picture->NotifyInvalidateRect(&rect);
    }
    if (m_rotation.IsFinished()) StartRotation();
    return 0;
}

BOOL VLSoftwareDlg::NotifyPaint(CVxWindow* element, HDC dc, const RECT* rect, BOOL before) {
    // Only the call before the element's painting draws, so the picture is not drawn twice in one
    // pass.
    if (before && element && rect && static_cast<UINT>(element->GetCmdID()) == kLoadingPicture)
        DrawLoadingImage(dc, *rect);
    // The element's own skin is never drawn under the turning picture.
    return FALSE;
}

void VLSoftwareDlg::DrawLoadingImage(HDC dc, const RECT& rect) {
    Gdiplus::Image* image = VxPngPool::Instance().GetImage(kLoadingPng);
    if (!image) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    Gdiplus::Graphics graphics(dc);
    // The origin moves to the element's centre before the rotation, and the image is drawn around
    // that origin, so it turns in place. For an element at 100,40 to 148,88 the origin is 124,64
    // and the image spans -24 to 24 both ways, scaled to the element's size.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(rect.left + width / 2),
                                static_cast<Gdiplus::REAL>(rect.top + height / 2));
    graphics.RotateTransform(m_rotation.GetValue());
    graphics.DrawImage(image, Gdiplus::Rect(-width / 2, -height / 2, width, height), 0, 0,
                       static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel);
}

// ---- the grid ----------------------------------------------------------------

LRESULT VLSoftwareDlg::OnSoftListReady(UINT, WPARAM, LPARAM) { return BuildSoftwareList(); }

HRESULT VLSoftwareDlg::BuildSoftwareList() {
    SetFocus();
    CVxListWnd* list = dynamic_cast<CVxListWnd*>(FindChildByCmdID(kGrid));
    if (!list || m_listBuilt) return E_FAIL;
    list->DeleteAllItems();
    m_shownButton = 0;
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    const int cellWidth = VLGridCellWidth(client.right - client.left);

    m_programs = velmarch::VLConfig::GetInstance()->GetSoftList();
    // Beyond the capacity ids would repeat, and two cells would answer to the same one.
    if (m_programs.size() > VLGridCapacity()) m_programs.resize(VLGridCapacity());

    CVxListItem* row = NULL;
    for (size_t n = 0; n < m_programs.size(); ++n) {
        // A row starts at programs 0, 5, 10 and so on; seven programs make a row of five and a row
        // of two.
        if (n % kVLGridColumns == 0) {
            row = new CVxListItem();
            CStringA height;
            height.Format("%d", kVLGridRowHeight);
            row->SetAttribute("height", height, FALSE);
            // Laid out once, after the last row.
            list->InsertItem(row, -1, FALSE);
        }
        CVxDialog* cell = new CVxDialog();
        // The cell is a dialog of its own and needs the page as creator as well: its picture's tag
        // is one that CreateControl handles.
        cell->SetControlCreator(this);
        CStringA id;
        id.Format("%d", VLCellIdOf(n));
        cell->SetAttribute("pos", VLGridCellPos(static_cast<int>(n % kVLGridColumns), cellWidth), FALSE);
        cell->SetAttribute("id", id, FALSE);
        // One document per cell, so its root holds this cell's elements alone. It must outlive
        // AddProgramCell's use of them, as they are handed over as pointers into it.
        CXmlCursor cursor;
        AddProgramCell(cell, cursor, n);
        cell->RepositionChildren();
        row->AddChild(cell);
    }
    list->Relayout(TRUE);
    // An empty catalogue also counts as built: the grid has no rows and later calls answer E_FAIL.
    m_listBuilt = TRUE;
    return 0;
}

void VLSoftwareDlg::AddProgramCell(CVxDialog* cell, CXmlCursor& cursor, size_t program) {
    const velmarch::SoftInfo& info = m_programs[program];
    const CString name = ProgramName(info);
    CString picture;
    velmarch::VXResDownloader* pictures = velmarch::VXResDownloader::GetInstance();
    if (!pictures->GetLocalFile(name, picture)) {
        // A failed lookup may have left something in the string; an empty path is what leaves the
        // default skin showing.
        picture.Empty();
        if (m_downloaderStarted) pictures->AddTask(name, L"png", info.picUrl);
    }
    std::vector<const TiXmlElement*> elements;
    VLWriteCellElements(cursor, picture, info.title, VLButtonIdOf(program), elements);
    for (size_t i = 0; i < elements.size(); ++i) cell->AppendChildFromXml(elements[i]);
}

// Undoes the layout of BuildSoftwareList: program 7 is looked for in row 1 (7 / 5) under its cell
// id. It relies on rows standing in the order of m_programs, and gives NULL when the list, the row
// or the cell is not there.
CVxDialog* VLSoftwareDlg::FindCell(size_t program) {
    CVxListWnd* list = dynamic_cast<CVxListWnd*>(FindChildByCmdID(kGrid));
    if (!list) return NULL;
    CVxListItem* row = dynamic_cast<CVxListItem*>(list->GetItem(static_cast<int>(program / kVLGridColumns)));
    return row ? dynamic_cast<CVxDialog*>(row->FindChildByCmdID(VLCellIdOf(program))) : NULL;
}

LRESULT VLSoftwareDlg::OnNotify(LPNMHDR header) {
    if (header->code != NM_VX_LIST_EVENT) {
        SetMsgHandled(FALSE);
        return 0;
    }
    const VxListNotify* event = reinterpret_cast<const VxListNotify*>(header);
    if (static_cast<UINT>(event->listId) != kGrid) {
        SetMsgHandled(FALSE);
        return 0;
    }
    if (event->event == ChildClick)
        OnCellClick(event->childId);
    else if (event->event == ChildHover)
        OnCellHover(event->itemIndex, event->childId);
    else
        SetMsgHandled(FALSE);
    return 0;
}

void VLSoftwareDlg::OnCellHover(int row, int elementId) {
    // The picture and the title let the mouse through, so over a cell the
    // cell itself is reported; over its shown button, the button.
    const int program = VLProgramOfCell(elementId, m_programs.size());
    // Over the shown button the button's id arrives, which is no cell id and gives -1, so the
    // button stays as it is. The row must agree as well: program 7 is accepted from row 1 only.
    if (program < 0 || static_cast<size_t>(program) / kVLGridColumns != static_cast<size_t>(row)) return;
    CVxDialog* cell = FindCell(static_cast<size_t>(program));
    CVxWindow* button = cell ? cell->FindChildByCmdID(VLButtonIdOf(static_cast<size_t>(program))) : NULL;
    if (!button || button->GetHandle() == m_shownButton) return;
    // The last button is hidden only when another cell's button takes its place; one whose handle
    // the registry no longer finds is skipped.
    if (CVxWindow* shown = VxWindowRegistry::Instance().GetWindow(m_shownButton)) {
        shown->ModifyState(VX_STATE_HIDDEN, 0);
        if (CVxWindow* shownCell = shown->GetParent()) shownCell->NotifyInvalidate();
    }
    button->ModifyState(0, VX_STATE_HIDDEN);
    cell->NotifyInvalidate();
    m_shownButton = button->GetHandle();
}

void VLSoftwareDlg::OnCellClick(int elementId) {
    // Only the download button opens a program; a click anywhere else in
    // the cell reports the cell, which opens nothing.
    const int program = VLProgramOfButton(elementId, m_programs.size());
    // A cell's id lies below the button ids and gives -1 here.
    if (program < 0) return;
    // The address comes from the downloaded catalogue: only a web page is
    // handed to the shell.
    if (OpenLink(m_programs[static_cast<size_t>(program)].url, LINK_WEB))
        velmarch::VLReport::GetInstance()->SetFieldNumber(L"vrkm_softOperate", L"clickSoft", 1);
}

// ---- pictures -------------------------------------------------------------------

void VLSoftwareDlg::OnResDownloaded(const CString& name, const CString& localPath) { m_inbox.Put(name, localPath); }

LRESULT VLSoftwareDlg::OnPicturesArrived(UINT, WPARAM, LPARAM) {
    // One message may bring several pictures, and the messages posted for the others then find the
    // inbox empty, which is harmless.
    const std::vector<VLPictureArrival> arrivals = m_inbox.TakeAll();
    for (size_t a = 0; a < arrivals.size(); ++a) {
        // Converted once for all the cells that take this picture.
        DUTF16ToUTF8Ex<> path(arrivals[a].path);
        // Programs that share an id share the picture file.
        for (size_t n = 0; n < m_programs.size(); ++n) {
            if (ProgramName(m_programs[n]) != arrivals[a].name) continue;
            CVxDialog* cell = FindCell(n);
            CVxStorageImage* picture =
                cell ? dynamic_cast<CVxStorageImage*>(cell->FindChildByCmdID(kVLCellPictureId)) : NULL;
            if (!picture) continue;
            picture->SetAttribute("filepath", path.GetResult(), FALSE);
            picture->NotifyInvalidate();
        }
    }
    return 0;
}
