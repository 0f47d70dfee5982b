// A small panel of styled text elements drawn with the program's own styles,
// the way a host window draws its roots into its memory bitmap. The picture
// is kept as D:\tests\kit_containers\panel.png for a person to look at.
#include <gtest/gtest.h>

#include <vector>

#include "container_support.h"
#include "vxwin/vx_gdiplus.h"

namespace {

// Writes the canvas as an opaque PNG (GDI leaves the alpha byte at 0).
bool SavePng(const TestCanvas& canvas, const wchar_t* path) {
    VxEnsureGdiplus();
    std::vector<uint32_t> pixels(static_cast<size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) pixels[y * canvas.width() + x] = 0xFF000000u | canvas.Rgb(x, y);
    }
    Gdiplus::Bitmap bitmap(canvas.width(), canvas.height(), canvas.width() * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(pixels.data()));
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::vector<BYTE> buffer(bytes);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (!count || Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            return bitmap.Save(path, &codecs[i].Clsid, NULL) == Gdiplus::Ok;
        }
    }
    return false;
}

const char kPanel[] =
    "<body pos=\"0,0,-0,-0\" crbg=\"FFFFFF\">"
    "  <testitem id=\"1\" class=\"msgboxhead\" pos=\"0,0,-0,30\">  %str22%</testitem>"
    "  <testitem id=\"2\" class=\"msgboxbody\" pos=\"10,40,-10,70\">%str3%</testitem>"
    "  <testitem id=\"3\" class=\"txt_warnning\" pos=\"10,78\">%str23%</testitem>"
    "  <testitem id=\"4\" class=\"underlineText\" pos=\"10,100\">%str17%</testitem>"
    "  <testitem id=\"5\" class=\"underlineText\" pos=\"120,100\">%str18%</testitem>"
    "  <dlg id=\"6\" class=\"msgboxfoot\" pos=\"0,-50,-0,-0\">"
    "    <testitem id=\"7\" class=\"btn_reinstall\" pos=\"|-60,8,|60,-8\">%str10%</testitem>"
    "    <testitem id=\"8\" class=\"btn_bottom_dis\" pos=\"-70,8,-10,-8\" show=\"0\">hidden</testitem>"
    "  </dlg>"
    "</body>";

TEST(PanelRender, StyledTextOnAPanelAsAPersonSeesIt) {
    LoadContainerTables();
    RecordingCreator creator;
    CVxDialog root;
    root.SetControlCreator(&creator);
    ASSERT_TRUE(LoadFromXml(root, kPanel));
    Place(root, 0, 0, 320, 200);
    root.FindChildByCmdID(5)->ModifyState(VX_STATE_HOVER, 0);

    TestCanvas canvas(320, 200, 0x808080);
    EXPECT_TRUE(root.RedrawRegion(canvas.dc(), NULL));
    const CStringW folder = testbed::FreshFolder(L"kit_containers");
    EXPECT_TRUE(SavePng(canvas, folder + L"\\panel.png"));

    // Backgrounds, away from any text.
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(300, 90)) << "the panel";
    EXPECT_EQ(0x8EBEEDu, canvas.Rgb(315, 3)) << "msgboxhead";
    EXPECT_EQ(0xF4F6F9u, canvas.Rgb(3, 197)) << "msgboxfoot";
    EXPECT_EQ(0x76BF3Au, canvas.Rgb(102, 160)) << "btn_reinstall, centred in the footer";
    EXPECT_EQ(0xF4F6F9u, canvas.Rgb(280, 170)) << "the hidden button is not drawn";

    // Text in each element, in its colours.
    const RECT title = RectOf(*root.FindChildByCmdID(1));
    EXPECT_GT(canvas.CountDifferent(0x8EBEED, title.left, title.top, title.right, title.bottom), 30);
    const RECT button = RectOf(*root.FindChildByCmdID(7));
    EXPECT_TRUE(RectIs(button, 100, 158, 220, 192));
    EXPECT_GT(canvas.CountDifferent(0x76BF3A, button.left, button.top, button.right, button.bottom), 30);

    // The auto-sized texts end where their text ends; the underline of the
    // hovered link is drawn in the hover colour, the other in the normal one.
    const RECT normalLink = RectOf(*root.FindChildByCmdID(4));
    const RECT hoveredLink = RectOf(*root.FindChildByCmdID(5));
    EXPECT_GT(normalLink.right - normalLink.left, 20);
    int normalInk = 0, hoverInk = 0;
    for (int y = normalLink.top; y < normalLink.bottom; ++y) {
        for (int x = normalLink.left; x < normalLink.right; ++x) normalInk += canvas.Rgb(x, y) == 0x6DA867u;
        for (int x = hoveredLink.left; x < hoveredLink.right; ++x) {
            hoverInk += canvas.Rgb(x, y) == 0x428A3Bu;
            EXPECT_NE(0x6DA867u, canvas.Rgb(x, y));
        }
    }
    EXPECT_GT(normalInk, 10);
    EXPECT_GT(hoverInk, 10);
    EXPECT_EQ(0, canvas.CountDifferent(0xFFFFFF, normalLink.right, normalLink.top, hoveredLink.left,
                                       normalLink.bottom))
        << "nothing between the two links";
}

}  // namespace
