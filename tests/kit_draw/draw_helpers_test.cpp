// The stretched image pieces, the gradients and the bitmap copies.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit_canvas.h"
#include "vxwin/vx_bitblt.h"
#include "vxwin/vx_draw_image.h"
#include "vxwin/vx_gradient.h"
#include "vxwin/vx_image_pools.h"

namespace {

// The 9 x 9 frame picture: zones of columns 0-3, 4, 5-8 and rows 0-3, 4, 5-8.
const COLORREF kZone[3][3] = {{RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)},
                              {RGB(200, 200, 0), RGB(0, 200, 200), RGB(200, 0, 200)},
                              {RGB(100, 50, 0), RGB(0, 100, 50), RGB(50, 0, 100)}};
// White is used by none of the zones, so a pixel that was not drawn can be told from the pieces.
const uint32_t kPaper = 0x00FFFFFF;

CVxImage FrameImage() {
    CVxImage image;
    image.SetBitmap(VxBmpPool::Instance().GetBitmap(31006));
    return image;
}

struct Sample {
    int x, y;
    uint32_t pixel;
    const char* what;
};

void ExpectSamples(const TestCanvas& canvas, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) EXPECT_EQ(s.pixel, canvas.Rgb(s.x, s.y)) << s.what << " at " << s.x << "," << s.y;
}

TEST(DrawImgFrame, NinePiecesAroundTheCentreColour) {
    CVxImage image = FrameImage();
    TestCanvas canvas(100, 50, kPaper);
    const RECT rect = {0, 0, 100, 50};
    // The 4-pixel margins keep their size and what lies between them is stretched. In a 100 x 50
    // target the right pieces therefore start at 100 - 4 = 96 and the bottom pieces at 50 - 4 =
    // 46.
    DrawImgFrame(canvas.dc(), &image, &rect, 4, 4, RGB(9, 8, 7), 0x2F);
    ExpectSamples(canvas, {
        {1, 1, PixelOf(kZone[0][0]), "top-left corner"},
        {98, 1, PixelOf(kZone[0][2]), "top-right corner"},
        {1, 48, PixelOf(kZone[2][0]), "bottom-left corner"},
        {98, 48, PixelOf(kZone[2][2]), "bottom-right corner"},
        {50, 1, PixelOf(kZone[0][1]), "top edge"},
        {1, 25, PixelOf(kZone[1][0]), "left edge"},
        {50, 48, PixelOf(kZone[2][1]), "bottom edge"},
        {98, 25, PixelOf(kZone[1][2]), "right edge"},
        {50, 25, PixelOf(RGB(9, 8, 7)), "centre"},
        // The inner rectangle is (4, 4)-(96, 46).
        {4, 4, PixelOf(RGB(9, 8, 7)), "inner top-left"},
        {95, 45, PixelOf(RGB(9, 8, 7)), "inner bottom-right"},
        {3, 4, PixelOf(kZone[1][0]), "left of the inner rectangle"},
        {96, 45, PixelOf(kZone[1][2]), "right of the inner rectangle"},
    });
}

TEST(DrawImgFrame, TheMiddlePartDrawsOnlyTheSidesAndTheCentre) {
    CVxImage image = FrameImage();
    TestCanvas canvas(100, 50, kPaper);
    const RECT rect = {0, 0, 100, 50};
    // With neither the top nor the bottom piece asked for, the sides and the centre take over
    // their rows and run from 0 to 49.
    DrawImgFrame(canvas.dc(), &image, &rect, 4, 4, RGB(9, 8, 7), 0x2A);
    ExpectSamples(canvas, {
        {1, 1, PixelOf(kZone[1][0]), "left edge reaches the top"},
        {1, 48, PixelOf(kZone[1][0]), "left edge reaches the bottom"},
        {98, 1, PixelOf(kZone[1][2]), "right edge reaches the top"},
        {50, 1, PixelOf(RGB(9, 8, 7)), "centre instead of a top edge"},
        {50, 48, PixelOf(RGB(9, 8, 7)), "centre instead of a bottom edge"},
    });
}

TEST(DrawImgFrame, WithoutACentreColourTheCentreIsLeftAlone) {
    CVxImage image = FrameImage();
    TestCanvas canvas(100, 50, kPaper);
    const RECT rect = {0, 0, 100, 50};
    DrawImgFrame(canvas.dc(), &image, &rect, 4, 4, CLR_INVALID, 0x2F);
    // The counted area is exactly the inner rectangle. The check after it makes sure the border
    // was still drawn, since a call that drew nothing would pass this one too.
    EXPECT_EQ(0, canvas.CountDifferent(kPaper, 4, 4, 96, 46));
    EXPECT_EQ(PixelOf(kZone[0][1]), canvas.Rgb(50, 1));
}

