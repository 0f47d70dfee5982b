// Pictures are decoded once and kept per id; a picture that is not there
// yet is looked for again.
#include <gtest/gtest.h>

#include "kit_canvas.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_image_pools.h"
#include "vxwin/vx_module_folder.h"
#include "vxwin/vx_resource_loader.h"
#include "vxwin/vx_skin_pool.h"

namespace {

// The drawing tests' folder of pictures (made by fixtures.sh).
CStringW DrawFixtures() { return testbed::FixturesFolder(L"kit_draw"); }

// Points the resource loader at the fixtures for one test. The pools outlive the tests and keep
// what they decoded, so a test that needs a first request must use an id no other test loads.
// TearDown also runs after a failed ASSERT, so a folder set inside a test does not carry over.
class ImagePoolTest : public ::testing::Test {
protected:
    void SetUp() override { VxResourceLoader::Instance().SetResourceFolder(DrawFixtures()); }
    void TearDown() override { VxResourceLoader::Instance().SetResourceFolder(L""); }
};

TEST_F(ImagePoolTest, APngIsDecodedOnceAndHandedOutAgain) {
    Gdiplus::Image* first = VxPngPool::Instance().GetImage(31001);
    ASSERT_TRUE(first != NULL);
    EXPECT_EQ(Gdiplus::Ok, first->GetLastStatus());
    EXPECT_EQ(4u, first->GetWidth());
    EXPECT_EQ(2u, first->GetHeight());
    // Getting the same pointer back means the pool keeps the image, so a caller must not delete
    // it.
    EXPECT_EQ(first, VxPngPool::Instance().GetImage(31001));
}

TEST_F(ImagePoolTest, APngWithAlphaBecomesPremultipliedPixels) {
    CVxBitmap bitmap;
    // The pool's image carries straight alpha, and the conversion multiplies it in. Green 255 at
    // alpha 128 becomes 255 * 128 / 255 = 0x80, and a fully transparent pixel becomes zero
    // whatever its colour was.
    ASSERT_TRUE(bitmap.CreateFromImage(VxPngPool::Instance().GetImage(31001)));
    ASSERT_EQ(4, bitmap.GetWidth());
    ASSERT_EQ(2, bitmap.GetHeight());
    struct Expected {
        int x, y;
        DWORD pixel;
    } const expected[] = {
        {0, 0, 0xFFFF0000},  // opaque red
        {1, 0, 0x80008000},  // green at alpha 128: colour scaled by 128/255
        {2, 0, 0x00000000},  // transparent
        {3, 0, 0xFF0000FF},  // opaque blue
        {0, 1, 0xFFFFFFFF},
        {1, 1, 0xFF000000},
        {2, 1, 0xFFFFFF00},
        {3, 1, 0x40000040},  // blue at alpha 64
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.pixel, bitmap.GetPixel(e.x, e.y)) << "pixel " << e.x << "," << e.y;
    }
}

TEST_F(ImagePoolTest, AnIdOnlyInTheFolderIsDecodedFromItsFile) {
    Gdiplus::Image* image = VxPngPool::Instance().GetImage(1234);
    ASSERT_TRUE(image != NULL);
    EXPECT_EQ(3u, image->GetWidth());
}

TEST_F(ImagePoolTest, APictureDownloadedLaterIsFound) {
    const CStringW folder = testbed::FreshFolder(L"kit_draw_later");
    VxResourceLoader::Instance().SetResourceFolder(folder);
    // Asked for before the file exists. If the pool remembered this miss, the request after the
    // copy would still return NULL.
    EXPECT_TRUE(VxPngPool::Instance().GetImage(31031) == NULL);
    ASSERT_TRUE(CopyFixture(DrawFixtures() + L"\\1234.png", folder + L"\\31031.png"));
    Gdiplus::Image* image = VxPngPool::Instance().GetImage(31031);
    ASSERT_TRUE(image != NULL);
    EXPECT_EQ(3u, image->GetWidth());
    testbed::RemoveTree(folder);
}

