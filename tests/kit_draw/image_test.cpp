// CVxImage: sub-images, the transparent mask colour and straight alpha.
#include <gtest/gtest.h>

#include "kit_canvas.h"
#include "vxwin/vx_image.h"
#include "vxwin/vx_image_pools.h"

namespace {

// 72 x 4, red channel = column: three sub-images of 24.
const UINT kColumnsBitmap = 31003;
// 4 x 1: (10,20,30), magenta, (30,20,30), magenta.
const UINT kMaskedBitmap = 31004;
// 2 x 1, 32 bits: (200,100,50) at alpha 128, (10,20,30) opaque.
const UINT kAlphaBitmap = 31005;

// The bitmap belongs to the pool, so no test deletes it. With a sub-image width of 0, only index
// -1, the whole bitmap, can be drawn.
CVxImage ImageOf(UINT id, int subImageWidth, int mode) {
    CVxImage image;
    image.SetBitmap(VxBmpPool::Instance().GetBitmap(id));
    image.SetSubImageWidth(subImageWidth);
    image.SetDrawMode(mode);
    return image;
}

TEST(Image, ANewImageIsEmptyPlainAndMasksMagenta) {
    CVxImage image;
    EXPECT_TRUE(image.GetBitmap() == NULL);
    EXPECT_EQ(0, image.GetSubImageWidth());
    EXPECT_EQ(VX_IMAGE_PLAIN, image.GetDrawMode());
    EXPECT_EQ(RGB(255, 0, 255), image.GetMaskColor());
    int w = -1, h = -1;
    EXPECT_FALSE(image.GetImageSize(&w, &h));
    TestCanvas canvas(4, 4);
    // Index -1 needs no sub-image width, so it is the missing bitmap that makes this call fail.
    EXPECT_FALSE(image.DrawSubImage(canvas.dc(), 0, 0, -1));
}

TEST(Image, SubImageTwoOfWidth24DrawsColumns48To71) {
    CVxImage image = ImageOf(kColumnsBitmap, 24, VX_IMAGE_PLAIN);
    int w = 0, h = 0;
    ASSERT_TRUE(image.GetImageSize(&w, &h));
    EXPECT_EQ(72, w);
    // The canvas is larger than the sub-image on purpose. Drawn at (5, 1), 24 x 4 pixels cover
    // columns 5 to 28 and rows 1 to 4, so column 29 and row 5 are the first that must stay white.
    TestCanvas canvas(40, 6, 0x00FFFFFF);
    ASSERT_TRUE(image.DrawSubImage(canvas.dc(), 5, 1, 2));
    // Red holds the source column, so each pixel tells where it came from: index 2 starts at 2 *
    // 24 = 48, and x = 23 expects red 71 at canvas column 28.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(PixelOf(RGB(48 + x, 10, 20)), canvas.Rgb(5 + x, 2)) << "column " << x;
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(29, 2)) << "one sub-image wide";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(10, 5)) << "the bitmap's height";
}

TEST(Image, IndexMinusOneDrawsTheWholeBitmapAndNeedsNoSubImages) {
    CVxImage image = ImageOf(kColumnsBitmap, 0, VX_IMAGE_PLAIN);
    TestCanvas canvas(80, 4);
    ASSERT_TRUE(image.DrawSubImage(canvas.dc(), 0, 0, -1));
    EXPECT_EQ(PixelOf(RGB(71, 10, 20)), canvas.Rgb(71, 0));
    EXPECT_FALSE(image.DrawSubImage(canvas.dc(), 0, 0, 1)) << "no sub-image width, no sub-images";
}

// The source x counts from the left edge of the chosen sub-image: x 5 in sub-image 1 is column 24
// + 5 = 29. Index -1 adds nothing, so the same x reads column 5.
TEST(Image, PiecesMoveBySubImage) {
    CVxImage image = ImageOf(kColumnsBitmap, 24, VX_IMAGE_PLAIN);
    TestCanvas canvas(10, 4);
    ASSERT_TRUE(image.DrawPiece(canvas.dc(), 0, 0, 3, 4, 5, 0, SRCCOPY, 1));
    EXPECT_EQ(PixelOf(RGB(29, 10, 20)), canvas.Rgb(0, 0));
    // This draws over the first piece, so a call that painted nothing would leave red 29 and fail.
    ASSERT_TRUE(image.DrawPiece(canvas.dc(), 0, 0, 3, 4, 5, 0, SRCCOPY, -1));
    EXPECT_EQ(PixelOf(RGB(5, 10, 20)), canvas.Rgb(0, 0));
    // Source column 2 * 24 + 2 = 50, one pixel wide, fills all ten target columns. The far corner
    // is read to show that the stretch reaches it.
    ASSERT_TRUE(image.StretchPiece(canvas.dc(), 0, 0, 10, 4, 2, 0, 1, 4, SRCCOPY, 2));
    EXPECT_EQ(PixelOf(RGB(50, 10, 20)), canvas.Rgb(9, 3)) << "one column stretched";
}

