// The skins drawn with plain GDI, by state, read back at sample pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "element_support.h"

namespace {

// Canvas pixels read back as 0x00RRGGBB, so untouched paper compares equal to this value and pure
// red is 0xFF0000. A COLORREF keeps red in its low byte, which is why expectations written with
// RGB() pass through PixelOf first.
const uint32_t kPaper = 0x00FFFFFF;
// All bits set. The image list takes this state as a request for the undivided picture, while the
// horizontal skin draws sub-image 0 for it.
const DWORD kWhole = static_cast<DWORD>(-1);

// SetUp loads the tables before each test, so no test depends on what another one left loaded.
// Draw does nothing when the name has no skin: the canvas then stays paper and the colour
// expectations fail, instead of the test crashing.
class GdiSkinTest : public ::testing::Test {
protected:
    void SetUp() override { LoadKitTables(); }
    static CVxSkinBase* Skin(const char* name) { return SkinNamed(name); }
    static void Draw(const char* name, TestCanvas& canvas, RECT rect, DWORD state) {
        if (CVxSkinBase* skin = Skin(name)) skin->Draw(canvas.dc(), rect, state);
    }
};

// 9101: three 10-wide sub-images, red, green, blue.
TEST_F(GdiSkinTest, ImageListDrawsTheSubImageOfTheState) {
    const struct {
        DWORD state;
        uint32_t colour;
    } cases[] = {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}};
    for (const auto& c : cases) {
        // A new canvas for each state, so a pixel painted by the previous case cannot satisfy this
        // one.
        TestCanvas canvas(40, 12, kPaper);
        // The rectangle is 30 x 9 but the sub-image is 10 x 6, so the paint covers x 5 to 14 and y
        // 3 to 8. Pixels (14, 8) and (15, 5) sit on either side of that limit.
        Draw("fx_imglst", canvas, {5, 3, 35, 12}, c.state);
        EXPECT_EQ(c.colour, canvas.Rgb(5, 3)) << "state " << c.state;
        EXPECT_EQ(c.colour, canvas.Rgb(14, 8)) << "state " << c.state;
        EXPECT_EQ(kPaper, canvas.Rgb(15, 5)) << "one sub-image, natural size";
        EXPECT_EQ(kPaper, canvas.Rgb(6, 9)) << "the picture's height";
    }
}

TEST_F(GdiSkinTest, ImageListWithoutSubImagesDrawsOnlyTheWhole) {
    TestCanvas canvas(40, 8, kPaper);
    Draw("fx_imglst_whole", canvas, {0, 0, 40, 8}, 0);
    EXPECT_EQ(0, canvas.CountDifferent(kPaper, 0, 0, 40, 8)) << "a sub-image of an undivided picture";
    // The canvas is still all paper here, so what is read next comes from this draw. The picture
    // is 30 wide, which makes x 29 its last column and x 30 paper.
    Draw("fx_imglst_whole", canvas, {0, 0, 40, 8}, kWhole);
    EXPECT_EQ(0xFF0000u, canvas.Rgb(0, 0));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(29, 5));
    EXPECT_EQ(kPaper, canvas.Rgb(30, 0));
}

TEST_F(GdiSkinTest, ImageListStretchesToItsFixedSize) {
    TestCanvas canvas(50, 20, kPaper);
    // The rectangle is only 8 x 8 and gives just the position. From (2, 2) the fixed size of 40 x
    // 12 ends at x 41 and y 13.
    Draw("fx_imglst_stretch", canvas, {2, 2, 10, 10}, 2);
    EXPECT_EQ(0x0000FFu, canvas.Rgb(2, 2));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(41, 13)) << "stretched to 40 x 12";
    EXPECT_EQ(kPaper, canvas.Rgb(42, 5));
    EXPECT_EQ(kPaper, canvas.Rgb(5, 14));
}

