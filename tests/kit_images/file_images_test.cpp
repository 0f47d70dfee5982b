// Picture files, pictures in memory and icons drawn into a canvas.
#include <sstream>
#include <string>

#include "images_support.h"
#include "vxwin/controls/vx_file_images.h"
#include "vxwin/vx_image_pools.h"
#include "vxwin/vx_picture_file.h"

namespace {

// Checks what elements showing a picture file, a picture in memory or an icon leave on a white
// canvas. A test builds an element from markup, paints it and reads back single pixels, or counts
// those that are no longer white to prove that nothing was drawn. Painting is also when a file is
// decoded and a changed icon source is loaded, so the order of setting a source, painting and
// checking matters. Two tests need no element: they call the frame arithmetic and the header
// reader directly. The last ones follow icon handles to see who destroys them.
const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kIconColour = Rgb(0, 128, 255);

// The path goes into markup and is converted to UTF-8 for that; a test that opens the file itself
// uses the wide path instead.
CStringA FixtureUtf8(const wchar_t* name) {
    CStringW path = ImageFixtures() + L"\\" + name;
    return ATL::ToNarrow(path, CP_UTF8);
}

// The picture files ImageMagick made (fixtures.sh).
CStringW PictureFile(const wchar_t* name) { return ImageFixtures() + L"\\pictures\\" + name; }
CStringA PictureUtf8(const wchar_t* name) { return ATL::ToNarrow(PictureFile(name), CP_UTF8); }

const uint32_t kPictureRed = Rgb(0xC0, 0, 0);
const uint32_t kPictureBlue = Rgb(0, 0, 0xC0);
const uint32_t kAtBoundBlue = Rgb(0, 0x80, 0xFF);

// One storageimage of the file painted into a white 40 x 20 canvas: the
// colour at its centre, and whether anything was drawn at all.
struct Drawn {
    // Pixel (20, 10) of the 40 x 20 canvas. It is white when nothing was drawn, so a test for an
    // empty result looks at the flag below instead.
    uint32_t centre;
    bool anything;
};
// A template, so that both storage image classes can be passed. Each call paints on a new white
// canvas, so nothing left by an earlier paint can be taken for this one.
template <typename Element>
Drawn Draw(Element& image) {
    TestCanvas canvas(40, 20, 0xFFFFFFFF);
    Paint(image, canvas);
    return Drawn{canvas.Rgb(20, 10), canvas.CountDifferent(Rgb(255, 255, 255), 0, 0, 40, 20) > 0};
}
// Makes a new element on each call, so the file is read afresh. Tests about what an element
// remembers keep their own element and call Draw on it.
Drawn DrawFile(const wchar_t* name) {
    CStringA xml;
    xml.Format("<storageimage filepath=\"%s\"/>", PictureUtf8(name).GetString());
    std::unique_ptr<CVxStorageImage> image = Made<CVxStorageImage>(xml, 0, 0, 40, 20);
    return Draw(*image);
}

class FileImagesTest : public ImageTablesTest {};

TEST(FrameWrapTest, FramesWrapIntoTheStripBothWays) {
    struct Case {
        int sub, count, frame;
    } cases[] = {{0, 4, 0}, {6, 4, 2}, {4, 4, 0}, {-1, 4, 3}, {-5, 4, 3}, {-8, 4, 0}, {3, 0, 0}};
    // A negative number counts back from the end: -5 % 4 is -1 in C++, and adding 4 gives frame 3.
    // For -8 the remainder is 0 and must stay 0, not become 4. A count of 0 has to answer 0
    // without dividing.
    for (const Case& c : cases) EXPECT_EQ(c.frame, VxWrapFrame(c.sub, c.count)) << c.sub << " of " << c.count;
}

TEST_F(FileImagesTest, StorageImageShowsTheFrameOfTheStrip) {
    // strip45.png: frames of 10 red, green, blue, yellow and 5 magenta pixels over.
    struct Case {
        const char* attributes;
        uint32_t expected;
    } cases[] = {
        {"subwidth=\"10\" sub=\"6\"", Rgb(0, 0, 255)},   // 4 frames: 6 mod 4 = 2
        {"subwidth=\"10\" sub=\"1\"", Rgb(0, 255, 0)},
        {"subwidth=\"10\" sub=\"-1\"", Rgb(255, 255, 0)},  // counts back from the last frame
        {"subwidth=\"30\" sub=\"1\"", Rgb(255, 0, 0)},    // one frame: the whole picture
        {"", Rgb(255, 0, 0)},                             // no strip: the whole picture
    };
    for (const Case& c : cases) {
        CStringA xml;
        // The strip is 45 pixels wide, so a subwidth of 10 gives 45 / 10 = 4 frames and the 5
        // magenta pixels belong to none. A subwidth of 30 gives only one.
        xml.Format("<storageimage filepath=\"%s\" %s/>", FixtureUtf8(L"strip45.png").GetString(), c.attributes);
        TestCanvas canvas(50, 20, 0xFFFFFFFF);
        std::unique_ptr<CVxStorageImage> image = Made<CVxStorageImage>(xml, 0, 0, 45, 10);
        Paint(*image, canvas);
        EXPECT_TRUE(Near(canvas.Rgb(2, 5), c.expected)) << c.attributes;
    }
}

TEST_F(FileImagesTest, WholeStorageImageIsStretchedIntoTheElement) {
    CStringA xml;
    xml.Format("<storageimage filepath=\"%s\"/>", FixtureUtf8(L"strip45.png").GetString());
    TestCanvas canvas(100, 20, 0xFFFFFFFF);
    std::unique_ptr<CVxStorageImage> image = Made<CVxStorageImage>(xml, 0, 0, 90, 20);
    Paint(*image, canvas);
    // The 45 x 10 picture fills 90 x 20, so canvas columns are halved to find the source. Column
    // 45 comes from 22, in the blue band, and column 86 from 43, in the magenta rest. Column 95
    // lies right of the element and stays white.
    EXPECT_TRUE(Near(canvas.Rgb(5, 10), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.Rgb(45, 10), Rgb(0, 0, 255)));
    EXPECT_TRUE(Near(canvas.Rgb(86, 10), Rgb(255, 0, 255)));
    EXPECT_TRUE(Near(canvas.Rgb(95, 10), kWhite));
}

TEST_F(FileImagesTest, UnreadableOrMissingFilesDrawNothing) {
    // One file exists but cannot be decoded, the other is absent; for a plain storageimage both
    // end in an untouched canvas.
    for (const wchar_t* name : {L"broken.png", L"no_such_file.png"}) {
        CStringA xml;
        xml.Format("<storageimage filepath=\"%s\"/>", FixtureUtf8(name).GetString());
        TestCanvas canvas(20, 20, 0xFFFFFFFF);
        std::unique_ptr<CVxStorageImage> image = Made<CVxStorageImage>(xml, 0, 0, 20, 20);
        Paint(*image, canvas);
        EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 20, 20));
    }
}

