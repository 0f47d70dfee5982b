// The rich-text geometry and the GDI and GDI+ drawing back-ends: placement
// of text in its rectangle, the look of each state, text alpha, and the
// pixels each back-end draws.
#include <gtest/gtest.h>

#include "richtext_support.h"
#include "vxwin/controls/vx_richtext_gdi_graphics.h"
#include "vxwin/controls/vx_richtext_gdiplus_graphics.h"
#include "vxwin/vx_style.h"

namespace {

// Fixture for the tests that look a style up by name: the tables are loaded anew before each of
// them, as StyleNamed needs them. The tests of plain rectangles and placement use no style and do
// without it.
class BackendsTest : public ::testing::Test {
protected:
    void SetUp() override { LoadRichTextTables(); }
};

// The rectangle is half-open on both axes, so of two runs that share an edge only one holds a
// point on it: x 29.9 is inside a right edge of 30, x 30 is not.
TEST(RectFTest, LeftAndTopAreInsideRightAndBottomAreNot) {
    const VxRectF rect(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {29.9f, 39.9f, true}, {30, 20, false}, {10, 40, false}, {9.9f, 25, false}};
    for (const Case& c : cases) EXPECT_EQ(c.inside, rect.Contains(VxPointF(c.x, c.y))) << c.x << "," << c.y;
}

TEST(RectFTest, MoveDeflateAndCoveringRect) {
    VxRectF rect(10.5f, 2.25f, 20.5f, 18.75f);
    // Left and top go down and right and bottom go up: 10.5 to 10, 2.25 to 2, 20.5 to 21, 18.75 to
    // 19. Truncating instead drops every fraction, which loses the last column and row.
    EXPECT_TRUE(RectIs(CoveringRect(rect), 10, 2, 21, 19)) << "every pixel the rectangle touches";
    EXPECT_TRUE(RectIs(TruncatedRect(rect), 10, 2, 20, 18));
    // Moving keeps the width, so 10.5 to 20.5 becomes 0 to 10. Deflate then takes its amount off
    // both sides, giving 1 to 9, and the top goes from 2.25 to 4.25.
    rect.MoveToX(0);
    EXPECT_FLOAT_EQ(0, rect.left);
    EXPECT_FLOAT_EQ(10, rect.right);
    rect.Deflate(1, 2);
    EXPECT_FLOAT_EQ(1, rect.left);
    EXPECT_FLOAT_EQ(9, rect.right);
    EXPECT_FLOAT_EQ(4.25f, rect.top);
}

TEST(PlaceTextRectTest, VerticalPlacementByFormat) {
    struct Case {
        const char* what;
        float height;       // of the rectangle on entry
        float textHeight;
        UINT mode;
        // Taken off the top of centred text only. With 20 - 13 = 7 to spare, half of it is cut to
        // 3; a half of 0.5 raises the top to 2.5 while the bottom stays at 3 + 13 = 16. The
        // bottom-aligned row without height shows that it has no effect there.
        float half;
        float top, bottom;  // expected, rectangle from top 0
    } cases[] = {
        {"no height", 0, 13, DT_VCENTER, 0, 0, 13},
        {"no height, bottom", 0, 13, DT_BOTTOM, 0.5f, 0, 13},
        {"GDI centred", 20, 13, DT_VCENTER, 0, 3, 16},
        {"GDI+ centred", 20, 13, DT_VCENTER, 0.5f, 2.5f, 16},
        {"bottom", 20, 13, DT_BOTTOM, 0, 7, 20},
        {"taller than the rectangle", 20, 25, DT_BOTTOM, 0, 0, 25},
        {"top", 20, 13, 0, 0, 0, 13},
    };
    for (const Case& c : cases) {
        VxRectF rect(5, 0, 100, c.height);
        // The width always shrinks to the text: the rectangle starts at 5 and the text is 40 wide,
        // so the right edge goes from 100 to 45 in every mode.
        PlaceTextRect(VxPointF(40, c.textHeight), c.mode, c.half, &rect);
        EXPECT_FLOAT_EQ(c.top, rect.top) << c.what;
        EXPECT_FLOAT_EQ(c.bottom, rect.bottom) << c.what;
        EXPECT_FLOAT_EQ(45, rect.right) << c.what;
    }
}

// The text heights come from each back-end itself, not from constants.
TEST_F(BackendsTest, EachBackEndCentresTextByItsOwnRule) {
    TestCanvas canvas(200, 60, 0xFFFFFFFF);
    for (int plus = 0; plus < 2; ++plus) {
        VxStyle* style = StyleNamed(plus ? "rt_vcenter_plus" : "rt_vcenter");
        IRichTextGraphics* graphics = CreateRichTextGraphics(canvas.dc(), style, 0);
        ASSERT_TRUE(graphics != NULL);
        VxPointF size;
        graphics->MeasureText(L"Ab", 2, &size);
        ASSERT_GT(size.y, 0);
        // Seven spare pixels, an odd number, show that the half is cut to a whole pixel: 3.5
        // becomes 3.
        VxRectF rect(0, 0, 200, size.y + 7);
        graphics->CalcTextRect(L"Ab", 2, &rect);
        // GDI+ starts half a pixel higher with the same bottom, so its rectangle is also half a
        // pixel taller than the text it measured.
        const float shift = plus ? 3 - 0.5f : 3;
        EXPECT_FLOAT_EQ(shift, rect.top) << (plus ? "GDI+" : "GDI");
        EXPECT_FLOAT_EQ(size.y + (plus ? 0.5f : 0), rect.Height()) << (plus ? "GDI+" : "GDI");
        graphics->Release();
    }
}

TEST_F(BackendsTest, GdiplusTextAlphaIsNeverOpaque) {
    TestCanvas canvas(20, 20);
    struct Case {
        const char* style;
        BYTE alpha;
    } cases[] = {{"rt_alpha255", 254}, {"rt_alpha128", 128}, {"rt_gdiplus", 254}};
    for (const Case& c : cases) {
        // Built directly and not through CreateRichTextGraphics, so the GDI+ class is what is
        // tested whatever back-end the style would choose. A style alpha of 255 comes out as 254,
        // while 128 passes unchanged.
        CRichTextGdiPlusGraphics* graphics = new CRichTextGdiPlusGraphics(canvas.dc(), StyleNamed(c.style), 0);
        EXPECT_TRUE(graphics->IsReady());
        EXPECT_EQ(c.alpha, graphics->GetTextAlpha()) << c.style;
        graphics->Release();
    }
}

TEST_F(BackendsTest, LookOfEachState) {
    const VxStyle* style = StyleNamed("rt_states");
    VxFontPool& pool = VxFontPool::Instance();
    struct Case {
        DWORD state;
        COLORREF text;
        HFONT font;
        COLORREF background;
    } cases[] = {
        {0, RGB(0, 0, 0), pool.GetFont(0x0004), RGB(0, 0, 0xFF)},
        // No hover font in the style: the default font, although the style has a normal one.
        {0x01, RGB(0xFF, 0, 0), pool.GetFont(0), RGB(0, 0xFF, 0)},
        {0x02, RGB(0xFF, 0, 0), pool.GetFont(0), RGB(0, 0xFF, 0)},
        {0x10, RGB(0x80, 0x80, 0x80), pool.GetFont(0), RGB(0, 0, 0xFF)},
    };
    // The rows for 0x01 and 0x02 expect the same look. The one for 0x10 changes text colour and
    // font but keeps the normal background, so each part of the look falls back on its own.
    for (const Case& c : cases) {
        const VxRichTextLook look = ChooseRichTextLook(style, c.state);
        EXPECT_EQ(c.text, look.text) << c.state;
        EXPECT_EQ(c.font, look.font) << c.state;
        EXPECT_EQ(c.background, look.background) << c.state;
    }
    EXPECT_EQ(0u, ChooseRichTextLook(StyleNamed(""), 0).text) << "an unset text colour draws black";
    // An unset background cannot be reported as 0 like the text colour, because 0 is black and a
    // valid fill.
    EXPECT_EQ(CLR_INVALID, ChooseRichTextLook(StyleNamed(""), 0).background);
}

// One background rule: a hovered run gets the hover background through
// either back-end (the GDI+ one used to leave hovered runs unfilled).
TEST_F(BackendsTest, BothBackEndsFillTheHoverBackground) {
    for (int plus = 0; plus < 2; ++plus) {
        TestCanvas canvas(40, 20, 0xFFFFFFFF);
        IRichTextGraphics* graphics =
            CreateRichTextGraphics(canvas.dc(), StyleNamed(plus ? "rt_states_plus" : "rt_states"), 0x01);
        const VxRectF rect(5, 5, 25, 15);
        graphics->FillBackground(&rect);
        // Released before the pixels are read, so the back-end has finished with the DC by then.
        graphics->Release();
        EXPECT_EQ(0x00FF00u, canvas.Rgb(10, 10)) << (plus ? "GDI+" : "GDI");
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(2, 2)) << (plus ? "GDI+" : "GDI");
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(30, 10)) << (plus ? "GDI+" : "GDI");
    }
}

