// The skin image elements drawn into a canvas and read back by pixel. The
// test skins are solid bands and quadrants (make_fixtures.py), so every
// pixel tells which part of which skin landed there.
#include <climits>

#include "images_support.h"
#include "vxwin/controls/vx_image_elements.h"
#include "vxwin/controls/vx_image_wnd.h"

namespace {

// Draws the skin image elements on a white canvas and decides from single pixels which part of a
// skin was shown, where and how strongly. Most tests give a list of markup, pixel and expected
// colour to a helper, or build one element, paint it and look at several points. The points are
// chosen inside solid colour areas, away from their borders. White means that nothing was drawn
// there, which is the expected result for unknown skins, unknown clip types and parts beyond the
// picture. The closing tests ask elements for their size instead of painting them.
const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kRed = Rgb(255, 0, 0);
const uint32_t kGreen = Rgb(0, 255, 0);
const uint32_t kBlue = Rgb(0, 0, 255);
const uint32_t kYellow = Rgb(255, 255, 0);

class ImageControlsTest : public ImageTablesTest {};

// -- img ---------------------------------------------------------------------

TEST_F(ImageControlsTest, ImageDrawsTheSkinWithSubAsItsState) {
    // The strip has three frames of 10 x 10 in red, green and blue, and the element is as large as
    // one frame. Sub 4 therefore wraps to 4 mod 3 = 1, green. The last row looks at (2, 2),
    // outside the element, which starts at 5.
    const PixelCase cases[] = {
        {"<img skin=\"ki_strip\" sub=\"1\"/>", 10, 10, kGreen},
        {"<img skin=\"ki_strip\" sub=\"4\"/>", 10, 10, kGreen},  // 4 mod 3 frames
        {"<img skin=\"ki_strip\" sub=\"2\"/>", 10, 10, kBlue},
        {"<img skin=\"ki_strip\"/>", 10, 10, kRed},  // sub -1: the whole strip, frame 0 first
        {"<img skin=\"ki_strip\" sub=\"1\"/>", 2, 2, kWhite},
    };
    ExpectPixels<CVxImageWnd>(cases, RECT{5, 5, 15, 15}, 20, 20);
}

TEST_F(ImageControlsTest, ImageWithoutAKnownSkinDrawsNothing) {
    TestCanvas canvas(20, 20, 0xFFFFFFFF);
    std::unique_ptr<CVxImageWnd> image = Made<CVxImageWnd>("<img skin=\"ki_no_such_skin\"/>", 0, 0, 20, 20);
    Paint(*image, canvas);
    // An unknown skin is no error: the element loads and paints, but leaves the canvas as it was.
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 20, 20));
}

TEST_F(ImageControlsTest, RectangleClipShowsTheSkinOnlyInsideTheSquare) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImageWnd> image =
        Made<CVxImageWnd>("<img skin=\"ki_quad\" cliptype=\"2\" clipparam=\"10,10,20,20\"/>", 0, 0, 40, 40);
    // The last two clip numbers are a width and a height, so the square runs from 10 to 10 + 20 =
    // 30. Read as right and bottom they would end it at 20, and the points at 25 below would be
    // white.
    Paint(*image, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(14, 14), kRed));
    EXPECT_TRUE(Near(canvas.Rgb(25, 14), kGreen));
    EXPECT_TRUE(Near(canvas.Rgb(14, 25), kBlue));
    EXPECT_TRUE(Near(canvas.Rgb(25, 25), kYellow));
    for (const POINT& outside : {POINT{5, 5}, POINT{35, 35}, POINT{35, 15}, POINT{15, 35}}) {
        EXPECT_TRUE(Near(canvas.Rgb(outside.x, outside.y), kWhite)) << outside.x << "," << outside.y;
    }
}

TEST_F(ImageControlsTest, ClipAlphaScalesOpacityAndMinusOneLeavesItOpaque) {
    // Alpha is a percentage here: 50 mixes half of the red with the white canvas, giving 255, 128,
    // 128. On imgex the attribute of the same name runs to 255 instead. Zero hides the skin, while
    // -1 acts like a missing attribute.
    const PixelCase cases[] = {
        {"<img skin=\"ki_quad\" cliptype=\"2\" clipparam=\"0,0,40,40\" alpha=\"50\"/>", 8, 8, Rgb(255, 128, 128)},
        {"<img skin=\"ki_quad\" cliptype=\"2\" clipparam=\"0,0,40,40\" alpha=\"-1\"/>", 8, 8, kRed},
        {"<img skin=\"ki_quad\" cliptype=\"2\" clipparam=\"0,0,40,40\"/>", 8, 8, kRed},
        {"<img skin=\"ki_quad\" cliptype=\"2\" clipparam=\"0,0,40,40\" alpha=\"0\"/>", 8, 8, kWhite},
    };
    ExpectPixels<CVxImageWnd>(cases, RECT{0, 0, 40, 40}, 40, 40, 3);
}