TEST_F(FileImagesTest, StorageImageExShowsItsSkinUntilTheFileExists) {
    const CStringW folder = testbed::FreshFolder(L"kit_images_storage");
    const CStringW later = folder + L"\\later.png";
    CStringA xml;
    xml.Format("<storageimageex defaultskin=\"ki_quad\" filepath=\"%s\"/>", ATL::ToNarrow(later, CP_UTF8).GetString());
    // The element is made and painted while its file does not exist yet, so the first paint has to
    // fall back on the skin.
    std::unique_ptr<CVxStorageImageEx> image = Made<CVxStorageImageEx>(xml, 0, 0, 40, 40);

    TestCanvas before(40, 40, 0xFFFFFFFF);
    Paint(*image, before);
    // The skin is red at the top left and yellow at the bottom right; these two corners identify
    // it in the tests below as well.
    EXPECT_TRUE(Near(before.Rgb(5, 5), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(before.Rgb(35, 35), Rgb(255, 255, 0)));

    // Checked before the copy, so that a wrong path stops the test before it writes outside the
    // scratch folder.
    ASSERT_TRUE(testbed::IsInsideScratch(later));
    ASSERT_TRUE(CopyFixture(ImageFixtures() + L"\\strip45.png", later));
    TestCanvas after(40, 40, 0xFFFFFFFF);
    Paint(*image, after);
    // Column 39 of 40 comes from source column 43 of the 45, which is magenta, a colour the skin
    // lacks. The path was not set again after the failed paint: a missing file is looked for anew
    // at the next paint, unlike one that was found and refused.
    EXPECT_TRUE(Near(after.Rgb(39, 20), Rgb(255, 0, 255)));

    // The software page fills the path at run time.
    image->SetAttribute("filepath", "", FALSE);
    // An empty path brings the skin back, so the picture decoded for the earlier path must not be
    // shown any longer.
    TestCanvas emptied(40, 40, 0xFFFFFFFF);
    Paint(*image, emptied);
    EXPECT_TRUE(Near(emptied.Rgb(35, 35), Rgb(255, 255, 0)));
}

// A file that is there but no picture (cut off, an error page) is shown as
// a missing one is: by the skin.
TEST_F(FileImagesTest, StorageImageExShowsItsSkinForAFileThatIsNoPicture) {
    CStringA xml;
    xml.Format("<storageimageex defaultskin=\"ki_quad\" filepath=\"%s\"/>", FixtureUtf8(L"broken.png").GetString());
    std::unique_ptr<CVxStorageImageEx> image = Made<CVxStorageImageEx>(xml, 0, 0, 40, 40);
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    Paint(*image, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(5, 5), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.Rgb(35, 35), Rgb(255, 255, 0)));
}