TEST_F(GdiSkinTest, ImageListMaskLeavesMagentaTransparent) {
    // A ground that is neither white nor black, so a pixel showing it was really left alone and
    // not filled with a plain colour.
    TestCanvas canvas(4, 1, 0x00ABCDEF);
    Draw("fx_imglst_mask", canvas, {0, 0, 4, 1}, kWhole);
    EXPECT_EQ(PixelOf(RGB(10, 20, 30)), canvas.Rgb(0, 0));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(1, 0));
    EXPECT_EQ(0xABCDEFu, canvas.Rgb(3, 0));
}

// 9102: the frame picture of zones (see make_images.py).
TEST_F(GdiSkinTest, ImageFrameDrawsTheFrameAndItsCentre) {
    // The samples lie one or two pixels inside the edges: two opposite corners, the top edge, the
    // right edge and the centre, each with a colour of its own in the picture.
    TestCanvas canvas(100, 50, kPaper);
    Draw("fx_frame", canvas, {0, 0, 100, 50}, 0);
    EXPECT_EQ(PixelOf(RGB(200, 0, 0)), canvas.Rgb(1, 1));
    EXPECT_EQ(PixelOf(RGB(50, 0, 100)), canvas.Rgb(98, 48));
    EXPECT_EQ(PixelOf(RGB(0, 200, 0)), canvas.Rgb(50, 2));
    EXPECT_EQ(PixelOf(RGB(200, 0, 200)), canvas.Rgb(97, 25));
    EXPECT_EQ(PixelOf(RGB(9, 8, 7)), canvas.Rgb(50, 25));
}

TEST_F(GdiSkinTest, ImageFrameWithoutCentreColourLeavesTheCentre) {
    TestCanvas canvas(100, 50, kPaper);
    Draw("fx_frame_plain", canvas, {0, 0, 100, 50}, 0);
    // The last two numbers are the right and bottom limits, not a size: columns 4 to 95 are
    // counted, which leaves out the two painted side edges.
    EXPECT_EQ(0, canvas.CountDifferent(kPaper, 4, 0, 96, 50)) << "part \"middle\": no top, bottom or centre";
    EXPECT_EQ(PixelOf(RGB(200, 200, 0)), canvas.Rgb(1, 1)) << "the left edge runs the whole height";
    EXPECT_EQ(PixelOf(RGB(200, 0, 200)), canvas.Rgb(98, 48));
}

// 9103: four 30-wide sub-images; in sub-image k columns 0-9 are red,
// column 10 green and 11-29 blue, all of shade 20 + 60k.
uint32_t Shade(int k, int channel) { return uint32_t(20 + 60 * k) << (8 * (2 - channel)); }

// Bit 0x10 wins over the others, then 0x02, then 0x01, so 0x12 gives sub-image 3 and 0x03 gives 2.
// Bit 0x04 alone counts as normal. kWhole has every one of these bits set and still gives 0, so it
// cannot be handled by the bit tests.
TEST_F(GdiSkinTest, HorizontalExtendPicksTheSubImageOfTheState) {
    const struct {
        DWORD state;
        int subImage;
    } cases[] = {{0x12, 3}, {0x10, 3}, {0x03, 2}, {0x02, 2}, {0x01, 1}, {0x04, 0}, {0, 0}, {kWhole, 0}};
    for (const auto& c : cases) {
        TestCanvas canvas(160, 10, kPaper);
        Draw("fx_horz", canvas, {0, 2, 150, 10}, c.state);
        // For state 0x12 the sub-image is 3 and the shade 20 + 180 = 200, so the three samples are
        // 0xC80000, 0x00C800 and 0x0000C8. A wrong sub-image changes the shade, a wrong piece
        // changes the channel.
        EXPECT_EQ(Shade(c.subImage, 0), canvas.Rgb(5, 4)) << "left piece, state " << c.state;
        EXPECT_EQ(Shade(c.subImage, 1), canvas.Rgb(70, 4)) << "stretched column, state " << c.state;
        EXPECT_EQ(Shade(c.subImage, 2), canvas.Rgb(140, 4)) << "right piece, state " << c.state;
        EXPECT_EQ(kPaper, canvas.Rgb(150, 4));
        EXPECT_EQ(kPaper, canvas.Rgb(70, 8)) << "the picture's height, not the rectangle's";
    }
}

