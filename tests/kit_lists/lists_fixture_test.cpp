// The list fixture in a real dialog host, printed as WM_PRINT prints it
// (with its real window printed over it): the download bar, the real window
// in its place, the list's rows with their texts, and the rows moved by the
// wheel as the host routes it to the list under the mouse.
#include <gtest/gtest.h>

#include "host_support.h"
#include "lists_fixture.h"
#include "vxwin/vx_dialog_view.h"

namespace {

class ListsFixtureHost
    : public CVxDialogViewImplEx<ListsFixtureHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<ListsFixtureHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>>
        Host;
    ListsFixtureHost() : Host(0) { EXPECT_TRUE(LoadLayout(kListsFixtureLayout)); }

    BEGIN_MSG_MAP_EX(ListsFixtureHost)
        MESSAGE_HANDLER_EX(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM) {
        FillListsFixture(m_hWnd, FindChildByCmdID(kListsFixtureListId));
        return TRUE;
    }
};

const uint32_t kBody = 0xF4F6F9;

class ListsFixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadListTables();
        window = host.Create(NULL);
        ASSERT_TRUE(window != NULL);
        list = dynamic_cast<CVxListWnd*>(host.FindChildByCmdID(kListsFixtureListId));
        ASSERT_TRUE(list != NULL);
    }
    void Print(TestCanvas& canvas) { PrintListsFixture(window, canvas.dc()); }

    ListsFixtureHost host;
    HWND window = NULL;
    CVxListWnd* list = NULL;
};

TEST_F(ListsFixtureTest, TheFixturePrintsAsAPersonSeesIt) {
    TestCanvas canvas(kListsFixtureWidth, kListsFixtureHeight);
    Print(canvas);
    // The body starts below the 44-pixel header.
    EXPECT_EQ(0x2B7CE9u, canvas.Rgb(600, 5)) << "the header";
    EXPECT_EQ(kBody, canvas.Rgb(10, 100)) << "the body";

    // The download bar (the program's skins): 62 percent filled, the track after it.
    const uint32_t filled = canvas.Rgb(100, 63), track = canvas.Rgb(600, 63);
    EXPECT_NE(kBody, filled);
    EXPECT_NE(kBody, track);
    EXPECT_NE(filled, track);
    EXPECT_EQ(filled, canvas.Rgb(380, 63));
    EXPECT_EQ(track, canvas.Rgb(420, 63));

    // The real window was made in WM_INITDIALOG and placed with its element.
    HWND page = GetDlgItem(window, kListsFixturePageId);
    ASSERT_TRUE(page != NULL);
    EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VISIBLE) << "shown with its element";
    RECT rect;
    GetWindowRect(page, &rect);
    MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_TRUE(RectIs(rect, 20, 124, 240, 430));
    EXPECT_NE(kBody, canvas.Rgb(130, 300)) << "the printed edit box";

    // The list: 200 rows of 34 at (260, 124), alternating backgrounds, with texts.
    EXPECT_EQ(200, list->GetItemCount());
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(450, 126)) << "row 0";
    EXPECT_EQ(0xEEF3F8u, canvas.Rgb(450, 160)) << "row 1";
    EXPECT_GT(canvas.CountDifferent(0xFFFFFF, 272, 126, 420, 156), 20) << "row 0's title";
    EXPECT_TRUE(list->GetScrollBar()->IsVisible(FALSE));
}

TEST_F(ListsFixtureTest, TheWheelOverTheListScrollsItsRows) {
    // The host sends the wheel to the element under the mouse.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(450, 300));
    POINT screen = {450, 300};
    ClientToScreen(window, &screen);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(65, list->GetScrollBar()->GetPos());

    TestCanvas canvas(kListsFixtureWidth, kListsFixtureHeight);
    Print(canvas);
    // Row 1 (content 34 to 68) is now at the list's top, row 2 below it.
    EXPECT_EQ(0xEEF3F8u, canvas.Rgb(450, 125));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(450, 124 + (68 - 65) + 2));
    EXPECT_EQ(kBody, canvas.Rgb(450, 120)) << "the rows stay inside the list";
}

}  // namespace