// Red text on a green run background: the run is filled, text pixels are
// red, and nothing is drawn outside the run.
TEST_F(BackendsTest, ColourRunPixelsThroughEachBackEnd) {
    for (int plus = 0; plus < 2; ++plus) {
        TestCanvas canvas(120, 40, 0xFFFFFFFF);
        SetBkMode(canvas.dc(), TRANSPARENT);  // as the host paints
        IRichTextGraphics* graphics =
            CreateRichTextGraphics(canvas.dc(), StyleNamed(plus ? "rt_red_on_green_plus" : "rt_red_on_green"), 0);
        VxRectF rect(10, 5, 110, 35);
        // The fill and the text both use the rectangle as CalcTextRect leaves it, so this call
        // comes first. The fill has to precede the text, or it would cover the letters.
        graphics->CalcTextRect(L"WWWW", 4, &rect);
        graphics->FillBackground(&rect);
        graphics->DrawText(L"WWWW", 4, &rect);
        graphics->Release();
        // Rounded outwards, so that a pixel the run touches only in part counts as inside and not
        // as stray drawing.
        const RECT run = CoveringRect(rect);
        int red = 0, green = 0, outside = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const uint32_t pixel = canvas.Rgb(x, y);
                const POINT point = {x, y};
                if (!PtInRect(&run, point)) {
                    if (pixel != 0xFFFFFF) ++outside;
                } else if (pixel == 0x00FF00) {
                    // Only pure green counts as background and only nearly pure red as text.
                    // Blended pixels at the edges of smoothed letters, such as 0x808000, fall in
                    // neither count.
                    ++green;
                } else if ((pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60) {
                    ++red;
                }
            }
        }
        EXPECT_GT(red, 10) << (plus ? "GDI+" : "GDI");
        EXPECT_GT(green, 10) << (plus ? "GDI+" : "GDI");
        EXPECT_EQ(0, outside) << (plus ? "GDI+" : "GDI");
    }
}

