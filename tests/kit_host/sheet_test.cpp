// The review sheet of the host: the fixture layout drawn with the program's
// skins and styles, and the engine's event host (layout 101) given a size,
// as a person sees them. Written to D:\tests\kit_host_sheet\host_sheet.png;
// the host_contact_sheet target copies it into the build folder.
#include <gtest/gtest.h>

#include "host_support.h"
#include "../kit_lists/lists_fixture.h"
#include "vxwin/vx_gdiplus.h"

namespace {

// The program's own skins and styles on the kit's real elements.
const char kFixtureLayout[] =
    "<layer width=\"650\" height=\"450\" frame=\"start_page\">"
    "<header height=\"120\">"
    "<text class=\"btn_bottom_nor\" pos=\"20,70,140,100\">下一步</text>"
    "<text class=\"dlgtitle\" pos=\"540,70,640,100\">标题文字</text>"
    "<imgbtn skin=\"min\" pos=\"594,8,618,32\"/><imgbtn skin=\"close\" pos=\"618,8,642,32\"/>"
    "</header>"
    "<body><text class=\"msgboxbody\" pos=\"20,20,-20,-20\">正文内容：一段说明文字</text>"
    "<img skin=\"hardware\" pos=\"40,40,72,72\"/><img skin=\"right\" pos=\"80,47,98,65\"/>"
    "<text class=\"selectbtn\" pos=\"|-60,-60,|60,-28\">确定</text></body>"
    "<footer height=\"60\"><text class=\"msgboxfoot\" pos=\"0,0,-0,-0\">底部状态栏</text></footer>"
    "</layer>";

void Label(HDC dc, int x, int y, const wchar_t* text) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x1F, 0x2A, 0x37));
    TextOutW(dc, x, y, text, lstrlenW(text));
}

}  // namespace

TEST(HostSheet, RendersTheFixtureLayoutAndTheEventHost) {
    LoadHostTables();
    ParkTheMouse();
    VxEnsureGdiplus();

    TestHost fixture(nullptr, kFixtureLayout);
    HWND fixtureWindow = fixture.Create(NULL);
    ASSERT_NE(fixtureWindow, nullptr);
    TestHost eventHost(nullptr, NULL, 101);
    RECT eventRect = {0, 0, 240, 120};
    HWND eventWindow = eventHost.Create(NULL, 0, &eventRect);
    ASSERT_NE(eventWindow, nullptr);
    EXPECT_EQ(eventHost.GetLayerWidth(), 0);  // layout 101 has no size of its own
    // The list fixture: its real window and rows are made as the program
    // makes them, while the window is being created.
    TestHost lists(nullptr, kListsFixtureLayout);
    lists.onInitDialog = [&lists]() { FillListsFixture(lists.m_hWnd, lists.Element(kListsFixtureListId)); };
    HWND listsWindow = lists.Create(NULL);
    ASSERT_NE(listsWindow, nullptr);

    const int margin = 20, labelHeight = 24;
    const int width = margin + 650 + margin + 240 + margin;
    const int height = margin + labelHeight + 450 + margin + labelHeight + kListsFixtureHeight + margin;
    TestCanvas sheet(width, height, 0xFFD9DEE5);
    // Each window draws into a canvas of its own, placed on the sheet.
    TestCanvas fixtureCanvas(650, 450);
    TestCanvas eventCanvas(240, 120);
    PrintInto(fixtureWindow, fixtureCanvas);
    PrintInto(eventWindow, eventCanvas);
    BitBlt(sheet.dc(), margin, margin + labelHeight, 650, 450, fixtureCanvas.dc(), 0, 0, SRCCOPY);
    BitBlt(sheet.dc(), margin + 650 + margin, margin + labelHeight, 240, 120, eventCanvas.dc(), 0, 0, SRCCOPY);
    Label(sheet.dc(), margin, margin, L"fixture layout 650 x 450 (program skins and styles)");
    Label(sheet.dc(), margin + 650 + margin, margin, L"layout 101 host at 240 x 120");
    TestCanvas listsCanvas(kListsFixtureWidth, kListsFixtureHeight);
    PrintListsFixture(listsWindow, listsCanvas.dc());  // with its real window printed over it
    const int listsTop = margin + labelHeight + 450 + margin;
    BitBlt(sheet.dc(), margin, listsTop + labelHeight, kListsFixtureWidth, kListsFixtureHeight, listsCanvas.dc(), 0,
           0, SRCCOPY);
    Label(sheet.dc(), margin, listsTop, L"list fixture: progress bars, a real window, a list of 200 rows");

    // What each host drew, sampled, so that a host that paints nothing (or
    // only its background) fails here and not only on the reviewer's eye.
    {
        SCOPED_TRACE("fixture layout");
        const uint32_t frame = fixtureCanvas.Rgb(300, 50);  // the frame skin, nothing on it
        EXPECT_NE(frame, 0u) << "the frame skin is drawn";
        EXPECT_GT(fixtureCanvas.CountDifferent(frame, 20, 70, 140, 100), 50) << "the button under 下一步";
        EXPECT_GT(fixtureCanvas.CountDifferent(frame, 540, 70, 640, 100), 20) << "the title text";
        EXPECT_GT(fixtureCanvas.CountDifferent(frame, 618, 8, 642, 32), 20) << "the close button";
        EXPECT_GT(fixtureCanvas.CountDifferent(frame, 40, 160, 72, 192), 100) << "the hardware picture";
        EXPECT_GT(fixtureCanvas.CountDifferent(0, 0, 390, 650, 450), 650 * 60 / 2) << "the footer";
    }
    {
        SCOPED_TRACE("layout 101");
        // Nothing but the window's frame line, translucent black.
        EXPECT_GT(eventCanvas.At(120, 0) >> 24, 0u);
        EXPECT_EQ(eventCanvas.At(120, 60), 0u);
    }
    {
        SCOPED_TRACE("list fixture");
        EXPECT_GT(listsCanvas.CountDifferent(0, 0, 0, kListsFixtureWidth, kListsFixtureHeight),
                  kListsFixtureWidth * kListsFixtureHeight / 2);
    }

    const CStringW folder = testbed::FreshFolder(L"kit_host_sheet");
    const CStringW path = folder + L"\\host_sheet.png";
    ASSERT_TRUE(testbed::IsInsideScratch(path));
    ASSERT_TRUE(SaveCanvasPng(sheet, path));
    EXPECT_GT(testbed::ReadFileBytes(path).GetLength(), 0);
}
