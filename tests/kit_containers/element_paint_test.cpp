// How an element paints: the region test, the paint hook around the
// element's own painting, the background from colours, skins or GDI+, the
// text set-up on the DC and the text painter.
#include <gtest/gtest.h>

#include "container_support.h"
#include "vxwin/vx_element_text.h"
#include "vxwin/vx_font_pool.h"

namespace {

// The tables are loaded again before each test body, ahead of the first element that names a
// style.
class ElementPaintTest : public ::testing::Test {
protected:
    void SetUp() override { LoadContainerTables(); }
};

// Canvas colours are written 0xRRGGBB, the same order as the "crbg" text, and not in the
// blue-first order of a COLORREF.
const uint32_t kWhite = 0xFFFFFF;

// An element loaded from the text and given a rectangle.
void Prepare(CVxWindow& element, const char* xml, const RECT& rect) {
    ASSERT_TRUE(LoadFromXml(element, xml)) << xml;
    // The rectangle has to be set after loading, because loading measures the element and sets a
    // rectangle of its own.
    element.SetRect(&rect);
}

TEST_F(ElementPaintTest, AnElementOutsideTheRegionIsNotPainted) {
    TestCanvas canvas(60, 60, kWhite);
    PlainItem element;
    Prepare(element, "<testitem crbg=\"FF0000\"/>", MakeRect(10, 10, 30, 30));

    // This region starts at 40, clear of the element's 10 to 30. The second one starts at 25 and
    // covers only a corner of the element, yet the pixel at 12, 12 outside it must be painted too.
    HRGN elsewhere = CreateRectRgn(40, 40, 60, 60);
    EXPECT_FALSE(element.RedrawRegion(canvas.dc(), elsewhere));
    EXPECT_EQ(0, canvas.CountDifferent(kWhite, 0, 0, 60, 60));
    HRGN overlapping = CreateRectRgn(25, 25, 60, 60);
    EXPECT_TRUE(element.RedrawRegion(canvas.dc(), overlapping));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(12, 12)) << "the region selects elements; it does not clip them";
    DeleteObject(elsewhere);
    DeleteObject(overlapping);

    // The canvas is wiped so that the red left by the previous call cannot satisfy the next
    // checks.
    canvas.Fill(kWhite);
    EXPECT_TRUE(element.RedrawRegion(canvas.dc(), NULL)) << "no region: everything";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(29, 29));
    // The right and bottom edges are exclusive: 29 is the last painted pixel of a rectangle that
    // ends at 30.
    EXPECT_EQ(kWhite, canvas.Rgb(30, 30));
}

TEST_F(ElementPaintTest, AHookThatDeclinesKeepsTheBackgroundAndGetsNoAfterCall) {
    const RECT rect = MakeRect(0, 0, 120, 30);
    const uint32_t background = 0x203040;  // the style's "crbg"
    for (BOOL answer : {FALSE, TRUE}) {
        TestCanvas canvas(120, 30, kWhite);
        PlainItem element;
        Prepare(element, "<testitem class=\"fx_text\">一二三四</testitem>", rect);
        RecordingHook hook;
        // This is the hook's answer to the call made before painting. FALSE stops the element's
        // own painting and the second call, while RedrawRegion still returns TRUE.
        hook.answerBefore = answer;
        element.SetPaintHook(&hook);
        EXPECT_TRUE(element.RedrawRegion(canvas.dc(), NULL));

        EXPECT_EQ(background, canvas.Rgb(1, 1)) << "the background comes before the hook";
        // Ink is any pixel that differs from the style's background, so the background itself does
        // not count as text.
        const int ink = canvas.CountDifferent(background, 0, 0, 120, 30);
        if (!answer) {
            ASSERT_EQ(1u, hook.calls.size());
            EXPECT_TRUE(hook.calls[0].before);
            EXPECT_EQ(0, ink) << "declined: the element's own painting is skipped";
        } else {
            ASSERT_EQ(2u, hook.calls.size());
            EXPECT_TRUE(hook.calls[0].before);
            EXPECT_FALSE(hook.calls[1].before);
            EXPECT_TRUE(EqualRect(&rect, &hook.calls[1].rect));
            EXPECT_EQ(&element, hook.calls[1].element);
            EXPECT_GT(ink, 20) << "the text between the two calls";
        }
    }
}

struct BackgroundCase {
    const char* xml;
    DWORD state;
    uint32_t expected;  // at the centre; kWhite: nothing drawn
    const char* why;
};