// The size a picture file's header states, against what ImageMagick reads
// from the same file (sizes.txt); a file of another format has none that
// can be read before decoding, and neither has a header cut short.
TEST(PictureHeaderTest, SizeIsReadFromTheHeaderOfEachFormat) {
    const CStringA listing = testbed::ReadFileBytes(PictureFile(L"sizes.txt"));
    ASSERT_FALSE(listing.IsEmpty()) << "fixtures.sh did not run";
    // The length is passed along so that the copy does not depend on a terminating zero.
    std::istringstream lines(std::string(listing.GetString(), listing.GetLength()));
    std::string name;
    int width = 0, height = 0, files = 0;
    while (lines >> name >> width >> height) {
        SCOPED_TRACE(name);
        // Counted before the branch for .tif files, so those are part of the total checked after
        // the loop.
        ++files;
        const CStringA bytes = testbed::ReadFileBytes(PictureFile(CStringW(name.c_str())));
        ASSERT_FALSE(bytes.IsEmpty());
        const BYTE* data = reinterpret_cast<const BYTE*>(bytes.GetString());
        SIZE size = {0, 0};
        if (name.find(".tif") != std::string::npos) {
            EXPECT_FALSE(VxReadPictureSize(data, bytes.GetLength(), &size));
            // The listing has a size for this file too, but the header reader must refuse the
            // format, so there is nothing to compare.
            continue;
        }
        ASSERT_TRUE(VxReadPictureSize(data, bytes.GetLength(), &size));
        EXPECT_EQ(width, size.cx);
        EXPECT_EQ(height, size.cy);
        // Cut off before the size: no size.
        const size_t cut = name.find(".png") != std::string::npos ? 23 : (name.find(".gif") != std::string::npos ? 9 : 25);
        // Each cut is one byte short of the end of the size: a PNG has it in bytes 16 to 23, a GIF
        // in 6 to 9 and a BMP in 18 to 25. A JPEG is left out because its size follows segments of
        // varying length, so no fixed cut fits.
        if (name.find(".jpg") == std::string::npos) {
            EXPECT_FALSE(VxReadPictureSize(data, cut, &size)) << "cut to " << cut;
        }
    }
    // The loop also ends at a line it cannot parse. Without this count a damaged or shortened
    // listing would pass with few files checked, or none.
    EXPECT_EQ(16, files);

    const struct {
        const char* what;
        // A std::string built with an explicit length, because the headers contain zero bytes and
        // a plain C string would end at the first one.
        std::string bytes;
    } refused[] = {
        {"not a picture", "not a picture"},
        {"empty", ""},
        {"a PNG of width 0", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\0\0\0\0\x10", 24)},
        {"a PNG without its header chunk first", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT\0\0\0\x10\0\0\0\x10", 24)},
        {"a BMP of negative width", std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\xF0\xFF\xFF\xFF\x10\0\0\0", 26)},
        {"a JPEG whose scan comes before any frame", std::string("\xFF\xD8\xFF\xDA\0\x08\0\0\0\0\0\0", 12)},
        {"a JPEG whose segment runs past its end", std::string("\xFF\xD8\xFF\xE0\x40\0\0\0", 8)},
    };
    for (const auto& c : refused) {
        SIZE size = {0, 0};
        EXPECT_FALSE(VxReadPictureSize(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), &size)) << c.what;
    }
}

TEST_F(FileImagesTest, PictureFilesOfEachFormatAreDrawn) {
    for (const wchar_t* name : {L"red.png", L"red.jpg", L"red_progressive.jpg", L"red.gif", L"red.bmp",
                                L"red_v5.bmp", L"red_top_down.bmp"}) {
        // The tolerance of 6 leaves room for JPEG, which does not keep colours exactly. The same
        // margin is used for the lossless formats.
        const Drawn drawn = DrawFile(name);
        EXPECT_TRUE(Near(drawn.centre, kPictureRed, 6)) << CW2A(name).operator const char*();
    }
    // Without a size to read before decoding, a file is not decoded.
    EXPECT_FALSE(DrawFile(L"red.tif").anything);
}

// A picture far larger than any element shows (4096 x 4096 pixels are a
// 64 MB bitmap) is never decoded; one at the bound is drawn.
TEST_F(FileImagesTest, PictureBeyondTheBoundIsNeitherDecodedNorDrawn) {
    for (const wchar_t* name : {L"huge.png", L"wide.png", L"tall.png", L"huge.jpg", L"wide.gif", L"wide.bmp"}) {
        SCOPED_TRACE(CW2A(name).operator const char*());
        EXPECT_FALSE(DrawFile(name).anything);
        // Starts as the value for success, so the check below passes only if the loader has
        // written the reason itself.
        VxPictureRefusal why = VX_PICTURE_OK;
        EXPECT_FALSE(VxLoadPictureFile(PictureFile(name), &why));
        EXPECT_EQ(VX_PICTURE_TOO_LARGE, why);

        // The software page's cell shows its default picture instead.
        CStringA xml;
        xml.Format("<storageimageex defaultskin=\"ki_quad\" filepath=\"%s\"/>", PictureUtf8(name).GetString());
        // The refusal has to reach the element as well: it must treat the file like a missing one
        // and draw its skin.
        std::unique_ptr<CVxStorageImageEx> cell = Made<CVxStorageImageEx>(xml, 0, 0, 40, 40);
        TestCanvas canvas(40, 40, 0xFFFFFFFF);
        Paint(*cell, canvas);
        EXPECT_TRUE(Near(canvas.Rgb(5, 5), Rgb(255, 0, 0)));
        EXPECT_TRUE(Near(canvas.Rgb(35, 35), Rgb(255, 255, 0)));
    }
    EXPECT_TRUE(Near(DrawFile(L"at_bound.png").centre, kAtBoundBlue));
    std::unique_ptr<Gdiplus::Bitmap> atBound = VxLoadPictureFile(PictureFile(L"at_bound.png"));
    ASSERT_TRUE(atBound);
    // The loaded bitmap has the full 1024 x 1024 pixels, so a picture at the bound is taken whole
    // and not scaled down.
    EXPECT_EQ(1024u, atBound->GetWidth());
    EXPECT_EQ(1024u, atBound->GetHeight());
}

// The picture is decoded at the first paint and drawn from memory after
// that: a file changed or gone under it does not change what is shown
// until the path is set again (the software page does, for each picture
// that arrives).
TEST_F(FileImagesTest, PictureIsDecodedOnceAndReadAgainOnlyWhenItsPathIsSet) {
    const CStringW folder = testbed::FreshFolder(L"kit_images_decode_once");
    const CStringW file = folder + L"\\picture.png";
    ASSERT_TRUE(testbed::IsInsideScratch(file));
    CStringA xml;
    xml.Format("<storageimage filepath=\"%s\"/>", ATL::ToNarrow(file, CP_UTF8).GetString());
    // Both elements are made before the file exists; it is copied in before their first paint,
    // which is when they read it.
    std::unique_ptr<CVxStorageImage> image = Made<CVxStorageImage>(xml, 0, 0, 40, 20);
    CStringA exXml;
    exXml.Format("<storageimageex defaultskin=\"ki_quad\" filepath=\"%s\"/>", ATL::ToNarrow(file, CP_UTF8).GetString());
    std::unique_ptr<CVxStorageImageEx> cell = Made<CVxStorageImageEx>(exXml, 0, 0, 40, 20);

    ASSERT_TRUE(CopyFixture(PictureFile(L"red.png"), file));
    EXPECT_TRUE(Near(Draw(*image).centre, kPictureRed));
    EXPECT_TRUE(Near(Draw(*cell).centre, kPictureRed));

    // Same path, other content: the elements have to go on showing the red picture they decoded.
    ASSERT_TRUE(CopyFixture(PictureFile(L"blue.png"), file));
    EXPECT_TRUE(Near(Draw(*image).centre, kPictureRed)) << "the file was read again";
    EXPECT_TRUE(Near(Draw(*cell).centre, kPictureRed)) << "the file was read again";
    // With the file gone, red can only come from memory. The delete also needs the file to be
    // closed: a handle left open without delete sharing would make it fail.
    ASSERT_TRUE(DeleteFileW(file));
    EXPECT_TRUE(Near(Draw(*image).centre, kPictureRed)) << "the file was read again";
    EXPECT_TRUE(Near(Draw(*cell).centre, kPictureRed)) << "the file was read again";

    ASSERT_TRUE(CopyFixture(PictureFile(L"blue.png"), file));
    // The path is the same text as before, so setting it must drop the decoded picture even when
    // nothing in it changed. One element takes it through the attribute, the other through the
    // method, and both have to behave alike.
    image->SetAttribute("filepath", ATL::ToNarrow(file, CP_UTF8), FALSE);
    cell->SetFilePath(file);
    EXPECT_TRUE(Near(Draw(*image).centre, kPictureBlue));
    EXPECT_TRUE(Near(Draw(*cell).centre, kPictureBlue));
    // A file refused once stays refused until its path is set again.
    ASSERT_TRUE(CopyFixture(PictureFile(L"huge.png"), file));
    image->SetFilePath(file);
    EXPECT_FALSE(Draw(*image).anything);
    ASSERT_TRUE(CopyFixture(PictureFile(L"red.png"), file));
    // The file is good by now, but the refusal belongs to the path as it was last set, so the
    // element does not look again.
    EXPECT_FALSE(Draw(*image).anything);
    image->SetFilePath(file);
    EXPECT_TRUE(Near(Draw(*image).centre, kPictureRed));
}

TEST_F(FileImagesTest, MemoryImageDrawsThePictureItIsGivenAndNeverAnAddressFromText) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    // A number in the markup must not be used as an address: the element stays without a picture,
    // and painting it touches nothing.
    std::unique_ptr<CVxMemoryImage> image = Made<CVxMemoryImage>("<memimage mempointer=\"4096\"/>", 0, 0, 40, 40);
    EXPECT_TRUE(image->GetImage() == NULL);
    Paint(*image, canvas);
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 40, 40));

    // The picture comes from the pool and the test does not delete it; it is only lent to the
    // element.
    Gdiplus::Image* picture = VxPngPool::Instance().GetImage(9201);
    ASSERT_TRUE(picture != NULL);
    image->SetImage(picture);
    // The attribute is accepted with a success code yet changes nothing: the picture given by
    // SetImage stays in place.
    EXPECT_TRUE(SUCCEEDED(image->SetAttribute("mempointer", "0", FALSE)));
    EXPECT_EQ(picture, image->GetImage());
    Paint(*image, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(5, 5), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.Rgb(35, 35), Rgb(255, 255, 0)));
}