// fx_button: fill 101010, border FF0000, faces 202020 / 404040 / 808080.
TEST_F(GdiSkinTest, ButtonFacesFollowTheState) {
    const struct {
        DWORD state;
        uint32_t face;
    } cases[] = {{0, 0x202020}, {0x01, 0x404040}, {0x02, 0x808080}, {0x03, 0x808080},
                 {0x04, 0x202020}, {0x10, 0x101010}, {0x13, 0x101010}};
    for (const auto& c : cases) {
        TestCanvas canvas(40, 20, kPaper);
        Draw("fx_button", canvas, {0, 0, 40, 20}, c.state);
        EXPECT_EQ(c.face, canvas.Rgb(20, 10)) << "state " << c.state;
        EXPECT_EQ(0xFF0000u, canvas.Rgb(0, 10)) << "border, state " << c.state;
        EXPECT_EQ(0xFF0000u, canvas.Rgb(20, 19)) << "border, state " << c.state;
        EXPECT_EQ(0x101010u, canvas.Rgb(1, 10)) << "fill between border and face, state " << c.state;
    }
}

TEST_F(GdiSkinTest, ButtonWithoutBorderIsFaceToTheEdge) {
    TestCanvas canvas(40, 20, kPaper);
    Draw("fx_button_flat", canvas, {0, 0, 40, 20}, 0);
    EXPECT_EQ(0x202020u, canvas.Rgb(0, 10));
    EXPECT_EQ(0x202020u, canvas.Rgb(39, 19));
    // Starts black, because on white paper a white button could not be told from one that was not
    // drawn.
    TestCanvas unused(20, 10, 0);
    Draw("unusedbtn", unused, {0, 0, 20, 10}, 0);
    EXPECT_EQ(0xFFFFFFu, unused.Rgb(0, 0)) << "the program's own button skin is white throughout";
    EXPECT_EQ(0xFFFFFFu, unused.Rgb(10, 5));
}

TEST_F(GdiSkinTest, GradationBandThenTheEndColour) {
    TestCanvas canvas(40, 40, kPaper);
    Draw("fx_grad", canvas, {5, 5, 25, 35}, 0);
    // The band covers rows 5 to 14 of a rectangle that runs to row 34. Its ends are only bounded,
    // which leaves the exact colour steps free, while the rows after it must match the end colour
    // exactly.
    EXPECT_LT(canvas.Rgb(10, 5) & 0xFF, 0x20u) << "the band starts black";
    EXPECT_GT(canvas.Rgb(10, 14) & 0xFF, 0xD0u) << "and nears blue in its tenth row";
    EXPECT_EQ(0x0000FFu, canvas.Rgb(10, 15)) << "the other 20 rows are the end colour";
    EXPECT_EQ(0x0000FFu, canvas.Rgb(24, 34));
    EXPECT_EQ(kPaper, canvas.Rgb(4, 10));
    EXPECT_EQ(kPaper, canvas.Rgb(10, 35)) << "nothing outside the rectangle";
}

TEST_F(GdiSkinTest, GradationAcrossTheWholeWidth) {
    for (const char* name : {"fx_grad_h", "fx_grad_bad"}) {  // an unknown direction stays horizontal
        TestCanvas canvas(40, 6, kPaper);
        Draw(name, canvas, {0, 0, 40, 6}, 0);
        const uint32_t left = canvas.Rgb(0, 3), right = canvas.Rgb(39, 3);
        // Red fades into green from left to right. The bounds accept end columns that are a step
        // away from the pure colours.
        EXPECT_GT((left >> 16) & 0xFF, 0xE0u) << name;
        EXPECT_GT((right >> 8) & 0xFF, 0xE0u) << name;
        EXPECT_EQ(canvas.Rgb(20, 0), canvas.Rgb(20, 5)) << name << ": columns are flat";
    }
}

}  // namespace
