// The font pool: keys to fonts, the face chosen from the installed fonts,
// and the YaHei line-up correction.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "seams/installed_fonts.h"
#include "kit_canvas.h"
#include "vxwin/vx_font_pool.h"
#include "vxwin/vx_gdiplus_font.h"
#include "vxwin/vx_text_draw.h"

namespace {

// Checks the way from a font key to a GDI font and on to drawn text. A face is chosen from the
// installed font entries, the pool builds fonts of its current face for the keys, and the text
// correction moves rectangles while that face is YaHei. Fonts are judged by the LOGFONT read back
// from the handle, corrected text by comparing two canvases. The pool is shared by the whole
// program, so a test that needs a certain face sets it through a scope object that restores the
// previous one.
LOGFONTW LogFontOf(HFONT font) {
    // Zeroed first, so that a deleted handle, for which GetObjectW fails, yields an empty face
    // name and makes the comparison fail.
    LOGFONTW logFont = {};
    GetObjectW(font, sizeof(logFont), &logFont);
    return logFont;
}

// Stands in for the list of installed fonts with a fixed set of value names. The names are copied
// into the set, and a lookup matches only the whole name, in the same case.
class FakeFonts : public IInstalledFonts {
public:
    explicit FakeFonts(std::initializer_list<const wchar_t*> names) : m_names(names.begin(), names.end()) {}
    BOOL HasFontEntry(const wchar_t* valueName) override { return m_names.count(valueName) != 0; }

private:
    std::set<std::wstring> m_names;
};

struct FaceCase {
    std::initializer_list<const wchar_t*> entries;
    const wchar_t* face;
};

TEST(FontFace, TheFirstListedFaceWins) {
    // The rows fix the order of preference: 微软雅黑, then Microsoft YaHei under several spellings of
    // its entry, then 宋体, then SimSun. With no match the result is 宋体, even though it is not
    // listed as installed.
    const FaceCase cases[] = {
        {{L"微软雅黑 (TrueType)", L"SimSun & NSimSun (TrueType)"}, L"微软雅黑"},
        {{L"Microsoft YaHei (TrueType)"}, L"Microsoft YaHei"},
        {{L"Microsoft YaHei (TrueType) & Microsoft YaHei UI (TrueType)"}, L"Microsoft YaHei"},
        {{L"Microsoft YaHei & Microsoft YaHei UI (TrueType)", L"宋体 & 新宋体 (TrueType)"}, L"Microsoft YaHei"},
        {{L"宋体 & 新宋体 (TrueType)", L"SimSun & NSimSun (TrueType)"}, L"宋体"},
        {{L"SimSun & NSimSun (TrueType)"}, L"SimSun"},
        {{L"Microsoft YaHei"}, L"宋体"},  // the value names must match whole
        {{}, L"宋体"},
    };
    for (const FaceCase& c : cases) {
        FakeFonts fonts(c.entries);
        EXPECT_EQ(CString(c.face), ChooseDefaultFontFace(fonts)) << "wanted " << CStringA(c.face).GetString();
    }
}

TEST(FontFace, TheSeamStandsInForTheRegistry) {
    FakeFonts fonts({L"Microsoft YaHei & Microsoft YaHei UI (TrueType)"});
    SetInstalledFonts(&fonts);
    EXPECT_EQ(CString(L"Microsoft YaHei"), ChooseDefaultFontFace(InstalledFonts()));
    // The seam was given the address of a local object, so it must be reset before this test
    // returns.
    SetInstalledFonts(NULL);
    EXPECT_NE(&fonts, &InstalledFonts());
}

// Runs a test body with the pool's face set, and puts the face back after.
class DefaultFaceScope {
public:
    explicit DefaultFaceScope(const wchar_t* face) {
        // The old face and height have to be read before the next line overwrites them. Nested
        // scopes then unwind in reverse order, and each one restores the face of the scope around
        // it.
        VxFontPool::Instance().GetDefaultFont(m_face, m_height);
        VxFontPool::Instance().SetDefaultFont(face, kVxDefaultFontHeight);
    }
    ~DefaultFaceScope() { VxFontPool::Instance().SetDefaultFont(m_face, m_height); }

private:
    CString m_face;
    int m_height;
};

TEST(FontPool, YaHeiIsClearTypeAndOtherFacesAntialiased) {
    {
        DefaultFaceScope yahei(L"Microsoft YaHei");
        const LOGFONTW logFont = LogFontOf(VxFontPool::Instance().GetFont(0));
        EXPECT_STREQ(L"Microsoft YaHei", logFont.lfFaceName);
        // Quality 5 is CLEARTYPE_QUALITY, and the 4 expected for the other face below is
        // ANTIALIASED_QUALITY.
        EXPECT_EQ(5, logFont.lfQuality);
        // A negative lfHeight asks for a character height, without internal leading, so -12 means
        // 12 units.
        EXPECT_EQ(-12, logFont.lfHeight);
        EXPECT_TRUE(IsDefaultFontYaHei());
    }
    {
        DefaultFaceScope simsun(L"宋体");
        const LOGFONTW logFont = LogFontOf(VxFontPool::Instance().GetFont(0));
        EXPECT_STREQ(L"宋体", logFont.lfFaceName);
        EXPECT_EQ(4, logFont.lfQuality);
        EXPECT_FALSE(IsDefaultFontYaHei());
    }
    DefaultFaceScope chinese(L"微软雅黑");
    EXPECT_TRUE(IsDefaultFontYaHei());
}

// Elements hold the fonts they were given across a change of the face: the
// handles must stay usable, and the variants asked for afterwards must be of
// the new face.
TEST(FontPool, ANewDefaultFaceKeepsHeldFontsAndRebuildsTheVariants) {
    DefaultFaceScope simsun(L"宋体");
    HFONT heldDefault = VxFontPool::Instance().GetFont(0);
    HFONT heldBold = VxFontPool::Instance().GetFont(0x0004);
    ASSERT_TRUE(heldDefault != NULL && heldBold != NULL);
    {
        DefaultFaceScope yahei(L"Microsoft YaHei");
        EXPECT_STREQ(L"宋体", LogFontOf(heldDefault).lfFaceName) << "a font an element holds was deleted";
        EXPECT_STREQ(L"宋体", LogFontOf(heldBold).lfFaceName);
        // The same key is asked for under the new face and must give another font than the held
        // one. A font therefore depends on the key and the current default face together.
        const LOGFONTW bold = LogFontOf(VxFontPool::Instance().GetFont(0x0004));
        EXPECT_STREQ(L"Microsoft YaHei", bold.lfFaceName) << "a variant kept the old face";
        EXPECT_EQ(700, bold.lfWeight);
        EXPECT_EQ(5, bold.lfQuality);
        EXPECT_STREQ(L"Microsoft YaHei", LogFontOf(VxFontPool::Instance().GetFont(0)).lfFaceName);
    }
    // The inner scope has ended and 宋体 is the default again, so the bold variant has to follow it
    // back.
    EXPECT_STREQ(L"宋体", LogFontOf(VxFontPool::Instance().GetFont(0x0004)).lfFaceName);
}

// The rows show how a key is laid out. The high byte is a signed change to the default height of
// 12, and in the low byte 4 is bold, 2 underline and 1 italic. So 0x0307 is 12 + 3 = 15 high with
// all three styles, and 0xFE00 is 12 - 2 = 10 high and plain.
struct KeyCase {
    UINT key;
    LONG height;
    LONG weight;
    BYTE underline;
    BYTE italic;
};

TEST(FontPool, KeysGiveTheirHeightWeightUnderlineAndItalic) {
    const KeyCase cases[] = {
        {0x0000, -12, 400, 0, 0}, {0x0600, -18, 400, 0, 0}, {0xFE00, -10, 400, 0, 0},
        {0x0004, -12, 700, 0, 0}, {0x0002, -12, 400, 1, 0}, {0x0001, -12, 400, 0, 1},
        {0x0307, -15, 700, 1, 1}, {0x10004, -12, 700, 0, 0},  // only the low 16 bits count
    };
    for (const KeyCase& c : cases) {
        const LOGFONTW logFont = LogFontOf(VxFontPool::Instance().GetFont(c.key));
        EXPECT_EQ(c.height, logFont.lfHeight) << std::hex << c.key;
        EXPECT_EQ(c.weight, logFont.lfWeight) << std::hex << c.key;
        EXPECT_EQ(c.underline, logFont.lfUnderline) << std::hex << c.key;
        EXPECT_EQ(c.italic, logFont.lfItalic) << std::hex << c.key;
    }
}

TEST(FontPool, AKeyGivesTheSameFontEveryTime) {
    HFONT font = VxFontPool::Instance().GetFont(0x0600);
    ASSERT_TRUE(font != NULL);
    EXPECT_EQ(font, VxFontPool::Instance().GetFont(0x0600));
    // The key is cut to 16 bits before the lookup, so both spellings must return the same handle
    // and not merely an equal font.
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0004), VxFontPool::Instance().GetFont(0x10004));
    EXPECT_NE(font, VxFontPool::Instance().GetFont(0x0400));
}

