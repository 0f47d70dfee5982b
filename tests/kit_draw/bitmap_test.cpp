// The kit's 32-bit canvas and its alpha blending.
#include <gtest/gtest.h>

#include "kit_canvas.h"
#include "vxwin/vx_bitmap.h"

namespace {

// Checks a 32-bit bitmap by writing pixels and reading them back, and its drawing by painting into
// a canvas and reading that. Pixels are 0xAARRGGBB, with the colour already multiplied by alpha
// wherever blending is involved. Coordinates count down from the top although the bits are stored
// bottom-up. The tests build their own bitmaps, and Create has to succeed before pixels are
// touched, which is why it sits in ASSERT_TRUE. The handle tests then follow who must delete the
// HBITMAP after it changes hands.
TEST(Bitmap, ANonPositiveSizeMakesNothing) {
    CVxBitmap bitmap;
    EXPECT_FALSE(bitmap.Create(0, 5));
    EXPECT_FALSE(bitmap.Create(5, -1));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(0, bitmap.GetWidth());
    EXPECT_TRUE(bitmap.GetBits() == NULL);
}

TEST(Bitmap, PixelsCountFromTheTopLeft) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 2));
    bitmap.Clear();
    bitmap.SetPixel(0, 0, 0x11223344);
    bitmap.SetPixel(2, 1, 0x55667788);
    // Rows are stored bottom-up: the top-left pixel is the first of the last row.
    EXPECT_EQ(0x11223344u, bitmap.GetBits()[3]);
    // The index is (height - 1 - y) * width + x. For (2, 1) that is 0 * 3 + 2 = 2, and for (0, 0)
    // it is 1 * 3 + 0 = 3.
    EXPECT_EQ(0x55667788u, bitmap.GetBits()[2]);
    EXPECT_EQ(0x11223344u, bitmap.GetPixel(0, 0));
    EXPECT_EQ(0u, bitmap.GetPixel(1, 0));

    TestCanvas canvas(3, 2);
    ASSERT_TRUE(bitmap.Draw(canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(0x223344u, canvas.Rgb(0, 0)) << "drawn, it is the top-left pixel on screen too";
    EXPECT_EQ(0x667788u, canvas.Rgb(2, 1));
}

TEST(Bitmap, OutsideTheBitmapPixelsReadZeroAndWritesAreIgnored) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 2));
    bitmap.Clear();
    const int outside[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}};
    for (const auto& p : outside) {
        bitmap.SetPixel(p[0], p[1], 0xFFFFFFFF);
        EXPECT_EQ(0u, bitmap.GetPixel(p[0], p[1]));
    }
    // A stray write could land inside. Without a bounds check (-1, 0) would reach index 1, which
    // is pixel (1, 1), so the inside is read as well.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(0u, bitmap.GetPixel(x, y));
}

TEST(Bitmap, DetachHandsOverTheHandle) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(4, 4));
    HBITMAP handle = bitmap.GetHandle();
    EXPECT_EQ(handle, bitmap.Detach());
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(0, bitmap.GetHeight());
    BITMAP info = {};
    // GetObjectW returns 0 for a handle that no longer exists, so a non-zero result shows that
    // Detach did not delete the bitmap.
    EXPECT_NE(0, GetObjectW(handle, sizeof(info), &info)) << "the handle still lives";
    DeleteObject(handle);
}

TEST(Bitmap, AttachLeavesOneOwner) {
    CVxBitmap source, target;
    ASSERT_TRUE(source.Create(3, 1));
    source.SetPixel(1, 0, 0xFF102030);
    // The target already holds an 8 x 8 bitmap, so the width of 3 read below can only come from
    // the attached one.
    ASSERT_TRUE(target.Create(8, 8));
    HBITMAP handle = source.GetHandle();
    target.Attach(source);
    EXPECT_EQ(handle, target.GetHandle());
    EXPECT_EQ(3, target.GetWidth());
    EXPECT_EQ(0xFF102030u, target.GetPixel(1, 0));
    EXPECT_TRUE(source.IsEmpty()) << "the source forgets the handle it gave away";
    // Destroying the emptied source must not delete the handle, which now belongs to the target.
    source.Destroy();
    BITMAP info = {};
    EXPECT_NE(0, GetObjectW(handle, sizeof(info), &info));
}

TEST(Bitmap, BlendingCopiesPremultipliedPixels) {
    CVxBitmap source, target;
    ASSERT_TRUE(source.Create(2, 1));
    source.SetPixel(0, 0, 0xFFFF0000);
    source.SetPixel(1, 0, 0x80004000);  // premultiplied half green
    ASSERT_TRUE(target.Create(2, 1));
    // Over zeroed pixels, source-over adds nothing to the source, so the premultiplied values must
    // arrive unchanged.
    target.Clear();
    ASSERT_TRUE(target.BlendFrom(0, 0, 2, 1, source, 0, 0, 2, 1, 255));
    EXPECT_EQ(0xFFFF0000u, target.GetPixel(0, 0));
    EXPECT_EQ(0x80004000u, target.GetPixel(1, 0));
}

