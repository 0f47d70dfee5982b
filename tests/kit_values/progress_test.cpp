// The progress bar: how much of it fills for a range and value, the range
// kept in order, the percentage in its two colours, the position skin, the
// variant's suffix and inset, and the marquee that stays inside the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "values_support.h"
#include "vxwin/controls/vx_progress.h"
#include "vxwin/vx_font_pool.h"

namespace {

const uint32_t kWhite = 0xFFFFFF;
const uint32_t kFill = 0x426190;     // RGB(66, 97, 144)
const uint32_t kPosSkin = 0x0080FF;  // the fx_bar_pos picture

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { LoadValueTables(); }
};

// A "progress" or "progressex" loaded from the XML and placed at (0, 0).
std::unique_ptr<CVxProgress> LoadBar(const char* xml, int width, int height) {
    std::unique_ptr<CVxProgress> bar(strncmp(xml, "<progressex", 11) == 0 ? new CVxProgressEx : new CVxProgress);
    EXPECT_TRUE(LoadFromXml(*bar, xml)) << xml;
    Place(*bar, 0, 0, width, height);
    return bar;
}

struct RatioCase {
    const char* name;
    const char* range;  // min, max and value attributes
    int fill;           // filled pixels of the 1000-pixel inner width
    int min, max, value;  // what the bar holds after painting
};

// The bar is 1004 wide: its inner width (less 2 on each side) is 1000.
const RatioCase kRatios[] = {
    {"two percent", "min=\"0\" max=\"1000\" value=\"20\"", 20, 0, 1000, 20},
    {"full", "min=\"0\" max=\"1000\" value=\"1000\"", 1000, 0, 1000, 1000},
    {"empty", "min=\"0\" max=\"1000\" value=\"0\"", 0, 0, 1000, 0},
    {"swapped bounds", "min=\"1000\" max=\"0\" value=\"20\"", 20, 0, 1000, 20},
    {"value above the range", "min=\"0\" max=\"100\" value=\"150\"", 1000, 0, 100, 100},
    {"value below the range", "min=\"10\" max=\"100\" value=\"0\"", 0, 10, 100, 10},
    {"minus one is empty", "min=\"0\" max=\"1000\" value=\"-1\"", 0, 0, 1000, 0},
    {"a range below zero", "min=\"-500\" max=\"500\" value=\"0\"", 500, -500, 500, 0},
    {"equal bounds", "min=\"50\" max=\"50\" value=\"50\"", 0, 50, 50, 50},
};

TEST_F(ProgressTest, FillsTheRatioOfTheInnerWidthWithTheRangeKeptInOrder) {
    for (const RatioCase& c : kRatios) {
        CVxProgress bar;
        char xml[200];
        snprintf(xml, sizeof(xml), "<progress pos=\"0,0,-0,-0\" %s/>", c.range);
        ASSERT_TRUE(LoadFromXml(bar, xml)) << c.name;
        Place(bar, 0, 0, 1004, 20);
        TestCanvas canvas(1004, 20, kWhite);
        PrepareLikeHost(canvas);
        Paint(bar, canvas.dc());

        // The filled box has a one-pixel frame: its inside is 2 narrower.
        EXPECT_EQ(std::max(0, c.fill - 2), CountInRow(canvas, 10, 0, 1004, kFill)) << c.name;
        if (c.fill >= 2) {
            EXPECT_EQ(kFill, canvas.Rgb(2 + c.fill - 2, 10)) << c.name;
            EXPECT_NE(kFill, canvas.Rgb(2 + c.fill, 10)) << c.name;
        }
        EXPECT_EQ(c.min, bar.GetMin()) << c.name;
        EXPECT_EQ(c.max, bar.GetMax()) << c.name;
        EXPECT_EQ(c.value, bar.GetValue()) << c.name;
    }
}