TEST(FontPool, StyledFontsAreKeys) {
    EXPECT_EQ(0x0204, MakeVxFontKey(TRUE, FALSE, FALSE, 2));
    // The height change is stored as a signed byte: -2 becomes 0xFE, and underline and italic
    // together give 3.
    EXPECT_EQ(0xFE03, MakeVxFontKey(FALSE, TRUE, TRUE, -2));
    EXPECT_EQ(VxFontPool::Instance().GetFont(0x0204), GetStyledFont(TRUE, FALSE, FALSE, 2));
}

TEST(FontPool, HeightDeltasCountFromTheDefault) {
    EXPECT_EQ(12, GetDefaultFontHeight());
    // The result comes from the font itself: 18 - 12 = 6. Bold does not count, so key 0x0004 gives
    // 0.
    EXPECT_EQ(6, GetFontHeightDelta(VxFontPool::Instance().GetFont(0x0600)));
    EXPECT_EQ(-2, GetFontHeightDelta(VxFontPool::Instance().GetFont(0xFE00)));
    EXPECT_EQ(0, GetFontHeightDelta(VxFontPool::Instance().GetFont(0x0004)));
}

TEST(FontPool, APrivateFontRecordKnowsTheFacesFiles) {
    EXPECT_STREQ(L"msyh.ttf", VxPrivateFont::FontFileOfFace(L"微软雅黑"));
    EXPECT_STREQ(L"msyh.ttf", VxPrivateFont::FontFileOfFace(L"Microsoft YaHei"));
    EXPECT_STREQ(L"simsun.ttc", VxPrivateFont::FontFileOfFace(L"宋体"));
    EXPECT_STREQ(L"SimSun.ttc", VxPrivateFont::FontFileOfFace(L"SimSun"));
    // A face that has no known file gives NULL, which callers must check. A record set to such a
    // face simply ends up without families.
    EXPECT_TRUE(VxPrivateFont::FontFileOfFace(L"Tahoma") == NULL);
    VxPrivateFont record;
    record.SetFace(L"Tahoma");
    EXPECT_EQ(0, record.GetFamilyCount());
    EXPECT_TRUE(record.GetUsableFamily() == NULL);
}