TEST(AlphaBlendBitmap, HalfAlphaOverWhite) {
    CVxBitmap source;
    ASSERT_TRUE(source.Create(1, 1));
    source.SetPixel(0, 0, 0x80008000);
    TestCanvas canvas(1, 1, 0x00FFFFFF);
    ASSERT_TRUE(AlphaBlendBitmap(canvas.dc(), 0, 0, 1, 1, source, 0, 0, 1, 1, 255));
    // The white background keeps 255 - 128 = 127 (0x7F) of each channel. Green adds its
    // premultiplied 0x80 and reaches 0xFF, while red and blue stay at 0x7F.
    EXPECT_EQ(0x7FFF7Fu, canvas.Rgb(0, 0));
}

TEST(AlphaBlendBitmap, ASourceRunningPastTheBitmapDrawsWhatIsThere) {
    CVxBitmap source;
    ASSERT_TRUE(source.Create(4, 2));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) source.SetPixel(x, y, x < 2 ? 0xFFFF0000 : 0xFF0000FF);
    TestCanvas canvas(20, 4);
    // Source columns 2 to 9 of a 4-wide bitmap: only columns 2 and 3 exist,
    // and they are stretched over the target.
    ASSERT_TRUE(AlphaBlendBitmap(canvas.dc(), 0, 0, 8, 2, source, 2, 0, 8, 2, 255));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(0x0000FFu, canvas.Rgb(x, 0)) << "column " << x;
    EXPECT_EQ(0u, canvas.Rgb(8, 0));
}

TEST(AlphaBlendBitmap, ASourceStartingAtTheEdgeDrawsNothingAndSucceeds) {
    CVxBitmap source;
    ASSERT_TRUE(source.Create(4, 2));
    // This pixel would show up if a start at column 4 were pulled back to the last column.
    source.SetPixel(3, 0, 0xFFFFFFFF);
    TestCanvas canvas(4, 2, 0x00123456);
    EXPECT_TRUE(AlphaBlendBitmap(canvas.dc(), 0, 0, 4, 2, source, 4, 0, 4, 2, 255));
    EXPECT_TRUE(AlphaBlendBitmap(canvas.dc(), 0, 0, 4, 2, source, 0, 2, 4, 2, 255));
    EXPECT_EQ(0, canvas.CountDifferent(0x00123456, 0, 0, 4, 2));
}

TEST(Bitmap, SetAlphaExceptColorSkipsTheKeyPixel) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 1));
    bitmap.SetPixel(0, 0, 0x00FF00FF);
    bitmap.SetPixel(1, 0, 0x00102030);
    bitmap.SetPixel(2, 0, 0x12FF00FF);
    bitmap.SetAlphaExceptColor(0xFF, 0x00FF00FF);
    EXPECT_EQ(0x00FF00FFu, bitmap.GetPixel(0, 0));
    EXPECT_EQ(0xFF102030u, bitmap.GetPixel(1, 0));
    EXPECT_EQ(0xFFFF00FFu, bitmap.GetPixel(2, 0)) << "the whole value is compared, alpha included";
}

TEST(Bitmap, EraseRegionClearsInsideOnly) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(10, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) bitmap.SetPixel(x, y, 0xFF336699);
    HRGN region = CreateRectRgn(2, 1, 5, 4);
    bitmap.EraseRegion(region);
    DeleteObject(region);
    ASSERT_EQ(10, bitmap.GetWidth());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            // A region's right and bottom edges are exclusive, so the rectangle covers columns 2
            // to 4 and rows 1 to 3.
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(inside ? 0u : 0xFF336699u, bitmap.GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST(Bitmap, EraseRegionOverEverythingLeavesOnlyZeros) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) bitmap.SetPixel(x, y, 0x80402010);
    HRGN region = CreateRectRgn(-10, -10, 100, 100);
    bitmap.EraseRegion(region);
    DeleteObject(region);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(0u, bitmap.GetPixel(x, y));
}

TEST(Bitmap, LayeredPresentationNeedsAWindowAndABitmap) {
    CVxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(4, 4));
    EXPECT_FALSE(bitmap.UpdateLayered(NULL, NULL, 0, 0, 255, AC_SRC_ALPHA, AC_SRC_OVER, 0, 0, ULW_ALPHA));
    RECT where = {0, 0, 4, 4};
    // Here the window and the rectangle are given, so the NULL first argument has to cause the
    // refusal.
    EXPECT_FALSE(UpdateLayeredFromBitmap(NULL, GetDesktopWindow(), &where, NULL, 0, 0, 255, AC_SRC_ALPHA,
                                         AC_SRC_OVER, 0, 0, ULW_ALPHA));
}

}  // namespace
