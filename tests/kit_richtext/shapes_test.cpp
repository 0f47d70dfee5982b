// The shaped and glowing elements: interior and exterior pixels of the
// rounded rectangles (Wine's GDI+ does not smooth edges, so no edge pixel
// is judged), the glow while hovered, and plain text where no glow fits.
#include <gtest/gtest.h>

#include "richtext_support.h"
#include "vxwin/controls/vx_glow_text.h"
#include "vxwin/controls/vx_round_rect.h"
#include "vxwin/controls/vx_shadow_text.h"
#include "vxwin/vx_control_creator.h"

namespace {

// Rgb gives a pixel as 0xRRGGBB, so these compare equal to it directly, while the canvas fills in
// these tests carry an alpha byte on top.
const uint32_t kWhite = 0xFFFFFF;
const uint32_t kRed = 0xFF0000;

class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override { LoadRichTextTables(); }

    // Loads the element at (10, 10, 110, 60) and paints it as its host would.
    void Paint(CVxWindow& element, const char* xml, TestCanvas& canvas) {
        // A failed ASSERT here leaves only Paint: the calling test goes on and judges a canvas
        // nothing was painted on.
        ASSERT_TRUE(LoadFromXml(element, xml));
        const RECT rect = MakeRect(10, 10, 110, 60);
        element.SetRect(&rect);
        // A new device context draws text opaquely on a white background. Without this the cells
        // behind the letters would turn white and count as glow in the hover test.
        SetBkMode(canvas.dc(), TRANSPARENT);
        EXPECT_TRUE(element.RedrawRegion(canvas.dc(), NULL));
    }
};

TEST_F(ShapesTest, TheControlCreatorMakesTheThreeShapes) {
    CVxControlCreator creator;
    const char* tags[] = {"rundrect", "rundrectpath", "shadowtext"};
    for (const char* tag : tags) {
        CVxWindow* element = creator.CreateControl(tag);
        ASSERT_TRUE(element != NULL) << tag;
        // The tag shows that the creator picked the right class, which a non-null pointer alone
        // does not. The test owns the new element and deletes it.
        EXPECT_STREQ(tag, element->GetTagName());
        delete element;
    }
}

TEST_F(ShapesTest, ARoundedRectangleFillsItsInsideOnly) {
    TestCanvas canvas(120, 70, 0xFFFFFFFF);
    CVxRoundRect element;
    Paint(element, "<rundrect class=\"rt_shape\" crbg=\"FF0000\" rndwidht=\"10\" rndheight=\"5\"/>", canvas);
    // Column 109 and row 59 still belong to the rectangle (10, 10, 110, 60), yet they are expected
    // white: the fill stops short of its last column and row. Read as radii, 10 and 5 put the
    // first corner's centre at (20, 15), and (11, 11) lies outside that ellipse, since 0.81 + 0.64
    // is more than 1.
    struct Probe {
        int x, y;
        uint32_t expected;
        const char* where;
    } probes[] = {
        {60, 35, kRed, "centre"},          {12, 35, kRed, "left middle"},      {60, 11, kRed, "top middle"},
        {107, 35, kRed, "right middle"},   {11, 11, kWhite, "top-left corner"}, {107, 58, kWhite, "bottom-right corner"},
        {109, 35, kWhite, "last column"},  {60, 59, kWhite, "last row"},         {5, 35, kWhite, "left of it"},
        {115, 35, kWhite, "right of it"},  {60, 65, kWhite, "below it"},
    };
    for (const Probe& p : probes) EXPECT_EQ(p.expected, canvas.Rgb(p.x, p.y)) << p.where;
}