TEST_F(ElementPaintTest, TheBackgroundFollowsTheColoursTheHoverAndTheSkin) {
    const BackgroundCase cases[] = {
        {"<testitem crbg=\"FF0000\"/>", 0, 0xFF0000, "the element's own colour"},
        {"<testitem class=\"fx_hoverbg\"/>", 0, 0x0000FF, "the style's colour"},
        {"<testitem class=\"fx_hoverbg\" crbg=\"FF0000\"/>", 0, 0xFF0000, "the element's before the style's"},
        {"<testitem class=\"fx_hoverbg\" crbg=\"FF0000\"/>", VX_STATE_HOVER, 0x00FF00,
         "hovered: the style's hover colour, even over the element's"},
        {"<testitem crbg=\"FF0000\"/>", VX_STATE_HOVER, 0xFF0000, "no hover colour: unchanged"},
        {"<testitem/>", 0, kWhite, "no colour at all"},
        {"<testitem class=\"fx_noskin\" crbg=\"FF0000\"/>", 0, kWhite, "a style skin that does not exist hides colours"},
    };
    for (const BackgroundCase& c : cases) {
        TestCanvas canvas(40, 40, kWhite);
        PlainItem element;
        Prepare(element, c.xml, MakeRect(10, 10, 30, 30));
        // The hover bit is added after loading, so the same XML can be tried with and without it.
        element.ModifyState(c.state, 0);
        // DrawBackground is called directly, so neither text nor a hook can change the pixel at
        // the centre.
        element.DrawBackground(canvas.dc());
        EXPECT_EQ(c.expected, canvas.Rgb(20, 20)) << c.why;
        // The point 5, 5 lies outside the element and must keep the canvas colour whatever the
        // case draws.
        EXPECT_EQ(kWhite, canvas.Rgb(5, 5)) << c.why;
    }
}

TEST_F(ElementPaintTest, AGdiplusBackgroundBlendsAtTheStylesAlpha) {
    TestCanvas canvas(40, 40, kWhite);
    PlainItem element;
    Prepare(element, "<testitem class=\"fx_gdiplusbg\"/>", MakeRect(10, 10, 30, 30));
    element.DrawBackground(canvas.dc());
    const uint32_t pixel = canvas.Rgb(20, 20);
    // Red over white leaves the red channel at 255. The other two fall to 255 x (1 - 128 / 255) =
    // 127, with 2 either way allowed for rounding.
    EXPECT_EQ(0xFFu, pixel >> 16) << std::hex << pixel;
    EXPECT_NEAR(127, static_cast<int>((pixel >> 8) & 0xFF), 2) << "red at alpha 128 over white";
    EXPECT_NEAR(127, static_cast<int>(pixel & 0xFF), 2);
    EXPECT_EQ(kWhite, canvas.Rgb(5, 5));
}

TEST_F(ElementPaintTest, AStateDependentSkinOrAHoverSettingAsksForRedraws) {
    const struct {
        const char* style;
        BOOL expected;
    } cases[] = {
        {"", FALSE},
        {"msgboxhead", FALSE},
        {"underlineText", TRUE},     // "crhover"
        {"fx_hoverbg", TRUE},        // "crbghover"
        {"fx_hoverfont", TRUE},      // "hoverfont"
        {"fx_skinned", TRUE},        // a skin with sub-images per state
        {"fx_plainskin", FALSE},     // one picture for every state
        {"fx_noskin", FALSE},        // the skin does not exist
    };
    for (const auto& c : cases) {
        PlainItem element;
        // The class alone is enough for this question: the element is neither loaded from XML nor
        // given a rectangle.
        element.SetAttribute("class", c.style, TRUE);
        EXPECT_EQ(c.expected, element.NeedRedrawWhenStateChange()) << c.style;
    }
}

// The DC's text settings, read back.
struct DcSettings {
    // GetCurrentObject returns the handle that is selected at the moment, so the font here is
    // borrowed and must not be deleted.
    HGDIOBJ font;
    COLORREF text;
    COLORREF background;
    int mode;
};

DcSettings ReadSettings(HDC dc) {
    // The values follow the order of the fields in DcSettings, so a new field must be added in the
    // same place in both.
    DcSettings settings = {GetCurrentObject(dc, OBJ_FONT), GetTextColor(dc), GetBkColor(dc), GetBkMode(dc)};
    return settings;
}