TEST_F(ProgressTest, AClampedValueStaysClampedWhenTheRangeGrowsAgain) {
    CVxProgress bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progress pos=\"0,0,-0,-0\" min=\"0\" max=\"100\" value=\"150\"/>"));
    Place(bar, 0, 0, 104, 20);
    TestCanvas canvas(104, 20, kWhite);
    Paint(bar, canvas.dc());
    ASSERT_EQ(100, bar.GetValue());
    ASSERT_TRUE(SUCCEEDED(bar.SetAttribute("max", "200", FALSE)));
    Paint(bar, canvas.dc());
    EXPECT_EQ(100, bar.GetValue());
}

// The percentage drawn as DrawTextW draws it in the default font.
void DrawReference(TestCanvas& canvas, const RECT& rect, const wchar_t* text, COLORREF color) {
    PrepareLikeHost(canvas);
    HGDIOBJ previous = SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0));
    SetTextColor(canvas.dc(), color);
    RECT box = rect;
    DrawTextW(canvas.dc(), text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(canvas.dc(), previous);
}

bool SameArea(const TestCanvas& a, const TestCanvas& b, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (a.Rgb(x, y) != b.Rgb(x, y)) return false;
    return true;
}

TEST_F(ProgressTest, ThePercentageReadsTheWholePercentWithTheVariantsSuffix) {
    struct TextCase {
        const char* xml;
        const wchar_t* text;
    } cases[] = {
        {"<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" showpercent=\"1\" max=\"1000\" value=\"20\"/>", L"2%"},
        {"<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" showpercent=\"1\" min=\"7\" max=\"7\"/>", L"0%"},
        // Whole numbers: 0.35 as a double times 100 is a little below 35.
        {"<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" showpercent=\"1\" max=\"100\" value=\"35\"/>", L"35%"},
        {"<progressex pos=\"0,0,-0,-0\" crtext=\"FF0000\" showpercent=\"1\" max=\"1000\" value=\"20\" "
         "extendtext=\"MB\"/>",
         L"2%MB"},
    };
    for (const TextCase& c : cases) {
        std::unique_ptr<CVxProgress> bar = LoadBar(c.xml, 1004, 20);
        TestCanvas painted(1004, 20, kWhite);
        PrepareLikeHost(painted);
        Paint(*bar, painted.dc());

        TestCanvas reference(1004, 20, kWhite);
        const RECT rect = {0, 0, 1004, 20};
        DrawReference(reference, rect, c.text, RGB(255, 0, 0));
        // Away from the frame and the fill at the left.
        EXPECT_TRUE(SameArea(painted, reference, 400, 3, 900, 17)) << c.xml;
        EXPECT_GT(reference.CountDifferent(kWhite, 400, 3, 900, 17), 0) << c.xml;
    }
}

// Mostly red or mostly green (text edges may be blended with what is under).
bool Reddish(uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r - std::max(g, b) > 60;
}
bool Greenish(uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g - std::max(r, b) > 60;
}

int CountWhere(const TestCanvas& canvas, int left, int right, bool (*test)(uint32_t)) {
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = left; x < right; ++x)
            if (test(canvas.Rgb(x, y))) ++count;
    return count;
}

TEST_F(ProgressTest, ThePercentageOverTheFillIsInTheBackgroundColour) {
    // Half full: the text straddles the end of the fill at x = 102.
    const char* const bars[] = {
        "<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" crbg=\"00FF00\" showpercent=\"1\" max=\"100\" value=\"50\"/>",
        "<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" class=\"fx_percent_bg\" showpercent=\"1\" max=\"100\" "
        "value=\"50\"/>",
    };
    for (const char* xml : bars) {
        CVxProgress bar;
        ASSERT_TRUE(LoadFromXml(bar, xml));
        Place(bar, 0, 0, 204, 30);
        TestCanvas canvas(204, 30, kWhite);
        PrepareLikeHost(canvas);
        Paint(bar, canvas.dc());
        EXPECT_GT(CountWhere(canvas, 102, 204, Reddish), 0) << xml;
        EXPECT_EQ(0, CountWhere(canvas, 0, 102, Reddish)) << xml;
        EXPECT_GT(CountWhere(canvas, 0, 102, Greenish), 0) << xml;
        EXPECT_EQ(0, CountWhere(canvas, 102, 204, Greenish)) << xml;
    }
}