TEST_F(ShapesTest, AZeroRadiusGivesAPlainRectangle) {
    // Rounding needs both values: 8 across with 0 down leaves the corner as square as no values at
    // all.
    for (const char* xml : {"<rundrect class=\"rt_shape\" crbg=\"FF0000\"/>",
                            "<rundrect class=\"rt_shape\" crbg=\"FF0000\" rndwidht=\"8\" rndheight=\"0\"/>"}) {
        // A fresh canvas for each layout, so that red left by the first cannot satisfy the second.
        TestCanvas canvas(120, 70, 0xFFFFFFFF);
        CVxRoundRect element;
        Paint(element, xml, canvas);
        EXPECT_EQ(kRed, canvas.Rgb(11, 11)) << "square corner: " << xml;
        EXPECT_EQ(kRed, canvas.Rgb(107, 57)) << xml;
        EXPECT_EQ(kRed, canvas.Rgb(60, 35)) << xml;
        EXPECT_EQ(kWhite, canvas.Rgb(9, 35)) << xml;
        EXPECT_EQ(kWhite, canvas.Rgb(60, 62)) << xml;
    }
}

TEST_F(ShapesTest, TheRoundedRectangleKeepsTheContainersBackground) {
    // A colour that nothing else in the test uses, so anything painted under the corner would
    // show.
    TestCanvas canvas(120, 70, 0xFF123456);
    CVxRoundRect element;
    Paint(element, "<rundrect class=\"rt_red_on_green\" crbg=\"FF0000\" rndwidht=\"10\" rndheight=\"10\"/>", canvas);
    EXPECT_EQ(0x123456u, canvas.Rgb(11, 11)) << "no element background behind the corner, though the style has one";
    EXPECT_EQ(kRed, canvas.Rgb(60, 35));
}

TEST_F(ShapesTest, AnOutlineWithoutFillLeavesTheInsideAlone) {
    TestCanvas canvas(120, 70, 0xFFFFFFFF);
    CVxRoundRectPath element;
    Paint(element, "<rundrectpath class=\"rt_shape\" crbg=\"FF0000\" crline=\"0000FF\" rndwidht=\"6\" rndheight=\"6\"/>",
          canvas);
    EXPECT_EQ(kWhite, canvas.Rgb(60, 35)) << "no fill without bdrawbg";
    // The bounds are left, top, right, bottom, the last two left out. Rows 8 to 12 surround the
    // edge at 10, because a pen may lie on both sides of it.
    EXPECT_GT(canvas.CountDifferent(kWhite, 58, 8, 62, 13), 0) << "the outline crosses the top edge";
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 14, 14, 104, 54)) << "inside the outline";
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 120, 8)) << "above the outline";

    TestCanvas filled(120, 70, 0xFFFFFFFF);
    CVxRoundRectPath withFill;
    // With no radii the corners are square, so the whole block from (12, 12) to (105, 55) can be
    // expected to be red.
    Paint(withFill, "<rundrectpath class=\"rt_shape\" crbg=\"FF0000\" bdrawbg=\"1\" crline=\"0000FF\" crlinealpha=\"0\"/>",
          filled);
    EXPECT_EQ(kRed, filled.Rgb(60, 35));
    EXPECT_EQ(0u, filled.CountDifferent(kRed, 12, 12, 106, 56)) << "an outline of alpha 0 is invisible";
}

TEST_F(ShapesTest, ShadowTextGlowsOnlyWhileHovered) {
    TestCanvas plain(120, 70, 0xFF000000), glowing(120, 70, 0xFF000000);
    CVXShadowText element;
    // Text colour and background mode belong to each device context. Both canvases need them, and
    // Paint sets the mode for the plain one only.
    SetTextColor(plain.dc(), RGB(0x20, 0x20, 0x20));
    SetTextColor(glowing.dc(), RGB(0x20, 0x20, 0x20));
    Paint(element, "<shadowtext crtext=\"202020\">重装 Brenvox</shadowtext>", plain);
    EXPECT_TRUE(element.NeedRedrawWhenStateChange());
    // The element keeps its text and rectangle, so the hover state is what sets the two pictures
    // apart.
    element.ModifyState(VX_STATE_HOVER, 0);
    SetBkMode(glowing.dc(), TRANSPARENT);
    element.RedrawRegion(glowing.dc(), NULL);
    // On black, dark text barely shows; the white glow around it does.
    int bright = 0;
    // The text's red is 0x20, and blending it with black only lowers it, so a red above 0x30 must
    // come from the glow.
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 110; ++x)
            if (glowing.Rgb(x, y) != 0 && ((glowing.Rgb(x, y) >> 16) & 0xFF) > 0x30) ++bright;
    EXPECT_GT(bright, 20) << "a glow of white";
    int brightPlain = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 110; ++x)
            if (((plain.Rgb(x, y) >> 16) & 0xFF) > 0x30) ++brightPlain;
    EXPECT_EQ(0, brightPlain) << "no glow when not hovered";
    EXPECT_EQ(0, glowing.CountDifferent(0, 0, 0, 120, 10)) << "nothing outside the element";
}

