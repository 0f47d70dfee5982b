// The review sheet of these elements: one layout with a tab control whose
// page holds the three kinds of rich text, and the shaped and glowing
// elements beside it, drawn as the host draws a window, saved as a PNG for
// a person to look at (D:\tests\kit_richtext_sheet\richtext_sheet.png).
#include <gtest/gtest.h>

#include "richtext_support.h"
#include "vxwin/controls/vx_tab_ctrl.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"

namespace {

const char kSheetLayout[] =
    "<dlg pos=\"0,0,-0,-0\" class=\"rt_sheet_page\">"
    "<tabctrl id=\"1\" class=\"rt_sheet_tabs\" pos=\"12,12,440,-12\" tabwidth=\"96\" tabheight=\"30\" "
    "tabspacing=\"4\" tabpos=\"6\" framepos=\"2\" tabskin=\"tab_hot\" Selfont=\"0004\">"
    "<tab title=\"富文本 richtext\" id=\"2\">"
    "<richtext id=\"3\" class=\"rt_sheet_text\" pos=\"0,0,-0,86\" linkclass=\"rt_link\">Brenvox <b>重装系统</b>，"
    "<c color=\"C00000\">保留用户文件</c>。<i>Italic</i> <u>underlined</u><br/>"
    "<s size=\"6\"><g align=\"b\">大字</g></s> 与 <a id=\"4\" color=\"0B5394\">帮助链接</a> "
    "<o offset=\"10\"/>long lines wrap character by character at the edge</richtext>"
    "<richtextex id=\"5\" class=\"rt_sheet_text\" pos=\"0,94,-0,150\" linkclass=\"rt_link\">GDI+ 文字 "
    "<c color=\"0060C0\">蓝色</c> <b>粗体 bold</b> <a id=\"6\">link</a></richtextex>"
    "<richtext2 id=\"7\" class=\"rt_sheet_text\" pos=\"0,158,-0,-0\"><text class=\"rt_red_on_green\">对象文本 object</text>"
    "<offset length=\"12\"/><text class=\"rt_sheet_blue\">第二个对象</text><break/>"
    "<text>第二行 the second line wraps when it is long enough to reach the right edge</text></richtext2>"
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
    "</dlg>";

bool SaveSheet(HDC dc, int width, int height, const wchar_t* path) {
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION section = {};
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    Gdiplus::Bitmap picture(width, height, section.dsBm.bmWidthBytes, PixelFormat32bppRGB,
                            static_cast<BYTE*>(section.dsBm.bmBits));
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    const Gdiplus::Status status = picture.Save(path, &png, NULL);
    EXPECT_EQ(Gdiplus::Ok, status) << "bitmap status " << picture.GetLastStatus();
    return status == Gdiplus::Ok;
}

}  // namespace

TEST(RichTextSheet, TabsShapesAndRichTextAsAPersonSeesThem) {
    LoadRichTextTables();
    NotifyHost host;
    CVxControlCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadXml(root, kSheetLayout));
    root.SetContainer(host.window());
    WINDOWPOS place = {};
    place.cx = 640;
    place.cy = 320;
    root.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
    // The glow shows while the pointer is over the element.
    root.FindChildByCmdID(13)->ModifyState(VX_STATE_HOVER, 0);

    TestCanvas canvas(640, 320, 0xFFD9DEE5);
    HGDIOBJ font = SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    ASSERT_TRUE(root.RedrawRegion(canvas.dc(), NULL));
    SelectObject(canvas.dc(), font);

    CVxTabCtrl* tabs = dynamic_cast<CVxTabCtrl*>(root.FindChildByCmdID(1));
    ASSERT_TRUE(tabs != NULL);
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_GT(canvas.CountDifferent(0xFFFFFF, 470, 30, 600, 70), 1000) << "the filled rounded rectangle";
    EXPECT_GT(canvas.CountDifferent(0xF7F9FC, 30, 60, 420, 120), 50) << "the rich text";

    VxEnsureGdiplus();
    const CStringW folder = testbed::FreshFolder(L"kit_richtext_sheet");
    const CStringW path = folder + L"\\richtext_sheet.png";
    ASSERT_TRUE(testbed::IsInsideScratch(path));
    EXPECT_TRUE(SaveSheet(canvas.dc(), 640, 320, path));
    root.SendElementMessage(WM_DESTROY, 0, 0);
}