TEST(FontPool, AGdiplusFontFollowsTheGdiFont) {
    TestCanvas canvas(4, 4);
    VxGdiplusFont font(canvas.dc(), VxFontPool::Instance().GetFont(0x0604));
    ASSERT_TRUE(font.GetFont() != NULL);
    // Under some Wine set-ups GDI resolves the bold key to a face GDI+ does
    // not take as TrueType; GDI+ then has nothing to follow.
    if (font.GetFont()->GetLastStatus() == Gdiplus::NotTrueTypeFont)
        GTEST_SKIP() << "the face behind the font key is not TrueType under this Wine";
    EXPECT_EQ(Gdiplus::Ok, font.GetFont()->GetLastStatus());
    EXPECT_TRUE(font.GetFont()->GetStyle() & Gdiplus::FontStyleBold);
    // Without a GDI font there is nothing to convert, and the wrapper then holds no GDI+ font at
    // all.
    VxGdiplusFont none(canvas.dc(), NULL);
    EXPECT_TRUE(none.GetFont() == NULL);
}

struct LiftCase {
    UINT format;
    int delta;
    RECT rect;
    RECT expected;
};

TEST(YaHeiCorrection, RectanglesMoveByTheFontsHeight) {
    // Without a bottom or centre flag the shift is 3 * (delta + 1): 21 up for delta 6, and -3, so
    // three down, for delta -2. A moved rectangle lower than 12 + 3 * delta + 4 is grown to that
    // height. A rectangle that is only centred is neither moved nor grown, even when it is 10
    // high.
    const LiftCase cases[] = {
        {DT_BOTTOM | DT_SINGLELINE, 0, {0, 20, 100, 60}, {0, 18, 100, 58}},
        {DT_BOTTOM | DT_SINGLELINE, 0, {0, 20, 100, 30}, {0, 18, 100, 34}},  // 10 high grows to 16
        {DT_SINGLELINE, 6, {0, 40, 100, 80}, {0, 19, 100, 59}},              // 3 x 7 higher
        {DT_SINGLELINE, 6, {0, 40, 100, 60}, {0, 19, 100, 53}},              // grows to 12 + 18 + 4
        {DT_VCENTER | DT_SINGLELINE, 6, {0, 40, 100, 50}, {0, 40, 100, 50}},
        {DT_VCENTER | DT_BOTTOM, 0, {0, 20, 100, 60}, {0, 18, 100, 58}},     // bottom wins
        {0, -2, {0, 20, 100, 60}, {0, 23, 100, 63}},                         // smaller fonts move down
    };
    for (const LiftCase& c : cases) {
        const RECT r = YaHeiAdjustedTextRect(c.rect, c.format, c.delta, 12);
        EXPECT_EQ(c.expected.top, r.top) << "format " << c.format << " delta " << c.delta;
        EXPECT_EQ(c.expected.bottom, r.bottom) << "format " << c.format << " delta " << c.delta;
        // The correction is vertical only, so the sides must come back as they went in.
        EXPECT_EQ(c.rect.left, r.left);
        EXPECT_EQ(c.rect.right, r.right);
    }
}