TEST_F(ProgressTest, WithoutABackgroundColourTheTextOverTheFillIsWhite) {
    CVxProgress bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progress pos=\"0,0,-0,-0\" crtext=\"FF0000\" showpercent=\"1\" max=\"100\" "
                                 "value=\"100\"/>"));
    Place(bar, 0, 0, 204, 30);
    TestCanvas canvas(204, 30, 0x000000);
    PrepareLikeHost(canvas);
    Paint(bar, canvas.dc());
    // The whole text lies over the fill: none of it is red, some is white.
    EXPECT_EQ(0, CountWhere(canvas, 0, 204, Reddish));
    EXPECT_GT(CountInArea(canvas, 3, 3, 201, 27, kWhite), 0);
}

TEST_F(ProgressTest, ThePositionSkinFillsTheBarLessItsInset) {
    struct SkinCase {
        const char* xml;
        int left;   // first column of the skin
        int right;  // first column after it
    } cases[] = {
        {"<progress posskin=\"fx_bar_pos\" pos=\"0,0,-0,-0\" max=\"100\" value=\"50\"/>", 2, 52},
        {"<progress posskin=\"fx_bar_pos\" skinposx=\"12\" pos=\"0,0,-0,-0\" max=\"100\" value=\"50\"/>", 12, 52},
        // A negative inset counts as half the width: nothing is left to fill.
        {"<progress posskin=\"fx_bar_pos\" skinposx=\"-3\" pos=\"0,0,-0,-0\" max=\"100\" value=\"50\"/>", 0, 0},
        {"<progressex posskin=\"fx_bar_pos\" posimg_left=\"10\" pos=\"0,0,-0,-0\" max=\"100\" value=\"50\"/>", 10,
         52},
    };
    for (const SkinCase& c : cases) {
        std::unique_ptr<CVxProgress> bar = LoadBar(c.xml, 104, 20);
        TestCanvas canvas(104, 20, kWhite);
        Paint(*bar, canvas.dc());
        // The skin is 6 high, centred in the 20-pixel bar: rows 7 to 12.
        EXPECT_EQ(c.right - c.left, CountInRow(canvas, 10, 0, 104, kPosSkin)) << c.xml;
        if (c.right > c.left) {
            EXPECT_EQ(kPosSkin, canvas.Rgb(c.left, 7)) << c.xml;
            EXPECT_EQ(kPosSkin, canvas.Rgb(c.right - 1, 12)) << c.xml;
            EXPECT_NE(kPosSkin, canvas.Rgb(c.left, 6)) << c.xml;
            EXPECT_NE(kPosSkin, canvas.Rgb(c.left, 13)) << c.xml;
        }
    }
}

TEST_F(ProgressTest, TheVariantInsetsItsDrawnFillByItsOwnInset) {
    CVxProgressEx bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progressex posimg_left=\"10\" pos=\"0,0,-0,-0\" max=\"100\" value=\"50\"/>"));
    Place(bar, 0, 0, 104, 20);
    TestCanvas canvas(104, 20, kWhite);
    Paint(bar, canvas.dc());
    // The box runs from 10 to 52 (half of 84); its inside from 11 to 50.
    EXPECT_EQ(40, CountInRow(canvas, 10, 0, 104, kFill));
    EXPECT_EQ(kFill, canvas.Rgb(11, 10));
    EXPECT_EQ(kFill, canvas.Rgb(50, 10));
}