// Measured with the format it is drawn with, a text drawn into exactly its
// measured rectangle is drawn whole: the same pixels as in a wide rectangle
// (no ellipsis, nothing cut).
TEST_F(BackendsTest, GdiplusTextFitsTheRectangleItMeasured) {
    const wchar_t* text = L"Brenvox 重装";
    const int length = static_cast<int>(wcslen(text));
    TestCanvas measured(300, 40, 0xFFFFFFFF), wide(300, 40, 0xFFFFFFFF);
    for (int pass = 0; pass < 2; ++pass) {
        TestCanvas& canvas = pass ? wide : measured;
        IRichTextGraphics* graphics = CreateRichTextGraphics(canvas.dc(), StyleNamed("rt_ellipsis_plus"), 0);
        // The rectangle has no height on entry, so the placement leaves its top at 4 in both
        // passes and only the right edge differs between them.
        VxRectF rect(4, 4, 300, 4);
        graphics->CalcTextRect(text, length, &rect);
        if (pass) rect.right = 290;
        graphics->DrawText(text, length, &rect);
        graphics->Release();
    }
    // Without this check two blank canvases would compare equal and the test would pass with
    // nothing drawn.
    EXPECT_GT(measured.CountDifferent(0xFFFFFF, 0, 0, 300, 40), 20);
    EXPECT_TRUE(measured.SameAs(wide));
}

TEST_F(BackendsTest, GdiBackEndGivesTheDcBackAsItWas) {
    TestCanvas canvas(20, 20);
    HFONT before = static_cast<HFONT>(GetCurrentObject(canvas.dc(), OBJ_FONT));
    // A colour that is neither the default of a DC nor the black of the style, so only a real
    // restore can bring it back.
    SetTextColor(canvas.dc(), RGB(1, 2, 3));
    IRichTextGraphics* graphics = CreateRichTextGraphics(canvas.dc(), StyleNamed("rt_states"), 0);
    // The font is selected as soon as the back-end is created, before anything is measured or
    // drawn, and stays selected until Release.
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0004), GetCurrentObject(canvas.dc(), OBJ_FONT));
    EXPECT_EQ(canvas.dc(), graphics->GetHDC());
    graphics->Release();
    EXPECT_EQ(before, GetCurrentObject(canvas.dc(), OBJ_FONT));
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(canvas.dc()));
}

}  // namespace
