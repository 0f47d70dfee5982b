// A press on a list in a real dialog host that ends without a release: the
// host loses the mouse capture (the system cancels the press, or another
// window takes the capture). The list, its rows and its bar then hold no
// press of their own: the thumb no longer follows the mouse, no row or
// child stays pushed, and the rows are hovered as the mouse comes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host_support.h"
#include "list_fixture.h"
#include "vxwin/vx_dialog_view.h"

namespace {

const UINT kListId = 15;
const int kRows = 200;
const int kRowHeight = 30;
// The list lies at (20, 20) in the body, 300 by 300.
const int kListLeft = 20;
const int kListTop = 20;

const char kLayout[] =
    "<layer width=\"400\" height=\"400\" title=\"list capture\">"
    "<body crbg=\"FFFFFF\"><listwnd id=\"15\" pos=\"20,20,320,320\" crbg=\"FFFFFF\"/></body></layer>";

// Row i is 30 high with the id 1000 + i and one child (id 2000 + i) at
// (10, 5) to (60, 25) of the row.
CVxListItem* MakeRow(int index) {
    CVxListItem* row = new CVxListItem;
    CStringA text;
    text.Format("%d", kRowHeight);
    row->SetAttribute("height", text, FALSE);
    text.Format("%d", 1000 + index);
    row->SetAttribute("id", text, FALSE);
    RowChild* child = new RowChild;
    child->SetAttribute("pos", "10,5,60,25", FALSE);
    text.Format("%d", 2000 + index);
    child->SetAttribute("id", text, FALSE);
    row->AddChild(child);
    return row;
}

class CaptureHost
    : public CVxDialogViewImplEx<CaptureHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<CaptureHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> Host;
    CaptureHost() : Host(0) { EXPECT_TRUE(LoadLayout(kLayout)); }

    BEGIN_MSG_MAP_EX(CaptureHost)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

private:
    // The rows are made with the first window, as the program's dialogs
    // make theirs; the elements stay with the host for its next windows.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) {
        CVxListWnd* list = dynamic_cast<CVxListWnd*>(FindChildByCmdID(kListId));
        if (!list || list->GetItemCount() != 0) return TRUE;
        for (int i = 0; i < kRows; ++i) list->InsertItem(MakeRow(i), -1, FALSE);
        list->Relayout(TRUE);
        return TRUE;
    }
};

// The ways a press loses its capture before its release.
struct CaptureLoss {
    const char* what;
    std::function<void(HWND)> lose;
};

const CaptureLoss kLosses[] = {
    {"the system cancels the press", [](HWND window) { SendMessageW(window, WM_CANCELMODE, 0, 0); }},
    {"another window takes the capture",
     [](HWND) {
         HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
         SetCapture(other);
         ReleaseCapture();
         DestroyWindow(other);
     }},
};

class ListCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadListTables();
        // The mouse stays far from the window, so that the display sends it
        // no moves of its own.
        SetCursorPos(1270, 1010);
    }
    // A fresh host and its window; the list and its bar in it.
    void MakeWindow() {
        host.reset(new CaptureHost);
        MakeNextWindow();
    }
    // The host's next window.
    void MakeNextWindow() {
        window = host->Create(NULL);
        ASSERT_TRUE(window != NULL);
        list = dynamic_cast<CVxListWnd*>(host->FindChildByCmdID(kListId));
        ASSERT_TRUE(list != NULL);
        ASSERT_EQ(kRows, list->GetItemCount());
        bar = list->GetScrollBar();
        ASSERT_TRUE(bar != NULL && bar->IsVisible(FALSE));
    }
    // Mouse messages at a point of the list's own coordinates, as the window
    // gets them from the system.
    void Mouse(UINT message, WPARAM keys, int x, int y) {
        SendMessageW(window, message, keys, MAKELPARAM(kListLeft + x, kListTop + y));
    }
    // The point of the list at which the thumb's middle lies.
    POINT ThumbMiddle() const {
        const RECT& thumb = bar->GetThumbRect();
        const POINT middle = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        return middle;
    }
    int RowTop(int index) {
        RECT rect;
        list->GetItem(index)->GetRect(&rect);
        return rect.top;
    }

    std::unique_ptr<CaptureHost> host;
    HWND window = NULL;
    CVxListWnd* list = NULL;
    CVxWindowScollBar* bar = NULL;
};

