// One picture made the way the kit's painters make theirs: a decoded PNG
// resource, a gradient band and a line of Chinese text in the pool's font.
#include <gtest/gtest.h>

#include "kit_canvas.h"
#include "vxwin/vx_bitmap.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_gradient.h"
#include "vxwin/vx_image_pools.h"
#include "vxwin/vx_text_draw.h"

namespace {

TEST(Scene, APngAGradientAndChineseTextTogether) {
    TestCanvas canvas(200, 120, 0x00FFFFFF);

    // The 4 x 2 resource picture, eight times its size, at (8, 8).
    CVxBitmap picture;
    ASSERT_TRUE(picture.CreateFromImage(VxPngPool::Instance().GetImage(31001)));
    ASSERT_TRUE(AlphaBlendBitmap(canvas.dc(), 8, 8, 32, 16, picture, 0, 0, 4, 2, 255));

    const RECT band = {0, 40, 200, 60};
    GradientFillHorz(canvas.dc(), &band, RGB(0, 0, 0), RGB(0, 0, 250));

    HGDIOBJ oldFont = SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0x0400));
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    RECT textBox = {10, 70, 190, 110};
    DrawTextYaHeiAdjusted(canvas.dc(), L"一键重装系统", -1, &textBox, DT_SINGLELINE | DT_VCENTER, FALSE,
                          RGB(0, 0, 0), 0);
    RECT measured = textBox;
    DrawTextW(canvas.dc(), L"一键重装系统", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(canvas.dc(), oldFont);

    // The picture, read in the middle of each enlarged pixel.
    EXPECT_EQ(0xFF0000u, canvas.Rgb(8 + 4, 8 + 4)) << "opaque red";
    EXPECT_EQ(0x7FFF7Fu, canvas.Rgb(16 + 4, 8 + 4)) << "half green over white";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(24 + 4, 8 + 4)) << "transparent";
    EXPECT_EQ(0x0000FFu, canvas.Rgb(32 + 4, 8 + 4)) << "opaque blue";
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(24 + 4, 16 + 4)) << "yellow";

    // The band runs from black to blue.
    EXPECT_LT(canvas.Rgb(2, 50) & 0xFF, 0x10u);
    EXPECT_GT(canvas.Rgb(197, 50) & 0xFF, 0xE0u);
    EXPECT_EQ(0u, canvas.Rgb(100, 50) & 0xFFFF00) << "no red or green in a black-to-blue band";

    // Six CJK glyphs of the 16-pixel font leave plenty of ink in their box
    // and none outside the line.
    EXPECT_GE(measured.right - measured.left, 6 * 12) << "the glyphs are not boxes of a narrow fallback";
    EXPECT_GT(canvas.CountDifferent(0x00FFFFFF, 10, 70, 190, 110), 150);
    EXPECT_EQ(0, canvas.CountDifferent(0x00FFFFFF, 0, 110, 200, 120));
}

}  // namespace