TEST_F(ImageControlsTest, PieClipShowsOnlyTheSweptQuarter) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    // From 0 degrees (the +x axis) sweeping 90 towards +y: the lower right quarter.
    std::unique_ptr<CVxImageWnd> image =
        Made<CVxImageWnd>("<img skin=\"ki_quad\" cliptype=\"1\" clipparam=\"0,0,40,40,0,90\"/>", 0, 0, 40, 40);
    Paint(*image, canvas);
    // The four points lie 10 to 11 pixels from the centre (20, 20), well within the circle of
    // radius 20. The three white ones are therefore cut by the angle and not by the outline.
    EXPECT_TRUE(Near(canvas.Rgb(27, 27), kYellow));
    EXPECT_TRUE(Near(canvas.Rgb(12, 12), kWhite));
    EXPECT_TRUE(Near(canvas.Rgb(27, 12), kWhite));
    EXPECT_TRUE(Near(canvas.Rgb(12, 27), kWhite));
}

TEST_F(ImageControlsTest, ParallelogramClipDrawsOntoTheThreeCorners) {
    TestCanvas canvas(60, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImageWnd> image =
        Made<CVxImageWnd>("<img skin=\"ki_quad\" cliptype=\"3\" clipparam=\"10,0,50,0,10,40\"/>", 0, 0, 40, 40);
    // The numbers are the upper left, upper right and lower left corners: (10, 0), (50, 0) and
    // (10, 40). Here they move the 40 x 40 skin 10 pixels to the right, so (15, 5) shows its point
    // (5, 5). The picture reaches column 50, past the element's right edge at 40, and is still
    // drawn there.
    Paint(*image, canvas);
    EXPECT_TRUE(Near(canvas.Rgb(5, 5), kWhite));
    EXPECT_TRUE(Near(canvas.Rgb(15, 5), kRed));
    EXPECT_TRUE(Near(canvas.Rgb(45, 5), kGreen));
    EXPECT_TRUE(Near(canvas.Rgb(45, 35), kYellow));
}

TEST_F(ImageControlsTest, AnUnknownClipTypeShowsNothing) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImageWnd> image =
        Made<CVxImageWnd>("<img skin=\"ki_quad\" cliptype=\"4\" clipparam=\"0,0,40,40\"/>", 0, 0, 40, 40);
    // An unknown type must not fall back on drawing the skin unclipped.
    Paint(*image, canvas);
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 40, 40));
}

TEST(ClipParamsTest, EmptyPiecesAreSkippedAndAtMostTwentyAreRead) {
    // Left without values on purpose of the check on p[2]: the parser has to set the entries it
    // does not read to zero.
    int p[kVxMaxClipParams];
    EXPECT_EQ(2, ParseClipParams(L"5,,7", p));
    EXPECT_EQ(5, p[0]);
    EXPECT_EQ(7, p[1]);
    EXPECT_EQ(0, p[2]);

    CString many;
    for (int i = 1; i <= 25; ++i) {
        CString piece;
        piece.Format(L"%d,", i);
        many += piece;
    }
    // The text holds 25 numbers for an array of 20. The parser must stop at the end of the array
    // and report 20, not the number of pieces it was offered.
    EXPECT_EQ(kVxMaxClipParams, ParseClipParams(many, p));
    EXPECT_EQ(1, p[0]);
    EXPECT_EQ(20, p[19]);

    // A piece that is no number counts as 0 and keeps its place, so 9 stays third. Only an empty
    // piece is dropped and moves the later ones forward.
    EXPECT_EQ(3, ParseClipParams(L"-4,x,9", p));
    EXPECT_EQ(-4, p[0]);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ(9, p[2]);
    EXPECT_EQ(0, ParseClipParams(L"", p));
}

// -- imgbg -------------------------------------------------------------------

