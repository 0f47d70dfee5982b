// The gallery layout (one of each image and button element) in a real host
// window, painted through WM_PRINT and saved as a PNG for the eye
// (D:\tests\kit_images_gallery\gallery.png; the host_contact_sheet target
// copies it into the build folder). A few of its pixels are checked here.
#include "images_support.h"

#include "../kit_host/host_support.h"
#include "vxwin/controls/vx_file_images.h"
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

// The canvas as an opaque PNG: the window is not layered, so a person sees
// its colours whatever alpha GDI left in them.
bool SavePng(const TestCanvas& canvas, const wchar_t* path) {
    CLSID clsid;
    if (!PngEncoder(&clsid)) return false;
    Gdiplus::Bitmap picture(canvas.width(), canvas.height(), PixelFormat24bppRGB);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) picture.SetPixel(x, y, Gdiplus::Color(0xFF000000 | canvas.Rgb(x, y)));
    return picture.Save(path, &clsid, NULL) == Gdiplus::Ok;
}

TEST(GalleryTest, EveryElementOfTheGalleryIsDrawnInARealHost) {
    LoadImageTables();
    ParkTheMouse();
    VxEnsureGdiplus();
    const CStringA layout = testbed::ReadFileBytes(ImageFixtures() + L"\\gallery_layer.xml");
    ASSERT_FALSE(layout.IsEmpty());

    TestHost host(nullptr, layout);
    HWND window = host.Create(NULL);
    ASSERT_NE(window, nullptr);
    // The two elements the program hands their picture.
    CVxMemoryImage* memory = static_cast<CVxMemoryImage*>(host.Element(21));
    CVxHIcon* icon = static_cast<CVxHIcon*>(host.Element(22));
    ASSERT_TRUE(memory && memory->IsClass("memimage") && icon && icon->IsClass("hicon"));
    memory->SetImage(VxPngPool::Instance().GetImage(903));
    icon->SetAttribute("autodel", "1", FALSE);
    icon->SetIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(7001), IMAGE_ICON, 32, 32, 0)));
    host.InvalidateAll();

    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    ASSERT_EQ(480, client.right);
    TestCanvas canvas(client.right, client.bottom);
    PrintInto(window, canvas);

    const CStringW folder = testbed::FreshFolder(L"kit_images_gallery");
    const CStringW png = folder + L"\\gallery.png";
    ASSERT_TRUE(testbed::IsInsideScratch(png));
    EXPECT_TRUE(SavePng(canvas, png));

    EXPECT_TRUE(Near(canvas.Rgb(15, 45), Rgb(255, 0, 0)));          // img
    EXPECT_TRUE(Near(canvas.Rgb(405, 45), Rgb(255, 0, 0)));         // imgrotale, turned a quarter
    EXPECT_TRUE(Near(canvas.Rgb(80, 135), Rgb(128, 0, 128)));       // expendimg centre
    EXPECT_TRUE(Near(canvas.Rgb(265, 115), Rgb(0, 0, 255)));        // storageimage frame 2
    EXPECT_TRUE(Near(canvas.Rgb(356, 156), Rgb(0, 128, 255)));      // hicon
    EXPECT_TRUE(Near(canvas.Rgb(2, 300), Rgb(0xF4, 0xF6, 0xF8)));  // the body's own background
    DestroyWindow(window);
}

}  // namespace
