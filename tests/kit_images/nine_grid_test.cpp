// The nine-grid image over a 100 x 100 skin of nine zones (edges at 30 and
// 70; the centre's top-left 20 x 20 in white of its own).
#include "images_support.h"
#include "vxwin/controls/vx_expend_img.h"

namespace {

const uint32_t kTopLeft = Rgb(200, 0, 0);
const uint32_t kTop = Rgb(0, 200, 0);
const uint32_t kTopRight = Rgb(0, 0, 200);
const uint32_t kLeft = Rgb(200, 200, 0);
const uint32_t kCentre = Rgb(128, 0, 128);
const uint32_t kRight = Rgb(0, 200, 200);
const uint32_t kBottomLeft = Rgb(100, 50, 0);
const uint32_t kBottom = Rgb(0, 100, 50);
const uint32_t kBottomRight = Rgb(50, 0, 100);
const uint32_t kCentreCorner = Rgb(255, 255, 255);
const uint32_t kBackground = Rgb(0, 0, 0);

const char* const kMargins30 =
    "<expendimg skin=\"ki_nine\" margin_left=\"30\" margin_right=\"30\" margin_top=\"30\" margin_bottom=\"30\"";

std::unique_ptr<CVxExpendImg> Grid(const char* extra, int width, int height) {
    CStringA xml(kMargins30);
    xml += extra;
    xml += "/>";
    return Made<CVxExpendImg>(xml, 10, 10, 10 + width, 10 + height);
}

class NineGridTest : public ImageTablesTest {};

TEST_F(NineGridTest, LargerElementKeepsCornersAndStretchesEdgesAndCentre) {
    TestCanvas canvas(320, 220);
    std::unique_ptr<CVxExpendImg> grid = Grid("", 300, 200);
    Paint(*grid, canvas);
    // Element at (10, 10), 300 x 200: corners 30 x 30 unscaled.
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {12, 12, kTopLeft},        {38, 38, kTopLeft},      {281, 12, kTopRight}, {307, 38, kTopRight},
        {12, 181, kBottomLeft},    {38, 207, kBottomLeft},  {307, 207, kBottomRight},
        // The left edge stretched from 40 to 140 pixels high (y 40 to 180).
        {20, 42, kLeft},           {20, 110, kLeft},        {20, 178, kLeft},
        {300, 110, kRight},        {150, 20, kTop},         {150, 200, kBottom},
        // The centre from 40 x 40 to 240 x 140: its white quarter is 120 x 70.
        {45, 45, kCentreCorner},   {155, 105, kCentreCorner}, {170, 120, kCentre}, {270, 170, kCentre},
        {5, 5, kBackground},       {315, 215, kBackground},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(canvas.Rgb(p.x, p.y), p.colour)) << p.x << "," << p.y;
}

TEST_F(NineGridTest, SmallerElementCutsTheMiddleInsteadOfSqueezingIt) {
    TestCanvas canvas(100, 100);
    std::unique_ptr<CVxExpendImg> grid = Grid("", 80, 80);
    Paint(*grid, canvas);
    // The 20 x 20 centre is the top-left of the skin's middle: all white.
    EXPECT_EQ(20 * 20, CountNear(canvas, kCentreCorner, 40, 40, 60, 60));
    EXPECT_TRUE(Near(canvas.Rgb(20, 20), kTopLeft));
    EXPECT_TRUE(Near(canvas.Rgb(85, 85), kBottomRight));
    EXPECT_TRUE(Near(canvas.Rgb(50, 20), kTop));
    EXPECT_TRUE(Near(canvas.Rgb(20, 50), kLeft));
}

TEST_F(NineGridTest, StretchSqueezesOnlyTheCentre) {
    TestCanvas canvas(100, 100);
    std::unique_ptr<CVxExpendImg> grid = Grid(" stretch=\"1\"", 80, 80);
    Paint(*grid, canvas);
    // The whole 40 x 40 middle squeezed into 20 x 20: its white quarter is 10 x 10.
    EXPECT_TRUE(Near(canvas.Rgb(43, 43), kCentreCorner));
    EXPECT_TRUE(Near(canvas.Rgb(56, 56), kCentre));
    EXPECT_TRUE(Near(canvas.Rgb(20, 20), kTopLeft));
}