TEST_F(ElementPaintTest, BeginDrawSetsUpTheTextAndEndDrawGivesTheDcBack) {
    TestCanvas canvas(10, 10);
    HDC dc = canvas.dc();
    // The font and colours are set to unusual values. An EndDraw that put back a DC's defaults
    // instead of what it found would then fail.
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    const DcSettings before = ReadSettings(dc);
    VxFontPool& fonts = VxFontPool::Instance();

    PlainItem parent;
    // What an element does not set stays as the DC had it: the plain element changes the font but
    // keeps the text colour, background colour and mode. The skinned row alone expects a
    // transparent mode. Under a disabled parent the hover font and colour give way to the default
    // font and grey, although the hover bit is still set.
    const struct {
        const char* xml;
        DWORD state;
        bool disabledParent;
        // Fonts are compared as handles, so this relies on the pool returning the same handle each
        // time it is asked for the same key.
        DcSettings during;
    } cases[] = {
        {"<testitem class=\"fx_skinned\" crbg=\"112233\" crtext=\"445566\" font=\"0600\"/>", 0, false,
         {fonts.GetFont(0x0600), RGB(0x44, 0x55, 0x66), RGB(0x11, 0x22, 0x33), TRANSPARENT}},
        {"<testitem/>", 0, false, {fonts.GetFont(0), before.text, before.background, OPAQUE}},
        {"<testitem class=\"fx_hovertext\"/>", VX_STATE_HOVER, false,
         {fonts.GetFont(0x0004), RGB(0xFF, 0, 0), before.background, OPAQUE}},
        {"<testitem class=\"fx_hovertext\"/>", VX_STATE_HOVER, true,
         {fonts.GetFont(0), RGB(0x80, 0x80, 0x80), before.background, OPAQUE}},
    };
    for (const auto& c : cases) {
        PlainItem element;
        element.SetParentHandle(parent.GetHandle());
        // One parent serves all the cases, so the disabled bit is cleared as well as set.
        // Otherwise it would carry over to a case added after the last one.
        parent.ModifyState(c.disabledParent ? VX_STATE_DISABLED : 0, c.disabledParent ? 0 : VX_STATE_DISABLED);
        ASSERT_TRUE(LoadFromXml(element, c.xml));
        element.ModifyState(c.state, 0);
        // BeginDraw and EndDraw must get the same state object: what EndDraw needs to restore the
        // DC travels in it.
        VxTextDrawState state;
        element.BeginDraw(dc, &state);
        const DcSettings during = ReadSettings(dc);
        EXPECT_EQ(c.during.font, during.font) << c.xml;
        EXPECT_EQ(c.during.text, during.text) << c.xml;
        EXPECT_EQ(c.during.background, during.background) << c.xml;
        EXPECT_EQ(c.during.mode, during.mode) << c.xml;
        element.EndDraw(dc, &state);
        const DcSettings after = ReadSettings(dc);
        EXPECT_EQ(before.font, after.font) << c.xml;
        EXPECT_EQ(before.text, after.text) << c.xml;
        EXPECT_EQ(before.background, after.background) << c.xml;
        EXPECT_EQ(before.mode, after.mode) << c.xml;
    }
}

TEST_F(ElementPaintTest, TheTextRectangleLeavesTheStylesMargins) {
    TestCanvas canvas(10, 10);
    PlainItem element;
    Prepare(element, "<testitem class=\"fx_margins53\"/>", MakeRect(10, 20, 110, 60));
    VxTextDrawState state;
    element.BeginDraw(canvas.dc(), &state);
    // The margins of 5 and 3 come off both sides: 10 + 5 = 15 and 110 - 5 = 105 across, 20 + 3 =
    // 23 and 60 - 3 = 57 down.
    EXPECT_TRUE(RectIs(state.textRect, 15, 23, 105, 57));
    element.EndDraw(canvas.dc(), &state);
}

TEST_F(ElementPaintTest, TextAlphaIsNeverFullyOpaque) {
    // Only 255 is lowered, and smaller values pass unchanged. 300 does not fit in a byte and
    // becomes 300 - 256 = 44 instead of being held at the maximum.
    const struct {
        const char* xml;
        int expected;
    } cases[] = {
        {"<testitem/>", 254},                                // the default style's 254
        {"<testitem class=\"fx_alpha255\"/>", 254},          // 255 becomes 254
        {"<testitem class=\"fx_alpha100\"/>", 100},
        {"<testitem alphatxt=\"255\"/>", 254},
        {"<testitem class=\"fx_alpha100\" alphatxt=\"77\"/>", 77},  // the element's first
        {"<testitem alphatxt=\"300\"/>", 44},                // its low byte
    };
    for (const auto& c : cases) {
        PlainItem element;
        ASSERT_TRUE(LoadFromXml(element, c.xml));
        EXPECT_EQ(c.expected, element.GetTextAlpha()) << c.xml;
    }
}