TEST_F(ImagePoolTest, TheSizeOfAPngComesFromItsHeaderWithoutDecoding) {
    // An id of this test alone, so that nothing decoded it before.
    const CStringW folder = testbed::FreshFolder(L"kit_draw_header");
    VxResourceLoader::Instance().SetResourceFolder(folder);
    ASSERT_TRUE(CopyFixture(DrawFixtures() + L"\\1234.png", folder + L"\\31032.png"));
    SIZE size = {};
    ASSERT_TRUE(VxPngPool::Instance().GetImageSize(31032, size));
    EXPECT_EQ(3, size.cx);
    EXPECT_GT(size.cy, 0);
    // Asking for the size must leave the picture undecoded. The flag changes only after GetImage
    // below.
    EXPECT_FALSE(VxPngPool::Instance().IsDecoded(31032));
    Gdiplus::Image* image = VxPngPool::Instance().GetImage(31032);
    ASSERT_TRUE(image != NULL);
    EXPECT_TRUE(VxPngPool::Instance().IsDecoded(31032));
    EXPECT_EQ(static_cast<UINT>(size.cy), image->GetHeight());
    // Cleared so that the 3 from the first call cannot pass for an answer of the second.
    size.cx = size.cy = 0;
    ASSERT_TRUE(VxPngPool::Instance().GetImageSize(31032, size)) << "from the decoded picture now";
    EXPECT_EQ(3, size.cx);
    EXPECT_FALSE(VxPngPool::Instance().GetImageSize(39999, size)) << "no source has it";
    // The size still held 3 from the call before, so the zero shows that a failed request clears
    // it.
    EXPECT_EQ(0, size.cx);
    testbed::RemoveTree(folder);
}

// A header over data that does not decode: its size, but no picture, now or
// on the next request.
TEST_F(ImagePoolTest, AHeaderOverDataThatDoesNotDecodeGivesASizeButNoPicture) {
    const CStringW folder = testbed::FreshFolder(L"kit_draw_broken");
    VxResourceLoader::Instance().SetResourceFolder(folder);
    const BYTE header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                           0, 0, 0, 5, 0, 0, 0, 7, 8, 6, 0, 0, 0, 'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    ASSERT_TRUE(testbed::WriteFileBytes(folder + L"\\31037.png", header, sizeof(header)));
    SIZE size = {};
    ASSERT_TRUE(VxPngPool::Instance().GetImageSize(31037, size));
    EXPECT_EQ(5, size.cx);
    EXPECT_EQ(7, size.cy);
    EXPECT_TRUE(VxPngPool::Instance().GetImage(31037) == NULL);
    // Asked a second time because a failed decode must not be kept and then handed out as if it
    // were a picture.
    EXPECT_TRUE(VxPngPool::Instance().GetImage(31037) == NULL);
    EXPECT_FALSE(VxPngPool::Instance().IsDecoded(31037));
    testbed::RemoveTree(folder);
}