// The canvas starts in a colour the bitmap does not contain, so a skipped pixel can be told from a
// painted one.
TEST(Image, MagentaPixelsLeaveTheTargetUnchanged) {
    CVxImage image = ImageOf(kMaskedBitmap, 0, VX_IMAGE_MASKED);
    TestCanvas canvas(4, 1, 0x00ABCDEF);
    ASSERT_TRUE(image.DrawSubImage(canvas.dc(), 0, 0, -1));
    EXPECT_EQ(PixelOf(RGB(10, 20, 30)), canvas.Rgb(0, 0));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(1, 0));
    EXPECT_EQ(PixelOf(RGB(30, 20, 30)), canvas.Rgb(2, 0));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(3, 0));
}

TEST(Image, AMaskedStretchKeepsTheMask) {
    CVxImage image = ImageOf(kMaskedBitmap, 0, VX_IMAGE_MASKED);
    TestCanvas canvas(8, 2, 0x00ABCDEF);
    // Each source pixel becomes two columns wide, so the magenta columns 1 and 3 land on 2 to 3
    // and 6 to 7. A stretch that mixed neighbouring colours would make tints that no longer equal
    // the mask colour and would show up on the target.
    ASSERT_TRUE(image.StretchPiece(canvas.dc(), 0, 0, 8, 2, 0, 0, 4, 1, SRCCOPY, -1));
    EXPECT_EQ(PixelOf(RGB(10, 20, 30)), canvas.Rgb(0, 1));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(3, 1));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(7, 0));
}

TEST(Image, StraightAlphaBlendsEachChannel) {
    CVxImage image = ImageOf(kAlphaBitmap, 0, VX_IMAGE_ALPHA);
    TestCanvas canvas(2, 1, 0x00FFFFFF);
    // Straight alpha means that the stored colours are not yet multiplied by alpha. Over white,
    // (200,100,50) at 128 gives (227,177,152); red, for example, is (25600 + 32385) / 255 = 227.
    // Taken as premultiplied, red would be 200 + 127 and overflow the channel.
    ASSERT_TRUE(image.DrawSubImage(canvas.dc(), 0, 0, -1));
    // (source × 128 + 255 × 127) / 255 per channel.
    EXPECT_EQ(PixelOf(RGB((200 * 128 + 255 * 127) / 255, (100 * 128 + 255 * 127) / 255, (50 * 128 + 255 * 127) / 255)),
              canvas.Rgb(0, 0));
    // At alpha 255 the white target has no weight, so the source colour arrives unchanged.
    EXPECT_EQ(PixelOf(RGB(10, 20, 30)), canvas.Rgb(1, 0));
}

TEST(Image, TheAlphaModeDrawsNoPieces) {
    CVxImage image = ImageOf(kAlphaBitmap, 0, VX_IMAGE_ALPHA);
    TestCanvas canvas(2, 1, 0x00FFFFFF);
    EXPECT_FALSE(image.DrawPiece(canvas.dc(), 0, 0, 2, 1, 0, 0, SRCCOPY, -1));
    EXPECT_FALSE(image.StretchPiece(canvas.dc(), 0, 0, 2, 1, 0, 0, 2, 1, SRCCOPY, -1));
    // The FALSE results alone would not show that the target was left alone, so both pixels are
    // compared as well.
    EXPECT_EQ(0, canvas.CountDifferent(0x00FFFFFF, 0, 0, 2, 1));
}

// A refusal must also leave no partial drawing, so all 16 canvas pixels are checked for white.
TEST(Image, StraightAlphaRefusesBitmapsWithoutAlpha) {
    TestCanvas canvas(4, 4, 0x00FFFFFF);
    EXPECT_FALSE(AlphaBlendPixels(canvas.dc(), 0, 0, 4, 4, VxBmpPool::Instance().GetBitmap(kMaskedBitmap), 0, 0));
    EXPECT_EQ(0, canvas.CountDifferent(0x00FFFFFF, 0, 0, 4, 4));
}

// A bitmap from CreateCompatibleBitmap takes the screen's depth and offers no pointer to its
// pixels, so the blend has to fetch them another way than from a DIB section.
TEST(Image, StraightAlphaReadsABitmapThatIsNotADibSection) {
    HDC screen = GetDC(NULL);
    HBITMAP plain = CreateCompatibleBitmap(screen, 2, 2);
    ReleaseDC(NULL, screen);
    BITMAP info = {};
    GetObjectW(plain, sizeof(info), &info);
    if (info.bmBitsPixel != 32) {
        // GTEST_SKIP returns from the test, so the bitmap has to be deleted before it.
        DeleteObject(plain);
        GTEST_SKIP() << "the screen is not 32 bits deep";
    }
    // As a 32-bit pixel this is alpha 255, red 0, green 0, blue 255: opaque blue, which must
    // replace the white entirely.
    const DWORD pixels[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    SetBitmapBits(plain, sizeof(pixels), pixels);
    TestCanvas canvas(2, 2, 0x00FFFFFF);
    // EXPECT rather than ASSERT, so that a failure still reaches the DeleteObject below.
    EXPECT_TRUE(AlphaBlendPixels(canvas.dc(), 0, 0, 2, 2, plain, 0, 0));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(1, 1));
    DeleteObject(plain);
}

}  // namespace