TEST_F(ImageControlsTest, TiledBackgroundDrawsOnlyWholeTiles) {
    TestCanvas canvas(40, 30, 0xFFFFFFFF);
    // The tile is 10 x 10, so 35 / 10 = 3 columns and 25 / 10 = 2 rows fit. The 5 pixels left over
    // on the right and at the bottom stay white; no partial tile is drawn there.
    std::unique_ptr<CVxImageBg> tiled = Made<CVxImageBg>("<imgbg skin=\"ki_tile\" fill=\"1\"/>", 0, 0, 35, 25);
    Paint(*tiled, canvas);
    // Three columns and two rows of 10 x 10 tiles, each half (200,0,0) and half (0,0,200).
    EXPECT_EQ(3 * 2 * 5 * 10, CountNear(canvas, Rgb(200, 0, 0), 0, 0, 40, 30));
    EXPECT_EQ(3 * 2 * 5 * 10, CountNear(canvas, Rgb(0, 0, 200), 0, 0, 40, 30));
    // In the third column, which starts at 20, column 22 falls in the left half of the tile and
    // column 27 in the right half.
    EXPECT_TRUE(Near(canvas.Rgb(22, 12), Rgb(200, 0, 0)));
    EXPECT_TRUE(Near(canvas.Rgb(27, 12), Rgb(0, 0, 200)));
    // Both points are inside the element but beyond the last whole tile, one to the right and one
    // below.
    EXPECT_TRUE(Near(canvas.Rgb(32, 5), kWhite));
    EXPECT_TRUE(Near(canvas.Rgb(5, 22), kWhite));
}

TEST_F(ImageControlsTest, TiledBackgroundWithoutFillDrawsNothing) {
    TestCanvas canvas(40, 30, 0xFFFFFFFF);
    std::unique_ptr<CVxImageBg> tiled = Made<CVxImageBg>("<imgbg skin=\"ki_tile\"/>", 0, 0, 35, 25);
    Paint(*tiled, canvas);
    // A skin alone is not enough: without the fill attribute the background stays empty.
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 40, 30));
}

// -- scrollimg ---------------------------------------------------------------

TEST_F(ImageControlsTest, ScrollImageShowsTheOffsetPart) {
    // Each skin is 40 pixels long in four bands of 10, and the element shows 10 of them.
    // Horizontally, hpos 20 starts at the third band, blue. Vertically, the first row shown is 40
    // - 10 - vpos, so vpos 10 starts at row 20, blue, and vpos 30 at row 0, red. With neither
    // scroll attribute set nothing is drawn, as the last row expects.
    const PixelCase cases[] = {
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"0\"/>", 10, 10, kRed},
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"20\"/>", 10, 10, kBlue},
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"30\"/>", 10, 10, kYellow},
        // vpos counts from the bottom of the picture.
        {"<scrollimg skin=\"ki_vbands\" vscroll=\"1\" vpos=\"0\"/>", 10, 10, kYellow},
        {"<scrollimg skin=\"ki_vbands\" vscroll=\"1\" vpos=\"10\"/>", 10, 10, kBlue},
        {"<scrollimg skin=\"ki_vbands\" vscroll=\"1\" vpos=\"30\"/>", 10, 10, kRed},
        // hscroll wins over vscroll.
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"10\" vscroll=\"1\" vpos=\"0\"/>", 10, 10, kGreen},
        {"<scrollimg skin=\"ki_hbands\"/>", 10, 10, kWhite},
    };
    ExpectPixels<CVxImageScroll>(cases, RECT{5, 5, 15, 15}, 20, 20);
}

// -- imgex and imgex2 --------------------------------------------------------

TEST_F(ImageControlsTest, ImageExDrawsOneFrameAtItsAlpha) {
    // The pixel (15, 15) lies outside a 10 x 10 frame drawn at its own size, so its colour proves
    // that the frame is stretched over the 20 x 20 element. Alpha runs to 255 here: at 128 the
    // white canvas keeps 127 / 255 of its share, which leaves 127 in red and blue. Without sub the
    // first frame is taken.
    const PixelCase cases[] = {
        {"<imgex skin=\"ki_strip\"/>", 15, 15, kRed},
        {"<imgex skin=\"ki_strip\" sub=\"2\"/>", 15, 15, kBlue},
        {"<imgex skin=\"ki_strip\" sub=\"1\" alpha=\"128\"/>", 15, 15, Rgb(127, 255, 127)},
        {"<imgex skin=\"ki_strip\" sub=\"1\" alpha=\"0\"/>", 15, 15, kWhite},
    };
    ExpectPixels<CVxImageEx>(cases, RECT{0, 0, 20, 20}, 20, 20, 3);
}