TEST_F(FileImagesTest, IconFromTheProgramResourcesIsDrawnAndMeasuredBySize) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    // The element covers 4 to 36 both ways, exactly the 32 pixels of the icon. That leaves a white
    // border in which (2, 2) shows that nothing spills over.
    std::unique_ptr<CVxIconWnd> icon = Made<CVxIconWnd>("<icon src=\"7001\" size=\"32\"/>", 4, 4, 36, 36);
    ASSERT_TRUE(icon->GetIcon() != NULL);
    Paint(*icon, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(20, 20), kIconColour));
    EXPECT_TRUE(Near(canvas.Rgb(2, 2), kWhite));
    // The size must come out as the 32 from the markup, not as the 5 x 5 passed in.
    const Measured measured = Measure(*icon, 5, 5);
    EXPECT_EQ(32, measured.size.cx);
    EXPECT_EQ(32, measured.size.cy);
    EXPECT_EQ(TRUE, measured.result);
}

TEST_F(FileImagesTest, IconWithoutSuchAResourceDrawsNothingYetMeasuresItsSize) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxIconWnd> icon = Made<CVxIconWnd>("<icon src=\"7999\" size=\"32\"/>", 0, 0, 32, 32);
    EXPECT_TRUE(icon->GetIcon() == NULL);
    Paint(*icon, canvas);
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 40, 40));
    // The size follows from the attribute alone, so a missing icon does not change the layout.
    EXPECT_EQ(32, Measure(*icon).size.cx);
}

