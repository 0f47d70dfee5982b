// The review sheet of these elements: one layout with a tab control whose
// page holds the three kinds of rich text, and the shaped and glowing
// elements beside it, in a real dialog host printed through WM_PRINT as a
// person sees the window, saved as a PNG
// (D:\tests\kit_richtext_sheet\richtext_sheet.png; the host_contact_sheet
// target copies it into the build folder). A few of its pixels are checked.
#include <gtest/gtest.h>

#include "richtext_support.h"
#include "vxwin/controls/vx_tab_ctrl.h"
#include "vxwin/vx_dialog_view.h"

namespace {

const int kSheetWidth = 640;
const int kSheetHeight = 320;
const UINT kTabsId = 1;
const UINT kGlowId = 13;

const char kSheetLayout[] =
    "<layer width=\"640\" height=\"320\" title=\"rich text\">"
    "<body class=\"rt_sheet_page\">"
    "<tabctrl id=\"1\" class=\"rt_sheet_tabs\" pos=\"12,12,440,-12\" tabwidth=\"96\" tabheight=\"30\" "
    "tabspacing=\"4\" tabpos=\"6\" framepos=\"2\" tabskin=\"tab_hot\" Selfont=\"0004\">"
    "<tab title=\"富文本 richtext\" id=\"2\">"
    "<richtext id=\"3\" class=\"rt_sheet_text\" pos=\"0,0,-0,86\" linkclass=\"rt_link\">Brenvox <b>重装系统</b>，"
    "<c color=\"C00000\">保留用户文件</c>。<i>Italic</i> <u>underlined</u><br/>"
    "<s size=\"6\"><g align=\"b\">大字</g></s> 与 <a id=\"4\" color=\"0B5394\">帮助链接</a> "
    "<o offset=\"10\"/>long lines wrap at the edge of the element, and 中文的长句子也在边缘处逐字换行，"
    "不会越过右边。</richtext>"
    "<richtextex id=\"5\" class=\"rt_sheet_text\" pos=\"0,94,-0,150\" linkclass=\"rt_link\">GDI+ 文字 "
    "<c color=\"0060C0\">蓝色</c> <b>粗体 bold</b> <a id=\"6\">link</a></richtextex>"
    "<richtext2 id=\"7\" class=\"rt_sheet_text\" pos=\"0,158,-0,-0\"><text class=\"rt_red_on_green\">对象文本 object</text>"
    "<offset length=\"12\"/><text class=\"rt_sheet_blue\">第二个对象</text><break/>"
    "<text>第二行 the second line wraps when it is long enough to reach the right edge of the element, "
    "as this one is</text></richtext2>"
    "</tab>"
    "<tab title=\"第二页\" id=\"8\"/>"
    "<tab title=\"a much longer title\" id=\"9\"/>"
    "</tabctrl>"
    "<rundrect id=\"10\" class=\"rt_shape\" crbg=\"2E7D32\" pos=\"460,20,-20,80\" rndwidht=\"12\" rndheight=\"12\"/>"
    "<rundrectpath id=\"11\" crbg=\"FFF3C4\" bdrawbg=\"1\" crline=\"B45F06\" pos=\"460,96,-20,156\" "
    "rndwidht=\"8\" rndheight=\"8\"/>"
    "<rundrectpath id=\"12\" crline=\"0B5394\" pos=\"460,172,-20,232\"/>"
    "<shadowtext id=\"13\" class=\"rt_sheet_glow\" crshaow=\"FFD54F\" crshadowalpha=\"255\" pos=\"460,248,-20,300\">"
    "发光文字 glow</shadowtext>"
    "</body></layer>";

// The sheet in a dialog host as the program's windows use it.
class SheetHost
    : public CVxDialogViewImplEx<SheetHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> {
public:
    typedef CVxDialogViewImplEx<SheetHost, CVxDialog, ATL::CWindow, ATL::CWinTraits<0x52010000, 0x10000>> Host;
    SheetHost() : Host(0) { EXPECT_TRUE(LoadLayout(kSheetLayout)); }

    BEGIN_MSG_MAP_EX(SheetHost)
        CHAIN_MSG_MAP(Host)
    END_MSG_MAP()
};

}  // namespace

TEST(RichTextSheet, TabsShapesAndRichTextAsAPersonSeesThem) {
    LoadRichTextTables();
    // The display's own pointer stays far from the window.
    SetCursorPos(1270, 1010);
    VxEnsureGdiplus();

    SheetHost host;
    HWND window = host.Create(NULL);
    ASSERT_TRUE(window != NULL);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    ASSERT_EQ(kSheetWidth, client.right);
    ASSERT_EQ(kSheetHeight, client.bottom);
    // The glow shows while the pointer is over the element: the host hears
    // the move as from the mouse.
    CVxWindow* glow = host.FindChildByCmdID(kGlowId);
    ASSERT_TRUE(glow != NULL);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(540, 274));
    EXPECT_TRUE(glow->GetState() & VX_STATE_HOVER);

    TestCanvas canvas(kSheetWidth, kSheetHeight, 0xFFD9DEE5);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);

    CVxTabCtrl* tabs = dynamic_cast<CVxTabCtrl*>(host.FindChildByCmdID(kTabsId));
    ASSERT_TRUE(tabs != NULL);
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(300, 5)) << "the body";
    EXPECT_EQ(0xE4EAF2u, canvas.Rgb(430, 30)) << "the tab strip";
    EXPECT_EQ(0x2E7D32u, canvas.Rgb(540, 50)) << "the filled rounded rectangle";
    EXPECT_EQ(0xFFF3C4u, canvas.Rgb(540, 126)) << "inside the outlined one";
    EXPECT_GT(140 * 4 - canvas.CountDifferent(0x0B5394, 470, 170, 610, 174), 100) << "the rectangle's top edge";
    EXPECT_GT(canvas.CountDifferent(0xF7F9FC, 30, 60, 420, 120), 50) << "the rich text";
    EXPECT_GT(canvas.CountDifferent(0xF7F9FC, 30, 110, 420, 140), 20) << "its lines wrapped";
    EXPECT_GT(canvas.CountDifferent(0xF7F9FC, 30, 255, 420, 290), 20) << "the objects' lines wrapped";
    EXPECT_GT(canvas.CountDifferent(0xFFFFFF, 470, 250, 610, 298), 100) << "the glowing text";

    const CStringW folder = testbed::FreshFolder(L"kit_richtext_sheet");
    const CStringW path = folder + L"\\richtext_sheet.png";
    ASSERT_TRUE(testbed::IsInsideScratch(path));
    EXPECT_TRUE(SaveCanvasPng(canvas, path));
    DestroyWindow(window);
}