TEST_F(ImageControlsTest, ImageEx2CutsToTheCommonSizeUnlessStretched) {
    const PixelCase cases[] = {
        // A 10 x 10 frame in a 20 x 20 element: cut, not stretched.
        {"<imgex2 skin=\"ki_strip\" sub=\"1\"/>", 5, 5, kGreen},
        {"<imgex2 skin=\"ki_strip\" sub=\"1\"/>", 15, 15, kWhite},
        {"<imgex2 skin=\"ki_strip\" sub=\"1\" stretch=\"1\"/>", 15, 15, kGreen},
        // From row 5 down: 5 rows drawn at the top of the element.
        {"<imgex2 skin=\"ki_strip\" sub=\"1\" topdraw=\"5\"/>", 5, 2, kGreen},
        {"<imgex2 skin=\"ki_strip\" sub=\"1\" topdraw=\"5\"/>", 5, 7, kWhite},
        // Beyond the picture: an empty source.
        {"<imgex2 skin=\"ki_strip\" sub=\"1\" topdraw=\"50\"/>", 2, 2, kWhite},
        {"<imgex2 skin=\"ki_strip\" sub=\"1\" topdraw=\"50\" stretch=\"1\"/>", 2, 2, kWhite},
    };
    // The element is twice the size of a frame, which is what lets these rows tell cutting from
    // stretching.
    ExpectPixels<CVxImageEx2>(cases, RECT{0, 0, 20, 20}, 20, 20);
}

// Gives the elements one function type returning the base class, so that a table can hold a maker
// for each case. The caller owns the result.
template <class Element>
CVxWindow* MakeElement() {
    return new Element;
}

// Offsets and frame numbers near the ends of the int range name a part far
// outside the picture (or one too large to draw): nothing is drawn. In
// 32-bit arithmetic some of them wrapped round to a frame of the picture.
TEST_F(ImageControlsTest, HugeOffsetsAndFramesDrawNothing) {
    // The frame numbers are chosen for their product with the frame width of 10. 429496730 * 10 is
    // 2^32 + 4, which in 32 bits becomes 4, and -429496729 * 10 becomes 6; both would be columns
    // of the first frame. The offset has to be computed in a wider type and then found to be
    // outside.
    struct Case {
        const char* xml;
        CVxWindow* (*make)();
    } const cases[] = {
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"2147483640\"/>", &MakeElement<CVxImageScroll>},
        {"<scrollimg skin=\"ki_hbands\" hscroll=\"1\" hpos=\"-2147483648\"/>", &MakeElement<CVxImageScroll>},
        {"<scrollimg skin=\"ki_vbands\" vscroll=\"1\" vpos=\"-2147483648\"/>", &MakeElement<CVxImageScroll>},
        {"<scrollimg skin=\"ki_vbands\" vscroll=\"1\" vpos=\"2147483647\"/>", &MakeElement<CVxImageScroll>},
        {"<imgex skin=\"ki_strip\" sub=\"429496730\"/>", &MakeElement<CVxImageEx>},
        {"<imgex skin=\"ki_strip\" sub=\"-429496729\"/>", &MakeElement<CVxImageEx>},
        {"<imgex skin=\"ki_strip\" sub=\"2147483647\"/>", &MakeElement<CVxImageEx>},
        {"<imgex2 skin=\"ki_strip\" sub=\"429496730\"/>", &MakeElement<CVxImageEx2>},
        {"<imgex2 skin=\"ki_strip\" sub=\"429496730\" stretch=\"1\"/>", &MakeElement<CVxImageEx2>},
        {"<imgex2 skin=\"ki_strip\" topdraw=\"-2147483648\"/>", &MakeElement<CVxImageEx2>},
        {"<imgex2 skin=\"ki_strip\" topdraw=\"-2147483648\" stretch=\"1\"/>", &MakeElement<CVxImageEx2>},
        {"<imgrotale skin=\"ki_strip\" sub=\"429496730\"/>", &MakeElement<CVxImageRotale>},
        {"<imgrotale skin=\"ki_strip\" sub=\"429496730\" angle=\"90\"/>", &MakeElement<CVxImageRotale>},
    };
    // A new element and canvas for each case, so a pixel drawn by one cannot be blamed on the
    // next. The trace names the markup, since the loop is shared by several classes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::unique_ptr<CVxWindow> element(c.make());
        ASSERT_TRUE(LoadFromXml(*element, c.xml));
        const RECT rect = {5, 5, 35, 35};
        element->SetRect(&rect);
        TestCanvas canvas(40, 40, 0xFFFFFFFF);
        Paint(*element, canvas);
        // The whole canvas is compared, not one point, because a wrapped offset could draw at any
        // place.
        EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 40, 40));
    }
}