TEST(PngHeader, WidthAndHeightOrRefusal) {
    // Signature, IHDR of 13 bytes, then the numbers.
    const BYTE good[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                           0, 0, 0x01, 0x02, 0, 0, 0, 0x30};
    // A case changes at most one byte of the good header and passes its own length. The 24 bytes
    // are the least that can hold both numbers: 8 of signature, 4 of chunk length, 4 of chunk type
    // and 4 each for width and height.
    struct Case {
        const char* name;
        int at;  // byte changed, -1 none
        BYTE value;
        size_t length;
        BOOL ok;
        LONG width, height;
    } cases[] = {
        {"a good header", -1, 0, 24, TRUE, 0x102, 0x30},
        {"too short", -1, 0, 23, FALSE, 0, 0},
        {"wrong signature", 1, 'p', 24, FALSE, 0, 0},
        {"no IHDR first", 12, 'X', 24, FALSE, 0, 0},
        {"zero width", 18, 0, 24, FALSE, 0, 0},
        {"width past 2^31-1", 16, 0x80, 24, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE bytes[24];
        // A fresh copy for each case keeps one case's change out of the next.
        memcpy(bytes, good, sizeof(bytes));
        if (c.at >= 0) bytes[c.at] = c.value;
        // The width is big-endian in bytes 16 to 19, here 00 00 01 02, which is 0x102. Clearing
        // byte 18 alone would leave a width of 2, so byte 19 has to go as well to make it zero.
        if (c.at == 18) bytes[19] = 0;
        SIZE size = {};
        EXPECT_EQ(c.ok, VxReadPngSize(bytes, c.length, size));
        if (c.ok) {
            EXPECT_EQ(c.width, size.cx);
            EXPECT_EQ(c.height, size.cy);
        }
    }
}

TEST_F(ImagePoolTest, AJpegDecodesToItsColours) {
    Gdiplus::Image* image = VxJpgPool::Instance().GetImage(31010);
    ASSERT_TRUE(image != NULL);
    EXPECT_EQ(image, VxJpgPool::Instance().GetImage(31010));
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(image));
    ASSERT_EQ(16, bitmap.GetWidth());
    // Flat areas away from the seam keep their colour within JPEG's error.
    const DWORD left = bitmap.GetPixel(2, 4), right = bitmap.GetPixel(13, 4);
    // Red is in bits 16 to 23 and blue in the low byte, so these limits mean red on the left and
    // blue on the right.
    EXPECT_GT((left >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(left & 0xFF, 0x10u);
    EXPECT_GT(right & 0xFF, 0xF0u);
    EXPECT_LT((right >> 16) & 0xFF, 0x10u);
    // A JPEG has no alpha of its own, so its pixels must come out opaque.
    EXPECT_EQ(0xFFu, right >> 24);
}

TEST_F(ImagePoolTest, AMissingBitmapIsLookedForAgain) {
    const CStringW folder = testbed::FreshFolder(L"kit_draw_bmp");
    VxResourceLoader::Instance().SetResourceFolder(folder);
    // This id must not have been loaded before, or the pool would answer with the handle it kept
    // and there would be no miss to recover from.
    EXPECT_EQ(NULL, VxBmpPool::Instance().GetBitmap(31030));
    ASSERT_TRUE(CopyFixture(DrawFixtures() + L"\\31020.bmp", folder + L"\\31030.bmp"));
    HBITMAP bitmap = VxBmpPool::Instance().GetBitmap(31030);
    ASSERT_TRUE(bitmap != NULL);
    EXPECT_EQ(bitmap, VxBmpPool::Instance().GetBitmap(31030));
    testbed::RemoveTree(folder);
}

TEST_F(ImagePoolTest, TheSkinPoolHandsOutIndependentEqualCopies) {
    CVxBitmap first, second;
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"", first, L"png"));
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"", second, L"png"));
    ASSERT_NE(first.GetHandle(), second.GetHandle());
    ASSERT_EQ(first.GetSize().cx, second.GetSize().cx);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(first.GetPixel(x, y), second.GetPixel(x, y));
    EXPECT_EQ(0x80008000u, first.GetPixel(1, 0));
    // The write goes into the first copy only. The second was taken before it and the third is
    // taken after it, so together they show that neither another copy nor the picture kept by the
    // pool shares these bits.
    first.SetPixel(0, 0, 0x12345678);
    EXPECT_EQ(0xFFFF0000u, second.GetPixel(0, 0)) << "a change to one copy leaves the other alone";
    CVxBitmap third;
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"", third, L"png"));
    EXPECT_EQ(0xFFFF0000u, third.GetPixel(0, 0)) << "nor the pool's own";
}

TEST_F(ImagePoolTest, TheSkinPoolPrefersAFileBesideTheProgram) {
    const CStringW folder = testbed::FreshFolder(L"kit_draw_program");
    ASSERT_TRUE(CopyFixture(DrawFixtures() + L"\\1234.png", folder + L"\\beside.png"));
    // The folder is passed with its trailing backslash, unlike the one given to the resource
    // loader.
    VxSetProgramFolder(folder + L"\\");
    CVxBitmap fromFile, fromResource;
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"beside.png", fromFile, L"png"));
    // The widths tell the sources apart: the file beside the program is 3 wide and the picture
    // with id 31001 is 4 wide. The id is the same throughout this test, so a pool that kept
    // pictures by id alone would return the wrong one below.
    EXPECT_EQ(3, fromFile.GetWidth());
    // The same id with another file (or none) is another picture.
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"", fromResource, L"png"));
    EXPECT_EQ(4, fromResource.GetWidth());
    CVxBitmap missingFile;
    ASSERT_TRUE(VxSkinPool::Instance().GetBitmap(31001, L"not_there.png", missingFile, L"png"));
    EXPECT_EQ(4, missingFile.GetWidth()) << "a missing file falls back to the resource";
    // The program folder is shared state, so it is reset before the directory it names is removed.
    VxSetProgramFolder(NULL);
    testbed::RemoveTree(folder);
}

TEST_F(ImagePoolTest, TheSkinPoolHasNothingForAnUnknownId) {
    CVxBitmap bitmap;
    EXPECT_FALSE(VxSkinPool::Instance().GetBitmap(31098, L"", bitmap, L"png"));
    // A refused request must leave the caller's bitmap empty as well as return FALSE.
    EXPECT_TRUE(bitmap.IsEmpty());
}

}  // namespace