TEST(DrawImgFrame, PartsLeaveOutTheirSides) {
    // Read together, the rows give the bits of a part: 0x01 is the top edge, 0x04 the bottom, 0x08
    // the left and 0x20 the right. For example 0x2B lacks 0x04 and so has no bottom edge, and 0x07
    // lacks both 0x08 and 0x20. Bit 0x02 is set in all five.
    struct PartCase {
        UINT part;
        bool top, bottom, left, right;
    } const cases[] = {
        {0x2B, true, false, true, true},   // "top"
        {0x2E, false, true, true, true},   // "bottom"
        {0x0F, true, true, true, false},   // "left"
        {0x07, true, true, false, false},  // "center"
        {0x27, true, true, false, true},   // "right"
    };
    for (const PartCase& c : cases) {
        CVxImage image = FrameImage();
        TestCanvas canvas(100, 50, kPaper);
        const RECT rect = {0, 0, 100, 50};
        DrawImgFrame(canvas.dc(), &image, &rect, 4, 4, CLR_INVALID, c.part);
        // Both sides of the comparison are booleans, so an edge that is drawn although its part
        // leaves it out fails just like one that is missing.
        EXPECT_EQ(c.top, canvas.Rgb(50, 1) == PixelOf(kZone[0][1])) << "top edge, part " << c.part;
        EXPECT_EQ(c.bottom, canvas.Rgb(50, 48) == PixelOf(kZone[2][1])) << "bottom edge, part " << c.part;
        EXPECT_EQ(c.left, canvas.Rgb(1, 25) == PixelOf(kZone[1][0])) << "left edge, part " << c.part;
        EXPECT_EQ(c.right, canvas.Rgb(98, 25) == PixelOf(kZone[1][2])) << "right edge, part " << c.part;
    }
}

// 30 x 6: columns 0-9 red, 10 green, 11-29 blue.
CVxImage HorzImage() {
    CVxImage image;
    image.SetBitmap(VxBmpPool::Instance().GetBitmap(31007));
    return image;
}

TEST(DrawImgHorzExtend, TheStretchColumnFillsTheMiddle) {
    CVxImage image = HorzImage();
    TestCanvas canvas(80, 20, kPaper);
    RECT rect = {10, 2, 70, 20};
    // The image splits at column 10 into 10 columns on the left, the one stretched column and 30 -
    // 10 - 1 = 19 on the right. The rectangle is 60 wide, which leaves 60 - 10 - 19 = 31 for the
    // middle.
    DrawImgHorzExtend(canvas.dc(), &image, rect, 10, -1);
    ExpectSamples(canvas, {
        {10, 3, PixelOf(RGB(220, 0, 0)), "left piece"},
        {19, 3, PixelOf(RGB(220, 0, 0)), "end of the left piece"},
        {20, 3, PixelOf(RGB(0, 220, 0)), "middle starts at left"},
        {50, 3, PixelOf(RGB(0, 220, 0)), "middle is 31 wide"},
        {51, 3, PixelOf(RGB(0, 0, 220)), "right piece is 19 wide"},
        {69, 7, PixelOf(RGB(0, 0, 220)), "right piece ends at the rectangle"},
        {30, 8, kPaper, "pieces keep the image's height"},
    });
}

TEST(DrawImgHorzExtend, ANarrowRectangleIsWidenedToTheImage) {
    CVxImage image = HorzImage();
    TestCanvas canvas(40, 6, kPaper);
    // Twenty columns cannot hold the end pieces of 10 and 19. The drawn width becomes the image's
    // 30, so the middle is the single column 10, blue ends at 29 and column 30 stays paper.
    RECT rect = {0, 0, 20, 6};
    DrawImgHorzExtend(canvas.dc(), &image, rect, 10, -1);
    EXPECT_EQ(PixelOf(RGB(0, 220, 0)), canvas.Rgb(10, 1));
    EXPECT_EQ(PixelOf(RGB(0, 0, 220)), canvas.Rgb(29, 1));
    EXPECT_EQ(kPaper, canvas.Rgb(30, 1));
}

// Gradients are compared with a little room: GradientFill's rounding is its own.
void ExpectNear(COLORREF expected, uint32_t pixel, const char* what) {
    EXPECT_TRUE(Near(pixel, PixelOf(expected), 8)) << what;
}

TEST(Gradient, TwoColoursRunTopToBottomInOneBand) {
    TestCanvas canvas(10, 40, kPaper);
    const RECT rect = {0, 0, 10, 40};
    GradientFillVert(canvas.dc(), &rect, RGB(255, 0, 0), RGB(0, 0, 255));
    ExpectNear(RGB(255, 0, 0), canvas.Rgb(5, 0), "top");
    // Row 20 of 40 is half way, where red has dropped to about 128 and blue has risen to the same.
    ExpectNear(RGB(128, 0, 128), canvas.Rgb(5, 20), "middle");
    ExpectNear(RGB(0, 0, 255), canvas.Rgb(5, 39), "bottom");
    EXPECT_EQ(canvas.Rgb(0, 20), canvas.Rgb(9, 20)) << "rows are flat";
}