TEST_F(FileImagesTest, ASourceSetAtRunTimeIsLoadedAtTheNextPaint) {
    std::unique_ptr<CVxIconWnd> icon = Made<CVxIconWnd>("<icon size=\"32\"/>", 0, 0, 32, 32);
    EXPECT_TRUE(icon->GetIcon() == NULL);
    // Setting the attribute only has to record the source. The handle is asked for after the
    // paint, since that is when the icon is loaded.
    icon->SetAttribute("src", "7001", FALSE);
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    Paint(*icon, canvas);
    EXPECT_TRUE(icon->GetIcon() != NULL);
    EXPECT_TRUE(Near(canvas.Rgb(16, 16), kIconColour));
}

TEST_F(FileImagesTest, SharedSystemIconSurvivesTheElement) {
    // LoadIconW gives out shared icons: repeated calls return the same handle and nobody may
    // destroy it. That is why handles can be compared here.
    const HICON shared = LoadIconW(NULL, IDI_APPLICATION);
    ASSERT_TRUE(shared != NULL);
    {
        std::unique_ptr<CVxIconWnd> icon =
            Made<CVxIconWnd>("<icon oem=\"1\" src=\"32512\" size=\"32\"/>", 0, 0, 32, 32);
        // 32512 is the number behind IDI_APPLICATION, so the element must hold the very handle
        // loaded above; 32516 below is IDI_INFORMATION.
        EXPECT_EQ(shared, icon->GetIcon());
        icon->SetAttribute("src", "32516", FALSE);  // another system icon: the first is released, not destroyed
        TestCanvas canvas(40, 40, 0xFFFFFFFF);
        Paint(*icon, canvas);
        EXPECT_EQ(LoadIconW(NULL, IDI_INFORMATION), icon->GetIcon());
    }
    // Asking for the icon's details is the probe, because the call fails for a destroyed handle.
    // The element has gone out of scope by now, so both its change of icon and its end are
    // covered.
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(shared, &info)) << "the shared icon was destroyed";
    // GetIconInfo creates new bitmaps that the caller must delete. The colour bitmap is null for a
    // black and white icon, hence the tests.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    EXPECT_EQ(shared, LoadIconW(NULL, IDI_APPLICATION));
}

