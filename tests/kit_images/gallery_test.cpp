// The gallery layout (one of each image and button element) in a real host
// window, painted through WM_PRINT and saved as a PNG for the eye
// (D:\tests\kit_images_gallery\gallery.png; the host_contact_sheet target
// copies it into the build folder). A few of its pixels are checked here.
#include "images_support.h"

#include "../kit_host/host_support.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/vx_image_pools.h"

namespace {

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
    EXPECT_TRUE(SaveCanvasPng(canvas, png));

    EXPECT_TRUE(Near(canvas.Rgb(15, 45), Rgb(255, 0, 0)));          // img
    EXPECT_TRUE(Near(canvas.Rgb(405, 45), Rgb(255, 0, 0)));         // imgrotale, turned a quarter
    EXPECT_TRUE(Near(canvas.Rgb(80, 135), Rgb(128, 0, 128)));       // expendimg centre
    EXPECT_TRUE(Near(canvas.Rgb(265, 115), Rgb(0, 0, 255)));        // storageimage frame 2
    EXPECT_TRUE(Near(canvas.Rgb(356, 156), Rgb(0, 128, 255)));      // hicon
    EXPECT_TRUE(Near(canvas.Rgb(2, 300), Rgb(0xF4, 0xF6, 0xF8)));  // the body's own background
    DestroyWindow(window);
}

}  // namespace
