// The gallery layout (one of each image and button element) rendered into
// a memory bitmap and saved as a PNG for the eye; a few of its pixels are
// checked here as well.
#include "images_support.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_image_pools.h"

namespace {

bool PngEncoder(CLSID* clsid) {
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(&buffer[0]);
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// The canvas as an opaque PNG (what a person sees of a window that is not layered).
bool SavePng(const TestCanvas& canvas, const wchar_t* path) {
    CLSID clsid;
    if (!PngEncoder(&clsid)) return false;
    Gdiplus::Bitmap picture(canvas.width(), canvas.height(), PixelFormat24bppRGB);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) picture.SetPixel(x, y, Gdiplus::Color(0xFF000000 | canvas.Rgb(x, y)));
    return picture.Save(path, &clsid, NULL) == Gdiplus::Ok;
}

class GalleryTest : public ImageTablesTest {};

TEST_F(GalleryTest, EveryElementOfTheGalleryIsDrawn) {
    TiXmlDocument document;
    const CStringA text = testbed::ReadFileBytes(ImageFixtures() + L"\\gallery_layer.xml");
    document.Parse(text, NULL, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(document.Error());
    const TiXmlElement* layer = document.RootElement();
    int width = 0, height = 0;
    layer->QueryIntAttribute("width", &width);
    layer->QueryIntAttribute("height", &height);

    CVxControlCreator creator;
    CVxDialog body;
    body.SetControlCreator(&creator);
    ASSERT_TRUE(body.Load(layer->FirstChildElement("body")));
    ASSERT_EQ(30u, body.GetChildren().size());
    // As the host places its body.
    body.SetAttribute("pos", "0,0,-0,-0", TRUE);
    WINDOWPOS placement = {};
    placement.cx = width;
    placement.cy = height;
    body.SendElementMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&placement));

    // The two elements that are handed their picture by the program.
    static_cast<CVxMemoryImage*>(body.FindChildByCmdID(21))->SetImage(VxPngPool::Instance().GetImage(903));
    CVxHIcon* icon = static_cast<CVxHIcon*>(body.FindChildByCmdID(22));
    icon->SetAttribute("autodel", "1", FALSE);
    icon->SetIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(7001), IMAGE_ICON, 32, 32, 0)));

    TestCanvas canvas(width, height, 0xFF000000);
    SetBkMode(canvas.dc(), TRANSPARENT);
    HGDIOBJ font = SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0));
    EXPECT_TRUE(body.RedrawRegion(canvas.dc(), NULL));
    SelectObject(canvas.dc(), font);
    GdiFlush();

    const CStringW folder = testbed::FreshFolder(L"kit_images_gallery");
    const CStringW png = folder + L"\\gallery.png";
    ASSERT_TRUE(testbed::IsInsideScratch(png));
    EXPECT_TRUE(SavePng(canvas, png));
    std::printf("gallery: %s\n", testbed::HostPathOf(png).GetString());

    EXPECT_TRUE(Near(canvas.Rgb(15, 45), Rgb(255, 0, 0)));          // img
    EXPECT_TRUE(Near(canvas.Rgb(405, 45), Rgb(255, 0, 0)));         // imgrotale, turned a quarter
    EXPECT_TRUE(Near(canvas.Rgb(80, 135), Rgb(128, 0, 128)));       // expendimg centre
    EXPECT_TRUE(Near(canvas.Rgb(265, 115), Rgb(0, 0, 255)));        // storageimage frame 2
    EXPECT_TRUE(Near(canvas.Rgb(356, 156), Rgb(0, 128, 255)));      // hicon
    EXPECT_TRUE(Near(canvas.Rgb(2, 300), Rgb(0xF4, 0xF6, 0xF8)));  // the body's own background
    body.SendElementMessage(WM_DESTROY, 0, 0);
}

}  // namespace