// Draws "Ab汉" with the correction and plainly at the expected place, and
// compares the two pictures.
void ExpectDrawnAs(UINT fontKey, UINT format, RECT asked, RECT expected) {
    TestCanvas corrected(120, 100, 0x00FFFFFF), plain(120, 100, 0x00FFFFFF);
    HFONT font = VxFontPool::Instance().GetFont(fontKey);
    // Both canvases get the same font, mode and colour, which leaves the rectangle as the only
    // possible cause of a difference.
    for (TestCanvas* canvas : {&corrected, &plain}) {
        SelectObject(canvas->dc(), font);
        SetBkMode(canvas->dc(), TRANSPARENT);
        SetTextColor(canvas->dc(), RGB(0, 0, 0));
    }
    DrawTextYaHeiAdjusted(corrected.dc(), L"Ab汉", -1, &asked, format, FALSE, RGB(0, 0, 0), RGB(0, 0, 0));
    DrawTextW(plain.dc(), L"Ab汉", -1, &expected, format);
    // Two blank canvases would also be equal, so the plain one must first show that text was
    // drawn.
    EXPECT_GT(plain.CountDifferent(0x00FFFFFF, 0, 0, 120, 100), 10) << "the text drew nothing";
    EXPECT_TRUE(corrected.SameAs(plain)) << "key " << fontKey << " format " << format;
}

TEST(YaHeiCorrection, TextInAYaHeiInterfaceIsDrawnWhereTheCorrectionSays) {
    DefaultFaceScope yahei(L"Microsoft YaHei");
    ExpectDrawnAs(0, DT_BOTTOM | DT_SINGLELINE, {0, 20, 120, 60}, {0, 18, 120, 58});
    ExpectDrawnAs(0, DT_BOTTOM | DT_SINGLELINE, {0, 20, 120, 30}, {0, 18, 120, 34});
    // Key 0x0600 is delta 6, so the text moves up 21, from 40 to 19. The height of 50 is above the
    // minimum of 34 and stays.
    ExpectDrawnAs(0x0600, DT_SINGLELINE, {0, 40, 120, 90}, {0, 19, 120, 69});
    ExpectDrawnAs(0, DT_VCENTER | DT_SINGLELINE, {0, 20, 120, 60}, {0, 20, 120, 60});
}

TEST(YaHeiCorrection, TextInASimSunInterfaceIsDrawnWhereAsked) {
    DefaultFaceScope simsun(L"宋体");
    // The same requests as for YaHei, but the rectangles stay put: the pool's face decides, not
    // the format.
    ExpectDrawnAs(0, DT_BOTTOM | DT_SINGLELINE, {0, 20, 120, 60}, {0, 20, 120, 60});
    ExpectDrawnAs(0x0600, DT_SINGLELINE, {0, 40, 120, 90}, {0, 40, 120, 90});
}

TEST(YaHeiCorrection, TheShadowFlagDrawsAShadowBelowRight) {
    DefaultFaceScope simsun(L"宋体");
    TestCanvas canvas(120, 40, 0x00FFFFFF);
    SelectObject(canvas.dc(), VxFontPool::Instance().GetFont(0x0600));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT rect = {4, 4, 120, 40};
    ASSERT_GT(DrawTextYaHeiAdjusted(canvas.dc(), L"WWW", -1, &rect, DT_SINGLELINE, TRUE, RGB(0, 0, 255),
                                    RGB(255, 0, 0)),
              0);
    int text = 0, shadow = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = canvas.Rgb(x, y);
            // Only pure colours count, as smoothed edges blend with the paper and match neither
            // value. Rgb gives 0xRRGGBB, so 0x0000FF is the blue text and 0xFF0000 the red shadow.
            if (p == 0x0000FF) ++text;
            if (p == 0xFF0000) ++shadow;
        }
    }
    EXPECT_GT(text, 5);
    EXPECT_GT(shadow, 5);
}

}  // namespace