// An element wider (taller) than the int range spans, left (top) edge just
// off the canvas: the frame is drawn at that edge, cut to its own size. The
// element's size, taken in 32 bits, wrapped round to a negative size and
// nothing was drawn.
TEST_F(ImageControlsTest, ImageEx2WiderOrTallerThanTheIntRangeStillDrawsItsFrame) {
    // The width from -1 to INT_MAX is 2^31, one more than an int can hold, so it must be taken in
    // 64 bits before it is compared with the frame. The frame then covers -1 to 8: the point at 5
    // is green and the one at 15 is still in the element but past the frame.
    const struct {
        const char* what;
        RECT rect;
        POINT inside;   // in the drawn frame
        POINT outside;  // beyond it, in the element
    } cases[] = {
        {"wider", {-1, 5, INT_MAX, 15}, {5, 10}, {15, 10}},
        {"taller", {5, -1, 15, INT_MAX}, {10, 5}, {10, 15}},
        {"both", {-1, -1, INT_MAX, INT_MAX}, {5, 5}, {15, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CVxImageEx2> image(new CVxImageEx2);
        ASSERT_TRUE(LoadFromXml(*image, "<imgex2 skin=\"ki_strip\" sub=\"1\"/>"));
        // The rectangle is set after loading, so the extreme edges are what the paint below works
        // with.
        image->SetRect(&c.rect);
        TestCanvas canvas(40, 40, 0xFFFFFFFF);
        Paint(*image, canvas);
        EXPECT_TRUE(Near(canvas.Rgb(c.inside.x, c.inside.y), kGreen)) << "the 10 x 10 frame from the edge";
        EXPECT_TRUE(Near(canvas.Rgb(c.outside.x, c.outside.y), kWhite)) << "cut to the frame's size";
    }
}

// -- imgrotale ---------------------------------------------------------------

TEST_F(ImageControlsTest, QuarterTurnMovesTheTopLeftColourToTheTopRight) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImageRotale> turned =
        Made<CVxImageRotale>("<imgrotale skin=\"ki_quad\" angle=\"90\"/>", 0, 0, 40, 40);
    Paint(*turned, canvas);
    // A clockwise turn about the centre takes the point (x, y) to (40 - y, x). Red from (10, 10)
    // lands at (30, 10), green from (30, 10) at (30, 30), and blue from (10, 30) at (10, 10).
    EXPECT_TRUE(Near(canvas.Rgb(30, 10), kRed));
    EXPECT_TRUE(Near(canvas.Rgb(10, 10), kBlue));
    EXPECT_TRUE(Near(canvas.Rgb(30, 30), kGreen));
    EXPECT_TRUE(Near(canvas.Rgb(10, 30), kYellow));
}

TEST_F(ImageControlsTest, NoAngleOrASkinThatCannotTurnDrawsUnturned) {
    // A skin that cannot be turned is drawn as it is instead of being left out. Two points are
    // checked because red and green in their usual places rule out a turn.
    const PixelCase cases[] = {
        {"<imgrotale skin=\"ki_quad\"/>", 10, 10, kRed},
        {"<imgrotale skin=\"ki_quad\"/>", 30, 10, kGreen},
        {"<imgrotale skin=\"ki_quad_file\" angle=\"90\"/>", 10, 10, kRed},
        {"<imgrotale skin=\"ki_quad_file\" angle=\"90\"/>", 30, 10, kGreen},
    };
    ExpectPixels<CVxImageRotale>(cases, RECT{0, 0, 40, 40}, 40, 40);
}

// -- imggray -----------------------------------------------------------------

TEST_F(ImageControlsTest, GreyImageUsesThirtyFiftyNineElevenWeights) {
    TestCanvas canvas(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImgGray> grey = Made<CVxImgGray>("<imggray skin=\"ki_quad\" gray=\"1\"/>", 0, 0, 40, 40);
    Paint(*grey, canvas);
    // The weights are applied with whole numbers that round down: 76 for red, 150 for green and 28
    // for blue. The tolerance of 1 in the checks allows a drawing that rounds the other way.
    const int red = 255 * 30 / 100, green = 255 * 59 / 100, blue = 255 * 11 / 100;
    EXPECT_TRUE(Near(canvas.Rgb(10, 10), Rgb(red, red, red), 1));
    EXPECT_TRUE(Near(canvas.Rgb(30, 10), Rgb(green, green, green), 1));
    EXPECT_TRUE(Near(canvas.Rgb(10, 30), Rgb(blue, blue, blue), 1));
    // Yellow is red and green together, 22695 / 100 = 226, which shows that the weighted parts are
    // added.
    const int yellow = (255 * 30 + 255 * 59) / 100;
    EXPECT_TRUE(Near(canvas.Rgb(30, 30), Rgb(yellow, yellow, yellow), 1));

    TestCanvas plain(40, 40, 0xFFFFFFFF);
    std::unique_ptr<CVxImgGray> coloured = Made<CVxImgGray>("<imggray skin=\"ki_quad\"/>", 0, 0, 40, 40);
    Paint(*coloured, plain);
    // Without the gray attribute the same element must keep the colours of the skin.
    EXPECT_TRUE(Near(plain.Rgb(10, 10), kRed));
}

// -- measuring ---------------------------------------------------------------

TEST_F(ImageControlsTest, SkinElementsMeasureThemselvesBySkin) {
    // Two ways of measuring: most of these take the skin's size, for ki_strip that of one frame,
    // while imgbg and scrollimg take cx and cy and ignore the skin, as the 7 x 9 for a 10 x 10
    // tile shows. The result differs too: img without a skin answers FALSE, but imgbg without one
    // still answers TRUE with an empty size.
    struct Case {
        const char* xml;
        SIZE size;
        LRESULT result;
    } cases[] = {
        {"<img skin=\"ki_strip\"/>", {10, 10}, TRUE},
        {"<img skin=\"ki_quad\"/>", {40, 40}, TRUE},
        {"<img/>", {0, 0}, FALSE},
        {"<imgex skin=\"ki_strip\"/>", {10, 10}, TRUE},
        {"<imgex2 skin=\"ki_hbands\"/>", {40, 10}, TRUE},
        {"<imgrotale skin=\"ki_quad\"/>", {40, 40}, TRUE},
        {"<imggray skin=\"ki_vbands\"/>", {10, 40}, TRUE},
        {"<imgbg skin=\"ki_tile\" cx=\"7\" cy=\"9\"/>", {7, 9}, TRUE},
        {"<imgbg/>", {0, 0}, TRUE},
        {"<scrollimg skin=\"ki_hbands\" cx=\"12\" cy=\"3\"/>", {12, 3}, TRUE},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml, NULL, TIXML_ENCODING_UTF8);
        CVxWindow* element = NULL;
        const char* tag = document.RootElement()->Value();
        // Each maker returns NULL for a tag that is not its own, so the chain goes on until one
        // accepts it. A new row in the table with another class needs its maker added here, or the
        // assert below stops the test.
        if (!element) element = CVxImageWnd::CreateIfTag(tag);
        if (!element) element = CVxImageBg::CreateIfTag(tag);
        if (!element) element = CVxImageScroll::CreateIfTag(tag);
        if (!element) element = CVxImageEx::CreateIfTag(tag);
        if (!element) element = CVxImageEx2::CreateIfTag(tag);
        if (!element) element = CVxImageRotale::CreateIfTag(tag);
        if (!element) element = CVxImgGray::CreateIfTag(tag);
        ASSERT_TRUE(element != NULL) << tag;
        std::unique_ptr<CVxWindow> owned(element);
        element->Load(document.RootElement());
        // The element has been given no rectangle, so the size can only come from its attributes
        // and its skin.
        const Measured measured = Measure(*element);
        EXPECT_EQ(c.size.cx, measured.size.cx) << c.xml;
        EXPECT_EQ(c.size.cy, measured.size.cy) << c.xml;
        EXPECT_EQ(c.result, measured.result) << c.xml;
    }
}

TEST_F(ImageControlsTest, ImageEx2WithFourPositionsKeepsTheMeasuredSize) {
    std::unique_ptr<CVxImageEx2> image = Made<CVxImageEx2>("<imgex2 skin=\"ki_hbands\" pos=\"0,0,30,20\"/>", 0, 0, 0, 0);
    // The four positions span 30 x 20, and that must come back instead of the skin's 40 x 10 or
    // the 100 x 100 passed in. The answer FALSE sets this case apart from the measuring by skin
    // above, which answers TRUE.
    const Measured measured = Measure(*image, 100, 100, TRUE);
    EXPECT_EQ(FALSE, measured.result);
    EXPECT_EQ(30, measured.size.cx);
    EXPECT_EQ(20, measured.size.cy);
}

}  // namespace