TEST(Gradient, TwoColoursRunLeftToRight) {
    TestCanvas canvas(40, 10, kPaper);
    const RECT rect = {0, 0, 40, 10};
    GradientFillHorz(canvas.dc(), &rect, RGB(0, 255, 0), RGB(255, 255, 255));
    ExpectNear(RGB(0, 255, 0), canvas.Rgb(0, 5), "left");
    ExpectNear(RGB(128, 255, 128), canvas.Rgb(20, 5), "middle");
    ExpectNear(RGB(255, 255, 255), canvas.Rgb(39, 5), "right");
}

TEST(Gradient, StopsMakeOneBandEach) {
    TestCanvas canvas(10, 30, kPaper);
    const RECT rect = {0, 0, 10, 30};
    // A stop's number is the length of the band that ends there, not a position from the top. The
    // two tens give rows 0-9 from red to green and rows 10-19 from green to blue.
    const VxGradientStop stops[] = {{0, RGB(255, 0, 0)}, {10, RGB(0, 255, 0)}, {10, RGB(0, 0, 255)}};
    DrawGradientVert(canvas.dc(), &rect, stops, 3);
    ExpectNear(RGB(255, 0, 0), canvas.Rgb(5, 0), "first band starts red");
    ExpectNear(RGB(0, 255, 0), canvas.Rgb(5, 10), "second band starts green");
    // Row 19 is nine tenths through the second band: green is down to 255 / 10, about 25, and blue
    // is up to about 230.
    ExpectNear(RGB(0, 25, 230), canvas.Rgb(5, 19), "second band nears blue in its last row");
    EXPECT_EQ(kPaper, canvas.Rgb(5, 25)) << "no stop reaches past 20";
}

TEST(Gradient, AMissingLibraryIsReportedAndDrawsNothing) {
    TestCanvas canvas(10, 10, kPaper);
    TRIVERTEX vertices[2] = {MakeTriVertex(0, 0, RGB(0, 0, 0)), MakeTriVertex(10, 10, RGB(0, 0, 0))};
    // The numbers are indexes into the vertex array: the upper-left corner is vertex 0 and the
    // lower-right one is vertex 1.
    GRADIENT_RECT band = {0, 1};
    // Two ways to fail are covered: a library that cannot be loaded, and one that loads but does
    // not export the function.
    EXPECT_FALSE(CallGradientFillFrom(L"no_such_msimg.dll", canvas.dc(), vertices, 2, &band, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(CallGradientFillFrom(L"kernel32.dll", canvas.dc(), vertices, 2, &band, 1, GRADIENT_FILL_RECT_V))
        << "a library without GradientFill";
    EXPECT_EQ(0, canvas.CountDifferent(kPaper, 0, 0, 10, 10));
    // The same arguments succeed through the normal route, so the refusals above came from the
    // library and not from the vertices or the band.
    EXPECT_TRUE(CallGradientFill(canvas.dc(), vertices, 2, &band, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(0u, canvas.Rgb(5, 5));
}

TEST(Gradient, VerticesTakeTheHighBytes) {
    const TRIVERTEX v = MakeTriVertex(3, 4, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(3, v.x);
    EXPECT_EQ(4, v.y);
    // TRIVERTEX colours are 16 bits wide, so a channel is moved up by eight bits: 0x12 becomes
    // 0x1200.
    EXPECT_EQ(0x1200, v.Red);
    EXPECT_EQ(0x3400, v.Green);
    EXPECT_EQ(0x5600, v.Blue);
    EXPECT_EQ(0, v.Alpha);
}

TEST(BitBltHelpers, CopyIntoAndOutOfABitmap) {
    HBITMAP bitmap = VxBmpPool::Instance().GetBitmap(31007);
    TestCanvas canvas(30, 6, kPaper);
    ASSERT_TRUE(BitBltFromBitmap(canvas.dc(), 0, 0, 30, 6, bitmap, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelOf(RGB(0, 220, 0)), canvas.Rgb(10, 3));

    HDC screen = GetDC(NULL);
    HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(NULL, screen);
    // Copying from x = 9 puts source columns 9 to 12 into the target. These are the last red
    // column, the green one and two blue ones, so a shift by one column changes the result.
    ASSERT_TRUE(BitBltToBitmap(target, 0, 0, 4, 4, canvas.dc(), 9, 0, SRCCOPY));
    TestCanvas back(4, 4, kPaper);
    ASSERT_TRUE(BitBltFromBitmap(back.dc(), 0, 0, 4, 4, target, 0, 0, SRCCOPY));
    EXPECT_EQ(PixelOf(RGB(220, 0, 0)), back.Rgb(0, 0));
    EXPECT_EQ(PixelOf(RGB(0, 220, 0)), back.Rgb(1, 0));
    EXPECT_EQ(PixelOf(RGB(0, 0, 220)), back.Rgb(2, 0));
    // The test made this bitmap and has to delete it. The one from the pool is left alone, because
    // the pool hands out the same handle again.
    DeleteObject(target);
}

}  // namespace