TEST_F(ProgressTest, TheBackgroundSkinGivesTheMeasuredHeight) {
    CVxProgress bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progress bgskin=\"fx_bar_bg\" pos=\"0,0\"/>"));
    SIZE size = {100, 40};
    EXPECT_EQ(TRUE, bar.SendElementMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(14, size.cy);
}

// The marquee's box after each paint, relative to the bar's inside (its
// left edge and top): it grows to 40, moves, shrinks into the right edge and
// starts again, never leaving the inside.
struct Box {
    int left, right;
};
const Box kMarquee[] = {{0, 10},  {0, 20},  {0, 30},   {0, 40},   {10, 50},  {20, 60},  {30, 70},   {40, 80},
                        {50, 90}, {60, 100}, {70, 100}, {80, 100}, {90, 100}, {0, 0},    {0, 10},   {0, 20}};

TEST_F(ProgressTest, TheMarqueeStepsOncePerPaintInsideTheBar) {
    // Away from the host's left edge, where a test against a fixed x would
    // let the box run past the bar.
    CVxProgress bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progress pos=\"0,0,-0,-0\" progressbar=\"1\"/>"));
    Place(bar, 50, 0, 104, 20);
    TestCanvas canvas(220, 20, kWhite);
    const int innerLeft = 52, innerRight = 152;
    for (size_t i = 0; i < sizeof(kMarquee) / sizeof(kMarquee[0]); ++i) {
        canvas.Fill(kWhite);
        Paint(bar, canvas.dc());
        const RECT& box = bar.GetMarqueeRect();
        EXPECT_EQ(innerLeft + kMarquee[i].left, box.left) << "paint " << i + 1;
        EXPECT_EQ(innerLeft + kMarquee[i].right, box.right) << "paint " << i + 1;
        EXPECT_EQ(2, box.top);
        EXPECT_EQ(18, box.bottom);
        EXPECT_EQ(0, CountInArea(canvas, 0, 0, innerLeft, 20, kFill)) << "paint " << i + 1;
        EXPECT_EQ(0, CountInArea(canvas, innerRight, 0, 220, 20, kFill)) << "paint " << i + 1;
        const int width = kMarquee[i].right - kMarquee[i].left;
        EXPECT_EQ(width >= 2 ? width - 2 : 0, CountInRow(canvas, 10, 0, 220, kFill)) << "paint " << i + 1;
    }
}

TEST_F(ProgressTest, TheMarqueeOfANarrowOrMovedBarStaysInside) {
    CVxProgress bar;
    ASSERT_TRUE(LoadFromXml(bar, "<progress pos=\"0,0,-0,-0\" progressbar=\"1\"/>"));
    Place(bar, 10, 0, 30, 20);
    TestCanvas canvas(300, 20, kWhite);
    for (int i = 0; i < 40; ++i) {
        if (i == 20) Place(bar, 200, 0, 60, 20);  // the bar moved on
        RECT rect;
        bar.GetRect(&rect);
        Paint(bar, canvas.dc());
        const RECT& box = bar.GetMarqueeRect();
        EXPECT_GE(box.left, rect.left + 2) << "paint " << i + 1;
        EXPECT_LE(box.right, rect.right - 2) << "paint " << i + 1;
        EXPECT_LE(box.left, box.right) << "paint " << i + 1;
    }
}

TEST_F(ProgressTest, AttributesAreRecognisedAndUnknownOnesRefused) {
    CVxProgressEx bar;
    for (const char* name : {"bgskin", "posskin", "skinposx", "min", "max", "value", "showpercent", "progressbar",
                             "extendtext", "posimg_left"}) {
        EXPECT_TRUE(SUCCEEDED(bar.SetAttribute(name, "1", FALSE))) << name;
    }
    EXPECT_EQ(E_FAIL, bar.SetAttribute("percent", "1", FALSE));
    CVxProgress plain;
    EXPECT_EQ(E_FAIL, plain.SetAttribute("extendtext", "x", FALSE));
}

}  // namespace