TEST_F(ElementPaintTest, TheTextPainterKeepsTheStylesFormatUnlessToldToFollowIt) {
    const RECT rect = MakeRect(0, 0, 100, 24);
    TestCanvas canvas(100, 24);
    PlainItem kept, following;
    Prepare(kept, "<testitem class=\"fx_force\">AB</testitem>", rect);
    Prepare(following, "<testitem class=\"fx_force\" forceupdatestyle=\"1\">AB</testitem>", rect);
    for (PlainItem* element : {&kept, &following}) {
        // Loading does not copy the style's format into the element. It stays 0 until the first
        // paint, even with "forceupdatestyle" set.
        EXPECT_EQ(0u, element->GetTextFormat());
        element->SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
        EXPECT_TRUE(element->IsMessageHandled());
        EXPECT_EQ(0x24u, element->GetTextFormat()) << "the first paint takes the style's";
        // A format other than the style's is set by hand, so the second paint shows which one
        // lasts. The first element keeps this value, and the one with "forceupdatestyle" takes the
        // style's again.
        element->SetTextFormat(DT_SINGLELINE);
        element->SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    }
    EXPECT_EQ(UINT(DT_SINGLELINE), kept.GetTextFormat());
    EXPECT_EQ(0x24u, following.GetTextFormat());

    PlainItem empty;
    Prepare(empty, "<testitem class=\"fx_force\"/>", rect);
    empty.SendElementMessage(WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    // The style's format is taken during the text set-up, so a format still at 0 shows that the
    // set-up did not run.
    EXPECT_EQ(0u, empty.GetTextFormat()) << "an empty text paints nothing, not even the set-up";
}

// Paints the text in the style on black, the element's own background.
void PaintOnBlack(TestCanvas& canvas, const char* style, const char* text, const RECT& rect) {
    PlainItem element;
    CStringA xml;
    xml.Format("<testitem class=\"%s\" crbg=\"000000\">%s</testitem>", style, text);
    Prepare(element, xml, rect);
    EXPECT_TRUE(element.RedrawRegion(canvas.dc(), NULL));
}

TEST_F(ElementPaintTest, TextIsDrawnInsideTheTextRectangleWithGdiAndGdiplus) {
    for (const char* style : {"fx_text", "fx_gdiplustext"}) {
        TestCanvas canvas(160, 40, 0);
        PaintOnBlack(canvas, style, "一二三四", MakeRect(20, 5, 140, 35));
        // Canvas and background are both black, so this counts the text's pixels. The strips
        // beside the element are checked over the full height of the canvas.
        EXPECT_GT(canvas.CountDifferent(0, 20, 5, 140, 35), 40) << style;
        EXPECT_EQ(0, canvas.CountDifferent(0, 0, 0, 20, 40)) << style << ": nothing left of the element";
        EXPECT_EQ(0, canvas.CountDifferent(0, 140, 0, 160, 40)) << style << ": nothing right of it";
    }
}

TEST_F(ElementPaintTest, AShadowedStyleDrawsTheShadowColourBesideTheText) {
    for (const char* style : {"fx_shadow", "fx_text"}) {
        TestCanvas canvas(120, 30, 0);
        PaintOnBlack(canvas, style, "HHHH", MakeRect(0, 0, 120, 30));
        int shadow = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 120; ++x) {
                const uint32_t pixel = canvas.Rgb(x, y);
                // The comparison adds 1 for a pixel with strong red and little green. Light text
                // has high green as well and is not counted; blue is not looked at.
                shadow += (pixel >> 16) > 0x80 && ((pixel >> 8) & 0xFF) < 0x40;
            }
        }
        // Both styles must draw something. Without this, a plain style that painted no text would
        // pass the check for zero shadow pixels.
        EXPECT_GT(canvas.CountDifferent(0, 0, 0, 120, 30), 20) << style;
        if (strcmp(style, "fx_shadow") == 0) {
            EXPECT_GT(shadow, 5) << "red shadow pixels";
        } else {
            EXPECT_EQ(0, shadow);
        }
    }
}

// The first and last rows with ink of a painted element.
struct InkRows {
    // Both rows are inclusive, and both are -1 when nothing was painted.
    int first, last;
};

InkRows PaintedRows(const char* style, const wchar_t* text) {
    TestCanvas canvas(100, 40, kWhite);
    PlainItem element;
    element.SetAttribute("class", style, TRUE);
    element.SetInnerText(text);
    // The rectangle is set after the text because a new text measures an auto-sized element again.
    // It leaves five rows free above and below, so text lifted by up to 3 still lands on the
    // canvas and can be counted.
    const RECT rect = MakeRect(0, 5, 100, 35);
    element.SetRect(&rect);
    element.RedrawRegion(canvas.dc(), NULL);
    InkRows rows = {-1, -1};
    for (int y = 0; y < 40; ++y) {
        if (canvas.CountDifferent(kWhite, 0, y, 100, y + 1) == 0) continue;
        // The first row is set once, while the last moves on with each row that has ink, so blank
        // rows inside the text do not end the search.
        if (rows.first < 0) rows.first = y;
        rows.last = y;
    }
    return rows;
}