TEST_F(ListCaptureTest, AThumbWhoseDragLostTheCaptureNoLongerFollowsTheMouse) {
    for (const CaptureLoss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        ASSERT_NO_FATAL_FAILURE(MakeWindow());
        const POINT grab = ThumbMiddle();
        Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, grab.x, grab.y);
        ASSERT_EQ(GetCapture(), window);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, grab.x, grab.y + 30);
        const int dragged = bar->GetPos();
        ASSERT_GT(dragged, 0) << "the thumb follows the mouse while the button is down";
        const int rowTop = RowTop(0);
        ASSERT_EQ(-dragged, rowTop);

        loss.lose(window);
        EXPECT_NE(GetCapture(), window);
        EXPECT_EQ(0, bar->GetDragMode()) << "the drag is over";
        EXPECT_FALSE(bar->GetState() & VX_STATE_PUSHED) << "the thumb is drawn as not pressed";
        EXPECT_FALSE(list->GetState() & VX_STATE_PUSHED);

        // The mouse goes on down over the bar with no button held.
        Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y + 90);
        Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y + 150);
        EXPECT_EQ(dragged, bar->GetPos()) << "the rows do not move";
        EXPECT_EQ(rowTop, RowTop(0));

        // A new press on the thumb drags again, from where it now is.
        const POINT again = ThumbMiddle();
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, again.x, again.y);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, again.x, again.y + 30);
        EXPECT_GT(bar->GetPos(), dragged);
        Mouse(WM_LBUTTONUP, 0, again.x, again.y + 30);
    }
}

TEST_F(ListCaptureTest, ARowChildWhosePressLostTheCaptureIsPressedNoMore) {
    for (const CaptureLoss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        ASSERT_NO_FATAL_FAILURE(MakeWindow());
        CVxListItem* row = static_cast<CVxListItem*>(list->GetItem(1));
        CVxWindow* child = row->GetChildren()[0];
        // Row 1's child: list y 35 to 55.
        Mouse(WM_MOUSEMOVE, 0, 20, 45);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 20, 45);
        ASSERT_TRUE(child->GetState() & VX_STATE_PUSHED);
        ASSERT_TRUE(row->GetState() & VX_STATE_PUSHED);

        loss.lose(window);
        EXPECT_FALSE(child->GetState() & VX_STATE_PUSHED) << "the child";
        EXPECT_FALSE(row->GetState() & VX_STATE_PUSHED) << "the row";
        EXPECT_FALSE(list->GetState() & VX_STATE_PUSHED) << "the list";

        // With no button held the mouse moves on to row 3 (list y 90 to
        // 120), which lights up as the row under the mouse.
        CVxWindow* third = list->GetItem(3);
        Mouse(WM_MOUSEMOVE, 0, 150, 100);
        EXPECT_TRUE(third->GetState() & VX_STATE_HOVER) << "the row under the mouse";
        EXPECT_FALSE(row->GetState() & VX_STATE_HOVER) << "the row the mouse left";
        EXPECT_FALSE(child->GetState() & VX_STATE_PUSHED);
    }
}

// The elements stay with the host from one of its windows to the next; a
// thumb that was being dragged when its window went is not dragged in the
// next window by a mouse with no button down.
TEST_F(ListCaptureTest, AThumbDraggedAsItsWindowWentIsNotDraggedInTheNextWindow) {
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
    const POINT grab = ThumbMiddle();
    Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, grab.x, grab.y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, grab.x, grab.y + 30);
    const int dragged = bar->GetPos();
    ASSERT_GT(dragged, 0);

    DestroyWindow(window);
    ASSERT_NO_FATAL_FAILURE(MakeNextWindow());
    EXPECT_EQ(0, bar->GetDragMode()) << "the drag is over";
    EXPECT_FALSE(bar->GetState() & VX_STATE_PUSHED) << "the thumb is drawn as not pressed";
    Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y + 90);
    Mouse(WM_MOUSEMOVE, 0, grab.x, grab.y + 150);
    EXPECT_EQ(dragged, bar->GetPos()) << "the rows do not move";
}

}  // namespace