TEST_F(NineGridTest, SkinAlphaBlendsTheWholeGrid) {
    TestCanvas canvas(320, 220);
    std::unique_ptr<CVxExpendImg> grid = Grid(" skinalpha=\"128\"", 300, 200);
    Paint(*grid, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(20, 20), Rgb(100, 0, 0), 2));
    EXPECT_TRUE(Near(canvas.Rgb(150, 20), Rgb(0, 100, 0), 2));
    EXPECT_TRUE(Near(canvas.Rgb(250, 150), Rgb(64, 0, 64), 2));
}

TEST_F(NineGridTest, NoMarginsDrawOnlyTheCentre) {
    // Larger than the skin with stretch: the whole skin stretched over the element.
    TestCanvas stretched(220, 220);
    std::unique_ptr<CVxExpendImg> whole =
        Made<CVxExpendImg>("<expendimg skin=\"ki_nine\" stretch=\"1\"/>", 10, 10, 210, 210);
    Paint(*whole, stretched);
    EXPECT_TRUE(Near(stretched.Rgb(20, 20), kTopLeft));
    EXPECT_TRUE(Near(stretched.Rgb(200, 200), kBottomRight));
    EXPECT_TRUE(Near(stretched.Rgb(110, 110), kCentre));

    // Smaller than the skin without stretch: its top-left part, cut.
    TestCanvas cut(60, 60);
    std::unique_ptr<CVxExpendImg> part = Made<CVxExpendImg>("<expendimg skin=\"ki_nine\"/>", 10, 10, 50, 50);
    Paint(*part, cut);
    EXPECT_TRUE(Near(cut.Rgb(20, 20), kTopLeft));
    EXPECT_TRUE(Near(cut.Rgb(45, 45), kCentreCorner));
}

// Pixels of the canvas outside the rectangle that differ from the background.
int DrawnOutside(const TestCanvas& canvas, const RECT& inside) {
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const POINT point = {x, y};
            if (!PtInRect(&inside, point) && canvas.Rgb(x, y) != kBackground) ++count;
        }
    return count;
}

TEST_F(NineGridTest, NothingIsDrawnWithoutSkinOrArea) {
    TestCanvas canvas(60, 60);
    std::unique_ptr<CVxExpendImg> missing = Made<CVxExpendImg>("<expendimg skin=\"ki_no_such\"/>", 0, 0, 50, 50);
    Paint(*missing, canvas);
    std::unique_ptr<CVxExpendImg> empty = Made<CVxExpendImg>(
        "<expendimg skin=\"ki_nine\" margin_left=\"30\" margin_right=\"30\"/>", 10, 10, 10, 40);
    Paint(*empty, canvas);
    EXPECT_EQ(0, canvas.CountDifferent(kBackground, 0, 0, 60, 60));
}

// Margins wider or taller than the element draw nothing outside it, on any
// side, and nothing breaks.
TEST_F(NineGridTest, MarginsLargerThanTheElementDrawNothingOutsideIt) {
    struct Case {
        int width, height;
        const char* extra;
    } const cases[] = {
        {20, 20, ""}, {20, 80, ""}, {80, 20, ""}, {59, 59, ""}, {1, 1, ""}, {20, 20, " stretch=\"1\""},
        {20, 80, " stretch=\"1\""}, {80, 20, " stretch=\"1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << c.extra);
        TestCanvas canvas(120, 120);
        std::unique_ptr<CVxExpendImg> grid = Grid(c.extra, c.width, c.height);
        Paint(*grid, canvas);
        const RECT target = {10, 10, 10 + c.width, 10 + c.height};
        EXPECT_EQ(0, DrawnOutside(canvas, target));
        if (c.width >= 20 && c.height >= 20) {
            EXPECT_GT(canvas.CountDifferent(kBackground, target.left, target.top, target.right, target.bottom), 0)
                << "the element itself is drawn";
        }
    }
}

TEST_F(NineGridTest, WindowShadowFillsTheRectangleWithTheShadowSkin) {
    TestCanvas canvas(200, 150);
    VxPaintWindowShadow(canvas.dc(), RECT{0, 0, 200, 150});
    GdiFlush();
    // The shadow skin is dark and translucent towards the outside; its middle
    // is left for the window that covers it.
    int drawn = 0;
    for (int x = 0; x < 200; ++x) drawn += (canvas.At(x, 20) >> 24) != 0;
    EXPECT_GT(drawn, 150);
}

}  // namespace