TEST_F(ElementPaintTest, AYaHeiInterfaceLiftsTextUnlessTheStyleSwitchesItOff) {
    // The pool is a single instance, so this default font holds for all the elements painted
    // below. It has to be set before them, as the lift depends on it.
    VxFontPool::Instance().SetDefaultFont(L"微软雅黑", -12);
    ASSERT_TRUE(IsDefaultFontYaHei());
    const struct {
        const char* corrected;
        const char* plain;
        // With d = 0 the bottom rule 2d + 2 gives 2 and the top rule 3d + 3 gives 3. Centred text
        // does not move, so that row compares a style with itself.
        int lift;  // for the default font (d = 0)
    } cases[] = {
        {"fx_bottom", "fx_bottom_plain", 2},
        {"fx_top", "fx_top_plain", 3},
        {"fx_centre", "fx_centre", 0},
    };
    for (const auto& c : cases) {
        const InkRows corrected = PaintedRows(c.corrected, L"HHH");
        const InkRows plain = PaintedRows(c.plain, L"HHH");
        // If nothing were painted, both results would be -1 and the row with no lift would pass.
        ASSERT_GE(plain.first, 0) << c.plain;
        EXPECT_EQ(plain.first - c.lift, corrected.first) << c.corrected;
        // The first and last rows must move by the same amount, which shows that the text was
        // shifted whole and not cut at an edge.
        EXPECT_EQ(plain.last - c.lift, corrected.last) << c.corrected;
    }
}

// The delta is the d of the formulas, the size difference from the default font. With autoFix
// FALSE the box is moved but never made taller.
struct YaHeiCase {
    RECT rect;
    UINT format;
    int delta;
    BOOL autoFix;
    RECT expected;
    const char* why;
};

// This is a plain TEST without the fixture: the correction is worked out from its arguments, with
// no style or element involved.
TEST(YaHeiCorrection, MovesTextUpAndKeepsRoomForBottomAlignedLines) {
    const int H = 12;
    // For bottom text with d = 4 the move is 2 x 4 + 2 = 10, from 100 to 90. For top text with d =
    // 2 it is 3 x 2 + 3 = 9, and with d = -1 it is 0. In the low box the top goes to 98 first, so
    // 98 + 16 = 114 is the grown bottom; the 100 compared after that is the top before the move.
    const YaHeiCase cases[] = {
        {{0, 100, 200, 140}, DT_SINGLELINE | DT_BOTTOM, 0, TRUE, {0, 98, 200, 138}, "bottom: up by 2d + 2"},
        {{0, 100, 200, 140}, DT_SINGLELINE | DT_BOTTOM, 4, TRUE, {0, 90, 200, 130}, "a larger font moves more"},
        // Height 10 < H + 3d + 4 = 16: grown to bottom 114; then
        // 114 - 3 - (H + d) = 99 < 100 sets bottom = 100 + H + d + 3.
        {{0, 100, 200, 110}, DT_SINGLELINE | DT_BOTTOM, 0, TRUE, {0, 98, 200, 115}, "a low box keeps its line"},
        {{0, 100, 200, 110}, DT_SINGLELINE | DT_BOTTOM, 0, FALSE, {0, 98, 200, 108}, "unless told not to"},
        {{0, 100, 200, 140}, DT_SINGLELINE | DT_VCENTER, 5, TRUE, {0, 100, 200, 140}, "centred text stays"},
        {{0, 100, 200, 140}, DT_SINGLELINE | DT_VCENTER | DT_BOTTOM, 0, TRUE, {0, 98, 200, 138},
         "bottom wins over centre"},
        {{0, 100, 200, 140}, DT_SINGLELINE, 2, TRUE, {0, 91, 200, 131}, "top: up by 3d + 3"},
        {{0, 100, 200, 140}, DT_SINGLELINE, -1, TRUE, {0, 100, 200, 140}, "one pixel smaller: no change"},
    };
    for (const YaHeiCase& c : cases) {
        const RECT corrected = CorrectTextRectForYaHei(c.rect, c.format, c.delta, H, c.autoFix);
        EXPECT_TRUE(RectIs(corrected, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom)) << c.why;
    }
}

}  // namespace