TEST_F(ShapesTest, ShadowTextWithoutHoverShadowNeverGlows) {
    CVXShadowText element;
    ASSERT_TRUE(LoadFromXml(element, "<shadowtext hovershadow=\"0\">x</shadowtext>"));
    EXPECT_FALSE(element.NeedRedrawWhenStateChange()) << "unless its style asks for it";
}

TEST_F(ShapesTest, ShadowTextMeasuresRoomForTheGlow) {
    CVXShadowText glowing;
    ASSERT_TRUE(LoadFromXml(glowing, "<shadowtext>Brenvox</shadowtext>"));
    RECT measured;
    glowing.GetRect(&measured);
    SIZE size = {0, 0};
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, VxFontPool::Instance().GetFont(0));
    GetTextExtentPoint32W(dc, L"Brenvox", 7, &size);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    EXPECT_EQ(size.cx + 4, measured.right - measured.left);
    EXPECT_EQ(size.cy + 4, measured.bottom - measured.top);

    CVXShadowText placed;
    ASSERT_TRUE(LoadFromXml(placed, "<shadowtext pos=\"0,0,50,20\">Brenvox</shadowtext>"));
    // Starts at a size unlike 50 by 20, so the values checked below can only have been written by
    // the element. The message carries a SIZE here, not the structure a Win32 window gets.
    SIZE extent = {300, 200};
    placed.SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&extent));
    EXPECT_EQ(50, extent.cx) << "four pos items keep their own size";
    EXPECT_EQ(20, extent.cy);
}

// Under 6 pixels there is no glow to blur: the text is still drawn, plainly.
TEST_F(ShapesTest, ATinyGlowingTextFallsBackToPlainText) {
    TestCanvas canvas(120, 70, 0xFFFFFFFF);
    HDC dc = canvas.dc();
    SelectObject(dc, VxFontPool::Instance().GetFont(0));
    SetTextColor(dc, 0);
    // It is 90 wide but only 5 high: one side under 6 is enough to rule out the glow.
    const RECT tiny = MakeRect(10, 10, 100, 15);
    // The routine only reports that it cannot glow. Drawing the text plainly is left to its
    // caller, as the element does below.
    EXPECT_FALSE(DrawGlowText(dc, L"WWW", -1, &tiny, 0, TRUE, 0, 254, 0xFFFFFFFF));
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 120, 70)) << "the routine itself draws nothing then";

    CVXShadowText element;
    ASSERT_TRUE(LoadFromXml(element, "<shadowtext crtext=\"000000\">WWW</shadowtext>"));
    const RECT rect = MakeRect(10, 10, 100, 15);
    element.SetRect(&rect);
    element.ModifyState(VX_STATE_HOVER, 0);
    SetBkMode(dc, TRANSPARENT);
    element.RedrawRegion(dc, NULL);
    // The band is taller than the 5-pixel rectangle, so the check does not depend on where the
    // text sits vertically.
    EXPECT_GT(canvas.CountDifferent(kWhite, 10, 0, 100, 20), 0) << "the element draws its text plainly";
}

}  // namespace
