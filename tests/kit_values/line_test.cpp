// The lines: the five pen styles of "hr" drawn as five different patterns,
// the pen width, an unknown style that changes nothing, and "hrex" drawn
// through GDI+ with the style's alpha.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "values_support.h"
#include "vxwin/controls/vx_line.h"

namespace {

const uint32_t kWhite = 0xFFFFFF;

class LineTest : public ::testing::Test {
protected:
    void SetUp() override { LoadValueTables(); }
};

struct Ink {
    int pixels;  // inked pixels along the line
    int runs;    // separate strokes
};

// Counts from left up to but not including right. A stroke begins where ink follows a blank pixel,
// so two inked, two blank and one inked give 3 pixels and 2 runs.
Ink InkOfRow(const TestCanvas& canvas, int y, int left, int right) {
    Ink ink = {0, 0};
    bool inStroke = false;
    for (int x = left; x < right; ++x) {
        const bool inked = canvas.Rgb(x, y) != kWhite;
        if (inked) ++ink.pixels;
        if (inked && !inStroke) ++ink.runs;
        inStroke = inked;
    }
    return ink;
}

// A 200-pixel horizontal rule from (10, 5) of the given "hr" or "hrex" XML.
template <class Line>
Ink DrawRule(const char* attributes, TestCanvas& canvas) {
    Line line;
    CStringA xml;
    xml.Format("<%s pos=\"10,5,210,5\" %s/>", Line::StaticTagName(), attributes);
    EXPECT_TRUE(LoadFromXml(line, xml));
    Place(line, 10, 5, 300, 20);  // where a container puts "10,5,..."
    // Clears what an earlier rule left, so one canvas can serve many calls. Pixels of a former
    // rule must be read before the next call.
    canvas.Fill(kWhite);
    Paint(line, canvas.dc());
    // Reads the whole row, not just 10 to 210, so a line drawn too long is counted too.
    return InkOfRow(canvas, 5, 0, 300);
}

TEST_F(LineTest, TheFivePenStylesDrawFiveDifferentPatterns) {
    TestCanvas canvas(300, 20, kWhite);
    const Ink solid = DrawRule<CVxLine>("crbg=\"000000\" style=\"solid\"", canvas);
    // Columns 10 to 209 make 200 pixels.
    EXPECT_EQ(200, solid.pixels) << "from the start up to the end point, which is left out";
    EXPECT_EQ(1, solid.runs);
    EXPECT_EQ(0x000000u, canvas.Rgb(10, 5));
    EXPECT_EQ(kWhite, canvas.Rgb(210, 5));

    std::set<std::pair<int, int> > patterns;
    // The solid line goes in first, so the other styles must differ from it as well as from each
    // other.
    patterns.insert(std::make_pair(solid.pixels, solid.runs));
    for (const char* style : {"dash", "dot", "dashdot", "dashdotdot"}) {
        CStringA attributes;
        attributes.Format("crbg=\"000000\" style=\"%s\"", style);
        const Ink ink = DrawRule<CVxLine>(attributes, canvas);
        EXPECT_LT(ink.pixels, 200) << style;
        EXPECT_GT(ink.runs, 1) << style;
        // The insert reports false when the same pair of pixels and runs is already in the set.
        EXPECT_TRUE(patterns.insert(std::make_pair(ink.pixels, ink.runs)).second) << style << " repeats a pattern";
        // Rows 0 to 4 and 6 to 19 must stay blank: the default pen is one pixel high.
        EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 300, 5) + canvas.CountDifferent(kWhite, 0, 6, 300, 20))
            << style;
    }
}

TEST_F(LineTest, ColourAndWidthComeFromTheElementOrItsStyle) {
    TestCanvas canvas(300, 20, kWhite);
    DrawRule<CVxLine>("crbg=\"FF0000\" size=\"3\"", canvas);
    // A 3-pixel pen centred on row 5.
    for (int y = 4; y <= 6; ++y) EXPECT_EQ(0xFF0000u, canvas.Rgb(100, y)) << y;
    EXPECT_EQ(kWhite, canvas.Rgb(100, 3));
    EXPECT_EQ(kWhite, canvas.Rgb(100, 7));

    DrawRule<CVxLine>("class=\"fx_line_half\"", canvas);
    EXPECT_EQ(0x000000u, canvas.Rgb(100, 5)) << "GDI ignores the style's alpha";
}

TEST_F(LineTest, AnUnknownStyleIsRefusedAndKeepsThePreviousOne) {
    CVxLine line;
    // Begins with a style set on purpose, so a refused value that reset it would be noticed.
    ASSERT_TRUE(SUCCEEDED(line.SetAttribute("style", "dashdot", TRUE)));
    EXPECT_EQ(VX_LINE_DASHDOT, line.GetPenStyle());
    EXPECT_EQ(E_FAIL, line.SetAttribute("style", "wavy", TRUE));
    // Names are matched by case: "dash" is a style, "Dash" is not.
    EXPECT_EQ(E_FAIL, line.SetAttribute("style", "Dash", TRUE));
    EXPECT_EQ(VX_LINE_DASHDOT, line.GetPenStyle());
}

TEST_F(LineTest, TheGdiplusLineTakesItsAlphaFromTheStyle) {
    TestCanvas canvas(300, 20, kWhite);
    const Ink half = DrawRule<CVxLineEx>("class=\"fx_line_half\"", canvas);
    // Leaves one pixel of slack at the ends, unlike the exact 200 asked of the GDI line.
    EXPECT_GE(half.pixels, 199);
    const uint32_t pixel = canvas.Rgb(100, 5);
    // Black at alpha 128 over white.
    EXPECT_NEAR(0x7F, static_cast<int>(pixel & 0xFF), 3);
    // White keeps 127 of 255 parts under alpha 128, which gives 0x7F in each channel. Red and blue
    // must agree, as the mix is a neutral grey.
    EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);

    const Ink dashed = DrawRule<CVxLineEx>("class=\"fx_line_half\" style=\"dash\"", canvas);
    EXPECT_LT(dashed.pixels, half.pixels);
    EXPECT_GT(dashed.runs, 1);
}

}  // namespace