// Loaded without LR_SHARED, so each call gives a separate icon that must be destroyed by its
// owner. The ownership test below needs this: with a shared handle, kept, owned and replacement
// could be the same icon.
HICON MakeIcon() {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(7001), IMAGE_ICON, 16, 16, 0));
}

// Tells a live handle from a destroyed one by whether GetIconInfo succeeds, and deletes the
// bitmaps which that call creates.
bool IsLiveIcon(HICON icon) {
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

TEST_F(FileImagesTest, HandleIconIsTakenOnlyThroughSetIconAndDestroyedOnlyUnderAutodel) {
    // A handle written in the markup is ignored, as the address of a memimage is.
    std::unique_ptr<CVxHIcon> ignored = Made<CVxHIcon>("<hicon handle=\"65536\"/>", 0, 0, 16, 16);
    EXPECT_TRUE(ignored->GetIcon() == NULL);

    HICON kept = MakeIcon();
    HICON owned = MakeIcon();
    HICON replacement = MakeIcon();
    ASSERT_TRUE(kept && owned && replacement);
    {
        std::unique_ptr<CVxHIcon> borrowing = Made<CVxHIcon>("<hicon/>", 0, 0, 16, 16);
        borrowing->SetIcon(kept);
        TestCanvas canvas(16, 16, 0xFFFFFFFF);
        Paint(*borrowing, canvas);
        EXPECT_TRUE(Near(canvas.Rgb(8, 8), kIconColour));
    }
    // Without autodel the icon is borrowed: it outlives the element and remains for the test to
    // destroy at the end.
    EXPECT_TRUE(IsLiveIcon(kept));
    {
        std::unique_ptr<CVxHIcon> owning = Made<CVxHIcon>("<hicon autodel=\"1\"/>", 0, 0, 16, 16);
        owning->SetIcon(owned);
        // Under autodel the element owns what it is given, so taking a new icon destroys the
        // former one at once, not only when the element ends.
        owning->SetIcon(replacement);
        EXPECT_FALSE(IsLiveIcon(owned));
        EXPECT_TRUE(IsLiveIcon(replacement));
    }
    EXPECT_FALSE(IsLiveIcon(replacement));
    // Only this icon is left to free: the other two were destroyed by the owning element.
    DestroyIcon(kept);
}

}  // namespace
